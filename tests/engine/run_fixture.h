// A scratch folder for replace and restore runs, with its own temporary folder (TMPDIR) so a
// test can see that the staging folder is gone afterwards.
#pragma once

#include "engine_fixture.h"

#include "common/test_env.h"
#include "support/path_utils.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace vex::test {

class RunFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    if (const char* old = std::getenv(kTempDirVariable)) FOldTmp = old;
    std::filesystem::create_directories(Tmp());
    SetEnv(kTempDirVariable, Tmp().string());
    options.Dest = sdDirectory;
    options.Directory = App().string();
    options.BackupDir = Backup().string();
  }
  void TearDown() override {
    if (FOldTmp)
      SetEnv(kTempDirVariable, *FOldTmp);
    else
      UnsetEnv(kTempDirVariable);
  }

  std::filesystem::path App() const { return FRoot.path() / "app"; }
  std::filesystem::path Backup() const { return FRoot.path() / "backup"; }
  std::filesystem::path Tmp() const { return FRoot.path() / "tmp"; }
  std::filesystem::path Root() const { return FRoot.path(); }
  // A file below the folder, `rel` written with '/' (the native separator in the result).
  std::string AppFile(const std::string& rel) const { return (App() / Utf8Path(rel).make_preferred()).string(); }
  std::string BackupFile(const std::string& rel) const { return (Backup() / Utf8Path(rel).make_preferred()).string(); }
  void Write(const std::string& rel, std::string_view text) { WriteFile(App() / Utf8Path(rel), text); }
  std::string Read(const std::string& rel) const { return ReadFile(App() / Utf8Path(rel)); }
  bool StagingFoldersLeft() const { return !std::filesystem::is_empty(Tmp()); }

  // Every file below the folder but the log and the report: path -> bytes.
  std::map<std::string, std::string> Tree(const std::filesystem::path& root) const {
    std::map<std::string, std::string> tree;
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
      if (e.is_regular_file() && e.path().filename() != "Wiz_Log.txt" && e.path().filename() != "Wiz_Report.md")
        tree[std::filesystem::relative(e.path(), root).string()] = ReadFile(e.path());
    return tree;
  }

  // Runs the replace, which must stop with an error of type E naming the app folder's file
  // `rel` (as the error's file, or first in the list of a refusal found before the run starts),
  // before any original is replaced: every file of the app folder is as it was, no undo file is
  // written and no staging folder is left.  Returns the error's message.
  template <class E = EVexError>
  std::string ExpectRunStopsAt(const std::string& rel) {
    const auto before = Tree(App());
    std::string message;
    try {
      bde->PerformReplace();
      ADD_FAILURE() << "the run did not stop";
    } catch (const E& e) {
      if (e.FileName.empty()) {
        EXPECT_TRUE(e.Message.starts_with("The run cannot start; nothing was changed:\n  " + AppFile(rel) + ": "))
            << e.what();
      } else {
        EXPECT_EQ(e.FileName, AppFile(rel)) << e.what();
        EXPECT_EQ(std::string(e.what()).rfind(AppFile(rel) + ": ", 0), 0u) << e.what();
      }
      message = e.Message;
    }
    EXPECT_EQ(Tree(App()), before) << "an original was changed";
    EXPECT_FALSE(std::filesystem::exists(Backup() / "RExpert.reu"));
    EXPECT_FALSE(StagingFoldersLeft());
    return message;
  }

  // The lines of the log after its header and creation-time lines, without the empty lines.
  std::vector<std::string> LogLines(const std::filesystem::path& log) const {
    std::vector<std::string> lines;
    for (const std::string& line : SplitLines(ReadFile(log)))
      if (!line.empty()) lines.push_back(line);
    return std::vector<std::string>(lines.begin() + 2, lines.end());
  }

  TReplaceOptions options{"S"};
  std::unique_ptr<TComponentReplacer> bde = MakeKindReplacer(skBDE, options);

 private:
  TempDir FRoot;
  std::optional<std::string> FOldTmp;
};

// A BDE unit with its form, and what the conversion makes of them.
inline constexpr std::string_view kMainPas =
    "unit Main;\r\ninterface\r\nuses Forms, DBTables;\r\ntype TMain = class(TForm) Q: TQuery; end;\r\n"
    "implementation\r\n{$R *.dfm}\r\nend.\r\n";
inline constexpr std::string_view kMainPasConverted =
    "unit Main;\r\ninterface\r\nuses Forms, DBTables, Vex, StrellBase, StrellMem;\r\n"
    "type TMain = class(TForm) Q: TVexQuery; end;\r\nimplementation\r\n{$R *.dfm}\r\nend.\r\n";
inline constexpr std::string_view kMainDfm = "object Main: TMain\r\n  object Q: TQuery\r\n  end\r\nend\r\n";
inline constexpr std::string_view kPlainPas = "unit Plain;\r\ninterface\r\nimplementation\r\nend.\r\n";

}  // namespace vex::test

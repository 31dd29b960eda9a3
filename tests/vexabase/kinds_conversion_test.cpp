// End to end, one folder per source kind: vexmigrate converts a copy of the kind's units and
// text forms, and every file comes out byte for byte as the expected folder holds it.  Every
// converted form is still form text: it parses again with the form grammar, and the Free Pascal
// runtime's text-to-binary converter accepts it where fpc is present.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "common/test_env.h"
#include "forms/form_parser.h"

namespace vex {
namespace {

namespace fs = std::filesystem;

constexpr std::string_view kKinds[] = {"BDE",     "IBX",    "ADO",     "Pelmora", "Quessa",
                                       "Rovandi", "Sarvik", "Tolvern", "Ulvara",  "AnyDAC"};

std::map<std::string, std::string> FilesOf(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.is_regular_file()) files[entry.path().filename().string()] = test::ReadFile(entry.path());
  return files;
}

std::string ConvertArgs(std::string_view kind, const fs::path& dir) {
  std::string args = "convert --from " + std::string(kind) + " --dir " + test::ShellQuote(dir) +
                     " --no-backup --no-log --quiet";
  if (kind == "AnyDAC") {
    const fs::path ini = test::FixturesDir() / "anydac";
    args += " --connection-defs " + test::ShellQuote(ini / "connection_defs.ini") + " --driver-config " +
            test::ShellQuote(ini / "driver_config.ini");
  }
  return args;
}

// The ten conversions run once for all tests of the suite, each on its own copy.
class KindsConversion : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Work = new test::TempDir;
    for (std::string_view kind : kKinds) {
      const fs::path dir = Work->path() / kind;
      fs::copy(test::FixturesDir() / "kinds" / kind, dir, fs::copy_options::recursive);
      std::string out;
      if (test::RunCommand(test::ShellQuote(test::VexmigrateExe()) + " " + ConvertArgs(kind, dir), &out) != 0)
        Failures += std::string(kind) + ": " + out + "\n";
    }
  }
  static void TearDownTestSuite() {
    delete Work;
    Work = nullptr;
  }
  void SetUp() override { ASSERT_EQ(Failures, ""); }

  static inline test::TempDir* Work = nullptr;
  static inline std::string Failures;
};

TEST_F(KindsConversion, EveryKindGivesTheExpectedFiles) {
  for (std::string_view kind : kKinds) {
    const auto expected = FilesOf(test::FixturesDir() / "kinds" / (std::string(kind) + ".expected"));
    const auto actual = FilesOf(Work->path() / kind);
    ASSERT_FALSE(expected.empty()) << kind;
    std::set<std::string> expectedNames, actualNames;
    for (const auto& [name, bytes] : expected) expectedNames.insert(name);
    for (const auto& [name, bytes] : actual) actualNames.insert(name);
    EXPECT_EQ(actualNames, expectedNames) << kind;
    for (const auto& [name, bytes] : expected) {
      const auto found = actual.find(name);
      if (found != actual.end()) {
        EXPECT_EQ(found->second, bytes) << kind << "/" << name;
      }
    }
  }
}

TEST_F(KindsConversion, ConvertedFormsParseAgainWithTheFormGrammar) {
  for (std::string_view kind : kKinds) {
    for (const auto& [name, text] : FilesOf(Work->path() / kind)) {
      if (fs::path(name).extension() != ".dfm") continue;
      TFormParser parser;
      int pos = 1;
      EXPECT_TRUE(parser.ParseString(text, "<object>", pos)) << kind << "/" << name;
      EXPECT_EQ(pos, static_cast<int>(text.size()) + 1) << kind << "/" << name;
    }
  }
}

// The Free Pascal runtime's converter, through the helper the binary form tests build.
TEST_F(KindsConversion, ConvertedFormsAreAcceptedByTheFreePascalConverter) {
  const fs::path source = test::FixturesDir().parent_path() / "forms" / "binary_fpc_oracle.pas";
  if (!fs::exists(source) || test::RunCommand("command -v fpc >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "fpc or its helper is not available";
  const fs::path build = Work->path() / "fpc";
  fs::create_directories(build);
  std::string out;
  ASSERT_EQ(test::RunCommand("fpc -O1 -v0 -FE'" + build.string() + "' '" + source.string() + "'", &out), 0) << out;
  std::string list;
  std::vector<fs::path> binaries;
  for (std::string_view kind : kKinds) {
    for (const auto& entry : fs::directory_iterator(Work->path() / kind)) {
      if (entry.path().extension() != ".dfm") continue;
      binaries.push_back(build / (std::string(kind) + "_" + entry.path().filename().string() + ".bin"));
      list += "tobinary\t" + entry.path().string() + "\t" + binaries.back().string() + "\n";
    }
  }
  test::WriteFile(build / "list.txt", list);
  ASSERT_EQ(test::RunCommand("'" + (build / "binary_fpc_oracle").string() + "' '" + (build / "list.txt").string() + "'", &out), 0);
  EXPECT_EQ(out, "") << "the converter refused some forms";
  for (const fs::path& binary : binaries) EXPECT_TRUE(fs::exists(binary)) << binary;
}

// A value a translation cannot read ends the run with an error naming the form; no original
// is touched.
TEST(KindsConversionErrors, AnUnreadableBooleanStopsTheRunAndNamesTheForm) {
  test::TempDir work;
  const fs::path dir = work.path() / "Pelmora";
  fs::copy(test::FixturesDir() / "kinds" / "Pelmora", dir);
  std::string form = test::ReadFile(dir / "OraData.dfm");
  const std::string_view from = "ReadAliases = False";
  form.replace(form.find(from), from.size(), "ReadAliases = Maybe");
  test::WriteFile(dir / "OraData.dfm", form);
  const auto before = FilesOf(dir);
  std::string out;
  EXPECT_EQ(test::RunCommand(test::ShellQuote(test::VexmigrateExe()) + " " + ConvertArgs("Pelmora", dir), &out), 1);
  EXPECT_NE(out.find("OraData.dfm"), std::string::npos) << out;
  EXPECT_NE(out.find("'Maybe' is not a valid boolean value"), std::string::npos) << out;
  EXPECT_EQ(FilesOf(dir), before);
}

}  // namespace
}  // namespace vex

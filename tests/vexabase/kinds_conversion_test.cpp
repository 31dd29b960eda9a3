// End to end, one folder per source kind: vexmigrate converts a copy of the kind's units and
// text forms, and every file comes out byte for byte as the expected folder holds it.  Every
// converted form is still form text: it parses again with the form grammar, and the Free Pascal
// runtime's text-to-binary converter accepts it where fpc is present.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <set>

#include "common/fpc_oracle.h"
#include "common/test_env.h"
#include "forms/form_parser.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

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
  std::string args =
      "convert --from " + std::string(kind) + " --dir " + test::ShellQuote(dir) + " --no-backup --no-log --quiet";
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

// The Free Pascal runtime's converter.
TEST_F(KindsConversion, ConvertedFormsAreAcceptedByTheFreePascalConverter) {
  const test::TFpcOracle& oracle = test::TFpcOracle::Get();
  if (!oracle.Installed) GTEST_SKIP() << "fpc is not installed";
  ASSERT_EQ(oracle.BuildLog, "");
  const fs::path build = Work->path() / "fpc";
  std::vector<test::TFpcOracle::TJob> jobs;
  for (std::string_view kind : kKinds) {
    for (const auto& entry : fs::directory_iterator(Work->path() / kind)) {
      if (entry.path().extension() != ".dfm") continue;
      jobs.push_back(
          {"tobinary", entry.path(), build / (std::string(kind) + "_" + entry.path().filename().string() + ".bin")});
    }
  }
  const std::string out = oracle.Run(jobs, build / "list.txt");
  EXPECT_EQ(out, "") << "the converter refused some forms";
  for (const auto& job : jobs) EXPECT_TRUE(fs::exists(job.Out)) << job.Out;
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

namespace vex {
namespace {

// The AnyDAC kind converts a FireDAC application as it converts the same AnyDAC one: every
// TAD class of the AnyDAC fixture renamed TFD gives the same converted form and unit.
TEST(FireDACConversion, AFireDACApplicationConvertsLikeItsAnyDACTwin) {
  const std::string form = test::ReadFile(test::FixturesDir() / "kinds" / "AnyDAC" / "AdData.dfm");
  const std::string unit = test::ReadFile(test::FixturesDir() / "kinds" / "AnyDAC" / "AdData.pas");
  auto fireDAC = [](std::string text) {
    for (std::size_t at = 0; (at = text.find(": TAD", at)) != std::string::npos; at += 5)
      text.replace(at + 2, 3, "TFD");
    for (std::size_t at = 0; (at = text.find("uADCompClient", at)) != std::string::npos;)
      text.replace(at, 13, "FireDAC.Comp.Client");
    return text;
  };
  ASSERT_NE(fireDAC(form), form);
  TComponentReplacer& anyDAC = VexReplacer(skAnyDAC);
  EXPECT_EQ(anyDAC.ConvertFormText(fireDAC(form)).Text, anyDAC.ConvertFormText(form).Text);
  EXPECT_EQ(anyDAC.ConvertSourceText(fireDAC(unit), "AdData.pas").Text,
            fireDAC(anyDAC.ConvertSourceText(unit, "AdData.pas").Text));
}

}  // namespace
}  // namespace vex

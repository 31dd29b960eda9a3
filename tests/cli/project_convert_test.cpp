// vexmigrate convert --project: the units of a Delphi project, run as users run it.
#include <gtest/gtest.h>

#include "common/project_fixture.h"
#include "common/test_env.h"

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

// Keeps spaces and other special characters in a path from the shell; the path itself must hold no
// single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// GoogleTest builds a new fixture object for each test, so every test converts its own copy of the
// project with its own settings folder, and none depends on what another left behind.
class ProjectConvert : public ::testing::Test {
 protected:
  // Members are initialized before this body runs, so tmp exists by the time app() is called,
  // although it is declared last.
  ProjectConvert() { test::CopyProjectFixture(app()); }

  // Runs vexmigrate with the settings under the test's folder and `input` on standard input.
  int Vexmigrate(const std::string& args, std::string* out, const std::string& input = "") const {
    // The input serves as printf's format: "n\\n" in a test reaches the shell as n\n, and printf
    // makes the line feed, so a percent sign or a single quote in it would not arrive as written.
    // A pipeline's status is that of its last command, here vexmigrate. XDG_CONFIG_HOME is set for
    // that command alone and keeps the user's own settings out of the test.
    return test::RunCommand("printf '" + input + "' | XDG_CONFIG_HOME=" + Quoted(tmp.path() / "config") + " " +
                                Quoted(test::VexmigrateExe()) + " " + args,
                            out);
  }
  fs::path app() const { return tmp.path() / "app"; }
  std::string dpr() const { return Quoted(app() / "App.dpr"); }
  // Tests look for this file to learn whether a run recorded an answer; it lies outside app(), so
  // it is no part of the project.
  fs::path settings() const { return tmp.path() / "config" / "Kelvane" / "settings.ini"; }

  test::TempDir tmp;
};

TEST_F(ProjectConvert, EveryUnitConvertsWithItsAliasesAndRestoreBringsEveryByteBack) {
  std::string out;
  ASSERT_EQ(Vexmigrate("convert --from BDE --project " + dpr(), &out), 0) << out;
  test::ExpectProjectConverted(app());
  const std::string log = test::UnixPaths(ReadFile(app() / "Wiz_Log.txt"));  // in the project's folder
  // A unit with nothing to convert is still entered in the log.
  EXPECT_NE(log.find("Processing file: " + (app() / "data/Helpers.pas").string() + "\r\n\r\nNo changes"),
            std::string::npos);
  const fs::path undo = app() / "RBackup" / "RExpert.reu";  // RBackup beside the project
  ASSERT_TRUE(fs::exists(undo));
  // The backup lies directly in RBackup, without the data folder, and holds the form's bytes from
  // before the run.
  EXPECT_EQ(ReadFile(app() / "RBackup" / "DataMod.~dfm"), ReadFile(test::ProjectFixtureDir() / "input/data/DataMod.dfm"));

  // The undo file is all that restore is given; the project is not named again.
  ASSERT_EQ(Vexmigrate("restore " + Quoted(undo), &out), 0) << out;
  test::ExpectProjectOriginal(app());
}

TEST_F(ProjectConvert, ADprojListsTheSameUnits) {
  // Include paths are relative to the project's folder and use backslashes. App.dpr is listed as
  // the main source, and the four references are the same units that the .dpr names.
  test::WriteFile(app() / "App.dproj",
                  "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                  "  <ItemGroup>\r\n"
                  "    <DelphiCompile Include=\"App.dpr\"/>\r\n"
                  "    <DCCReference Include=\"data\\DataMod.pas\"><Form>DM</Form></DCCReference>\r\n"
                  "    <DCCReference Include=\"forms\\MainForm.pas\"><Form>Main</Form></DCCReference>\r\n"
                  "    <DCCReference Include=\"forms\\Reports.pas\"><Form>ReportForm</Form></DCCReference>\r\n"
                  "    <DCCReference Include=\"data\\Helpers.pas\"/>\r\n"
                  "  </ItemGroup>\r\n"
                  "</Project>\r\n");
  std::string out;
  // The kind is written in lower case here and in capitals elsewhere; both are accepted.
  ASSERT_EQ(Vexmigrate("convert --from bde --project " + Quoted(app() / "App.dproj"), &out), 0) << out;
  test::ExpectProjectConverted(app());
}

TEST_F(ProjectConvert, OnlyTheNamedUnitsAndTheirFormsChange) {
  std::string out;
  // Units are named without their folder, and datamod.pas has to match DataMod.pas whatever the
  // case.
  ASSERT_EQ(Vexmigrate("convert --from 0 --project " + dpr() + " --units datamod.pas,Reports.pas --no-backup", &out), 0)
      << out;
  // This list and the next divide the project's eight files: two units with their forms must
  // change, and the other four files must keep their bytes.
  for (const char* rel : {"data/DataMod.pas", "data/DataMod.dfm", "forms/Reports.pas", "forms/Reports.dfm"})
    EXPECT_EQ(ReadFile(app() / rel), ReadFile(test::ProjectFixtureDir() / "expected" / rel)) << rel;
  for (const char* rel : {"App.dpr", "forms/MainForm.pas", "forms/MainForm.dfm", "data/Helpers.pas"})
    EXPECT_EQ(ReadFile(app() / rel), ReadFile(test::ProjectFixtureDir() / "input" / rel)) << rel;
  EXPECT_FALSE(fs::exists(app() / "RBackup"));
}

// A form converted alone still finds the aliases that the TDatabase of a form left for a later
// run defines: the alias pass reads every form of the project.
TEST_F(ProjectConvert, AUnitConvertedAloneFindsTheAliasesOfTheOtherForms) {
  std::string out;
  ASSERT_EQ(Vexmigrate("convert --from BDE --project " + dpr() + " --units MainForm.pas --no-backup", &out), 0) << out;
  EXPECT_EQ(ReadFile(app() / "forms/MainForm.dfm"),
            ReadFile(test::ProjectFixtureDir() / "expected/forms/MainForm.dfm"));
  // Reading a form for its aliases must not write it.
  EXPECT_EQ(ReadFile(app() / "data/DataMod.dfm"), ReadFile(test::ProjectFixtureDir() / "input/data/DataMod.dfm"));
}

TEST_F(ProjectConvert, UsageErrors) {
  // Each case is added to a command that already names a valid project, so the extra arguments
  // alone cause the error.
  const struct {
    std::string args;
    std::string message;
  } cases[] = {
      {"--units Nowhere.pas", "Nowhere.pas is not a .pas unit of"},
      {"--units App.dpr", "App.dpr is not a .pas unit of"},
      {"--dir " + Quoted(app()), "excludes"},
      {"--subdirs", "requires --dir"},
  };
  for (const auto& c : cases) {
    std::string out;
    // Status 2 marks a command line that cannot be used; a run that fails or is declined gives 1,
    // as other tests here check.
    EXPECT_EQ(Vexmigrate("convert --from BDE --project " + dpr() + " " + c.args, &out), 2) << c.args;
    EXPECT_NE(out.find(c.message), std::string::npos) << c.args << ": " << out;
  }
  std::string out;
  EXPECT_EQ(Vexmigrate("convert --from BDE --units A.pas --dir " + Quoted(app()), &out), 2) << out;
  EXPECT_EQ(Vexmigrate("convert --from BDE", &out), 2) << out;
  EXPECT_NE(out.find("--dir or --project"), std::string::npos) << out;
  // None of the refused commands may have touched the project.
  test::ExpectProjectOriginal(app());
}

TEST_F(ProjectConvert, AnUnreadableProjectFailsNamingIt) {
  test::WriteFile(app() / "Broken.dpr", "program Broken;\r\nuses A in 'a.pas'\r\n");
  std::string out;
  EXPECT_EQ(Vexmigrate("convert --from BDE --project " + Quoted(app() / "Broken.dpr"), &out), 1);
  EXPECT_NE(out.find((app() / "Broken.dpr").string()), std::string::npos) << out;
  EXPECT_NE(out.find("line 2"), std::string::npos) << out;
  test::ExpectProjectOriginal(app());
}

// The runs build on each other: a dry run, a refusal, an "always", a restore and a run without
// input. Their order matters, because the settings file must be absent for the first and present
// for the last.
TEST_F(ProjectConvert, AskPutsTheQuestionAndAnAlwaysAnswerIsRememberedAcrossRuns) {
  std::string out;
  // A dry run has nothing to confirm: it asks nothing and records nothing.
  ASSERT_EQ(Vexmigrate("convert --from BDE --ask --dry-run --project " + dpr(), &out, "always\\n"), 0) << out;
  EXPECT_EQ(out.find("Continue?"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(settings()));
  // The question says what the terminal run does, not what the IDE's wizard would.
  EXPECT_EQ(Vexmigrate("convert --from BDE --ask --project " + dpr(), &out, "n\\n"), 1);
  EXPECT_NE(out.find("The 4 unit(s) of " + (app() / "App.dpr").string() +
                     " and the forms they name will be converted in place; the originals are backed up in " +
                     (app() / "RBackup").string() + ".\nContinue? [y]es, [n]o, [a]lways"),
            std::string::npos)
      << out;
  EXPECT_EQ(out.find("Project forms will be hidden."), std::string::npos) << out;
  test::ExpectProjectOriginal(app());

  ASSERT_EQ(Vexmigrate("convert --from BDE --ask --project " + dpr(), &out, "always\\n"), 0) << out;
  test::ExpectProjectConverted(app());
  // Puts the original files back; otherwise the last check would pass on files converted by the
  // previous run even if the final one did nothing.
  ASSERT_EQ(Vexmigrate("restore " + Quoted(app() / "RBackup" / "RExpert.reu"), &out), 0) << out;

  // A new process reads the answer back and asks nothing (no input is given).
  ASSERT_EQ(Vexmigrate("convert --from BDE --ask --project " + dpr(), &out), 0) << out;
  EXPECT_EQ(out.find("Continue?"), std::string::npos) << out;
  test::ExpectProjectConverted(app());
}

TEST_F(ProjectConvert, WithoutAskTheCommandIsTheConfirmation) {
  std::string out;
  ASSERT_EQ(Vexmigrate("convert --from BDE --project " + dpr(), &out), 0) << out;
  EXPECT_EQ(out.find("Continue?"), std::string::npos) << out;
  // Only an answer to the question is remembered, so a run that never asks leaves no settings
  // file.
  EXPECT_FALSE(fs::exists(settings()));
}

TEST_F(ProjectConvert, ADamagedSettingsFileStopsAnAskingRunWithItsName) {
  // The section header lacks its closing bracket, which is what makes the file count as damaged.
  test::WriteFile(settings(), "[BDE/IBX/ADO/Pelmora/Quessa/Rovandi/Sarvik/Tolvern/Ulvara/AnyDAC/FireDAC Migration Wizard\r\n");
  std::string out;
  // A "y" is supplied so that the failure can come only from the settings file and not from a
  // missing answer.
  EXPECT_EQ(Vexmigrate("convert --from BDE --ask --project " + dpr(), &out, "y\\n"), 1);
  EXPECT_NE(out.find(settings().string()), std::string::npos) << out;
  EXPECT_NE(out.find("damaged"), std::string::npos) << out;
  test::ExpectProjectOriginal(app());
}

// A stale .dproj naming units that are gone: scan names them and what a convert does about them;
// the run names every one of them in one message before it makes a backup folder, and
// --skip-missing converts the others (its question counts those alone) and lists them.
TEST_F(ProjectConvert, AStaleDprojNamesEveryMissingUnitAtOnceAndSkipMissingConvertsTheRest) {
  // Four units are listed, of which DataMod and MainForm exist and Gone and Lost do not. Reports
  // and Helpers are left out, so the counts expected below are 2 units to convert and 2 missing.
  test::WriteFile(app() / "App.dproj",
                  "<Project xmlns=\"http://schemas.microsoft.com/developer/msbuild/2003\">\r\n"
                  "  <ItemGroup>\r\n"
                  "    <DelphiCompile Include=\"App.dpr\"/>\r\n"
                  "    <DCCReference Include=\"data\\DataMod.pas\"/>\r\n"
                  "    <DCCReference Include=\"forms\\Gone.pas\"/>\r\n"
                  "    <DCCReference Include=\"forms\\MainForm.pas\"/>\r\n"
                  "    <DCCReference Include=\"old\\Lost.pas\"/>\r\n"
                  "  </ItemGroup>\r\n"
                  "</Project>\r\n");
  const std::string dproj = Quoted(app() / "App.dproj");
  std::string out;
  EXPECT_EQ(Vexmigrate("convert --from BDE --project " + dproj, &out), 1);
  // Both missing units must appear in a single message, in the project's order, followed by the
  // option that gets past them.
  EXPECT_NE(out.find("The run cannot start; nothing was changed:\n  " + (app() / "forms/Gone.pas").string() +
                     ": not found (the project names it)\n  " + (app() / "old/Lost.pas").string() +
                     ": not found (the project names it)\n--skip-missing converts the units that exist"),
            std::string::npos)
      << out;
  EXPECT_FALSE(fs::exists(app() / "RBackup")) << "a refused run leaves no backup folder";
  test::ExpectProjectOriginal(app());

  // Missing units are only warnings to scan, which still succeeds and describes what a convert
  // would do.
  ASSERT_EQ(Vexmigrate("scan --project " + dproj, &out), 0) << out;
  EXPECT_NE(out.find("warning: " + (app() / "forms/Gone.pas").string() + ": not found (the project names it)\n" +
                     "warning: " + (app() / "old/Lost.pas").string() + ": not found (the project names it)\n" +
                     "A convert of the project stops on the 2 missing unit(s); --skip-missing converts the units "
                     "that exist and lists the others in the report.\n"),
            std::string::npos)
      << out;
  // The two forms are counted although this project file has no Form entries.
  EXPECT_NE(out.find("2 unit(s) and 2 form(s) scanned\n"), std::string::npos) << out;
  // Answering "n" lets the question be checked while the project stays original for the real run
  // below.
  EXPECT_EQ(Vexmigrate("convert --from BDE --skip-missing --ask --project " + dproj, &out, "n\\n"), 1);
  EXPECT_NE(out.find("The 2 unit(s) of " + (app() / "App.dproj").string() +
                     " and the forms they name will be converted in place (--skip-missing leaves out 2 missing "
                     "unit(s): Gone.pas, Lost.pas); the originals"),
            std::string::npos)
      << out;
  test::ExpectProjectOriginal(app());

  // Without --ask the same options convert at once, and the missing units no longer make the run
  // fail.
  ASSERT_EQ(Vexmigrate("convert --from BDE --skip-missing --project " + dproj, &out), 0) << out;
  for (const char* rel : {"data/DataMod.pas", "forms/MainForm.pas"})
    EXPECT_EQ(ReadFile(app() / rel), ReadFile(test::ProjectFixtureDir() / "expected" / rel)) << rel;
  // The report gives paths relative to the project's folder with forward slashes, unlike the full
  // paths on the terminal.
  const std::string report = ReadFile(app() / "Wiz_Report.md");
  EXPECT_NE(report.find("## Units skipped\n\n- `forms/Gone.pas`: not found (the project names it); skipped\n"
                        "- `old/Lost.pas`: not found (the project names it); skipped\n"),
            std::string::npos)
      << report;
}

}  // namespace
}  // namespace vex

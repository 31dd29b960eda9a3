// The command line's own messages: the version, did-you-mean hints for mistyped commands,
// options and actions, a missing undo file, bad --project files, the scan of the kinds a tree
// uses and the hint of a convert whose kinds match nothing.
#include "cli_fixture.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace vex::test {
namespace {

namespace fs = std::filesystem;

struct TCase {
  std::string Arguments;
  int Status;
  std::string Says;  // a line the output holds
};

class CommandLine : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path Fixture(const char* name) const { return FixturesDir() / "e2e" / name / "input"; }

  void Expect(const TCase& c) {
    SCOPED_TRACE(c.Arguments);
    std::string out;
    EXPECT_EQ(RunCommand(Vexmigrate(c.Arguments), &out), c.Status) << out;
    EXPECT_NE(out.find(c.Says), std::string::npos) << out;
  }
};

TEST_F(CommandLine, MessagesForTheVersionAndForMistypedOrWrongArguments) {
  WriteFile(tmp.path() / "Unit1.pas", "unit Unit1;\r\nend.\r\n");
  const std::string dir = Quote(tmp.path());
  const std::string pas = Quote(tmp.path() / "Unit1.pas");
  for (const TCase& c : {
           TCase{"--version", 0, "vexmigrate 0."},
           TCase{"--help", 0, "--version                   Print the version and exit"},
           TCase{"--versoin", 2, "vexmigrate: unknown option \"--versoin\"; did you mean \"--version\"?"},
           TCase{"-V", 2, "vexmigrate: unknown option \"-V\"; did you mean \"--version\"?"},
           TCase{"frob", 2,
                 "unknown command \"frob\"; the commands are convert, restore, scan, kinds, form and wizard"},
           TCase{"form frob", 2, "vexmigrate form: unknown action \"frob\"; the actions are totext and tobinary"},
           TCase{"form totxt " + pas + " out.txt", 2, "unknown action \"totxt\"; did you mean \"totext\"?"},
           TCase{"form", 2, "vexmigrate form: an action is required: totext or tobinary"},
           TCase{"restore " + Quote(tmp.path() / "RBackup" / "RExpert.reu"), 2,
                 "No such file: " + (tmp.path() / "RBackup" / "RExpert.reu").string()},
           TCase{"conver --from BDE --dir " + dir, 2, "unknown command \"conver\"; did you mean \"convert\"?"},
           TCase{"sacn --dir " + dir, 2, "did you mean \"scan\"?"},
           TCase{"convert --form BDE --dir " + dir, 2,
                 "vexmigrate convert: unknown option \"--form\"; did you mean \"--from\"?"},
           TCase{"convert --from BDE --dryrun --dir=" + dir, 2,
                 "unknown option \"--dryrun\"; did you mean \"--dry-run\"?"},
           TCase{"form totext " + pas + " --out-dri x", 2, "unknown option \"--out-dri\"; did you mean \"--out-dir\"?"},
           TCase{"convert --from BDX --dir " + dir, 2, "unknown source kind BDX; did you mean BDE?"},
           TCase{"convert --from BDE,firedak --dir " + dir, 2, "unknown source kind firedak; did you mean FireDAC?"},
           TCase{"convert --from Oracle --dir " + dir, 2, "unknown source kind Oracle (see vexmigrate kinds)"},
           TCase{"convert --from BDE --project " + pas, 2, pas.substr(1, pas.size() - 2) + " is not a Delphi project"},
           TCase{"scan --project " + pas, 2, "is not a Delphi project (.dpr or .dproj)"},
           TCase{"wizard --project " + pas, 2, "is not a Delphi project"},
           // A report or diff never replaces a unit, form or project, the log or the way back.
           TCase{"convert --from BDE --dir " + dir + " --report " + pas, 2,
                 "--report: " + tmp.path().string() + "/Unit1.pas is a unit, form or project file"},
           TCase{"convert --from BDE --dir " + dir + " --diff " + Quote(tmp.path() / "Other.DFM"), 2,
                 "Other.DFM is a unit, form or project file"},
           TCase{"convert --from BDE --dir " + dir + " --report " + Quote(tmp.path() / "RBackup" / "RExpert.reu"), 2,
                 "RExpert.reu lies in the backup folder " + tmp.path().string() + "/RBackup"},
           TCase{"convert --from BDE --dir " + dir + " --backup " + Quote(tmp.path() / "b") + " --diff " +
                     Quote(tmp.path() / "b" / "RExpert.journal"),
                 2, "RExpert.journal lies in the backup folder"},
           TCase{"convert --from BDE --dir " + dir + " --report " + Quote(tmp.path() / "Wiz_Log.txt"), 2,
                 "Wiz_Log.txt is a file the run reads or writes"},
       })
    Expect(c);
  EXPECT_EQ(ReadFile(tmp.path() / "Unit1.pas"), "unit Unit1;\r\nend.\r\n");
  EXPECT_FALSE(fs::exists(tmp.path() / "RBackup"));
}

// A tree that mixes kinds: scan counts units, forms and objects per kind and suggests the list;
// a convert with a kind the tree does not use says what it does use.
TEST_F(CommandLine, ScanNamesTheKindsATreeUsesAndAConvertOfAnotherKindSaysSo) {
  std::string out;
  ASSERT_EQ(RunCommand(Vexmigrate("scan --dir " + Quote(Fixture("mixed_kinds"))), &out), 0) << out;
  EXPECT_EQ(out,
            "1 unit(s) and 1 form(s) scanned\n"
            "kind        units  forms  objects\n"
            "BDE             1      1        2\n"
            "IBX             1      1        2\n"
            "ADO             1      1        2\n"
            "Suggested: --from BDE,IBX,ADO\n");
  // A folder named in any script is scanned like any other.
  const fs::path named = tmp.path() / "Données 目录";
  WriteTree(named, ReadTree(Fixture("mixed_kinds")));
  std::string namedOut;
  ASSERT_EQ(RunCommand(Vexmigrate("scan --dir " + Quote(named)), &namedOut), 0) << namedOut;
  EXPECT_EQ(namedOut, out);
  ASSERT_EQ(RunCommand(Vexmigrate("scan --dir " + Quote(Fixture("mixed")) + " --subdirs"), &out), 0) << out;
  EXPECT_NE(out.find("6 unit(s) and 2 form(s) scanned\n"), std::string::npos) << out;
  EXPECT_NE(out.find("BDE             4      2        5\nSuggested: --from BDE\n"), std::string::npos) << out;
  ASSERT_EQ(RunCommand(Vexmigrate("scan --project " + Quote(FixturesDir() / "project" / "input" / "App.dpr")), &out),
            0);
  EXPECT_NE(out.find("BDE             3      3        5\nSuggested: --from BDE\n"), std::string::npos) << out;

  Expect({"convert --from BDE --dry-run --dir " + Quote(Fixture("ibx_app")), 0,
          "Nothing here uses the components of BDE; it uses IBX: convert with --from IBX (see vexmigrate scan)."});
  const fs::path formsOnly = tmp.path() / "forms";
  fs::create_directories(formsOnly);
  fs::copy_file(Fixture("mixed_kinds") / "Main.dfm", formsOnly / "Main.dfm");
  Expect({"convert --from BDE --dry-run --dir " + Quote(formsOnly), 0,
          "Nothing changed: the forms here that use the components of BDE are named by no unit of the run; convert "
          "the folder that holds their units too (with --subdirs)."});
  WriteFile(tmp.path() / "Plain.pas", "unit Plain;\r\nend.\r\n");
  Expect({"scan --dir " + Quote(tmp.path()), 0, "No unit or form uses the components of any source kind."});
  Expect({"convert --from Quessa --dry-run --dir " + Quote(tmp.path()), 0,
          "Nothing here uses the components of Quessa, nor of any other source kind."});
}

// --view-log where no program can show the log: the run succeeds and says where the log is.
TEST_F(CommandLine, AViewLogWithNoProgramToShowItNamesTheLog) {
  const fs::path app = tmp.path() / "app";
  WriteTree(app, ReadTree(Fixture("mixed_kinds")));
  std::string out;
  ASSERT_EQ(RunCommand("PATH=" + Quote(tmp.path() / "nothing") + " " +
                           Vexmigrate("convert --from BDE --view-log --dir " + Quote(app)),
                       &out),
            0)
      << out;
  EXPECT_NE(out.find("warning: The log could not be opened: " + (app / "Wiz_Log.txt").string() + "\n"),
            std::string::npos)
      << out;
}

// A second convert of a converted tree, the same command again (its backup folder holds the
// first run, not restored) or with a backup folder of its own, changes nothing: it says the tree
// is converted already, names the first run's log and report and keeps them, and makes no backup
// folder; scan counts the converted units apart.
TEST_F(CommandLine, ASecondConvertOfAConvertedTreeSaysSoAndKeepsTheFirstRunsFiles) {
  const fs::path app = tmp.path() / "app";
  WriteTree(app, ReadTree(Fixture("mixed")));
  const std::string convert = "convert --from BDE --subdirs --dir " + Quote(app);
  std::string out;
  ASSERT_EQ(RunCommand(Vexmigrate(convert), &out), 0) << out;
  const TTree first = ReadTree(app);
  for (const std::string& backup : {std::string(), " --backup " + Quote(tmp.path() / "second")}) {
    SCOPED_TRACE(backup);
    ASSERT_EQ(RunCommand(Vexmigrate(convert + backup), &out), 0) << out;
    EXPECT_NE(out.find("Nothing to convert: the units here are converted from BDE already (see vexmigrate scan).\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find("0 file(s) changed\nNothing changed: the earlier run's log " + (app / "Wiz_Log.txt").string() +
                       " and report " + (app / "Wiz_Report.md").string() + " are kept as they were.\n"),
              std::string::npos)
        << out;
    EXPECT_EQ(out.find("Log: "), std::string::npos) << out;
    EXPECT_TRUE(ReadTree(app) == first);
  }
  EXPECT_FALSE(fs::exists(tmp.path() / "second"));
  ASSERT_EQ(RunCommand(Vexmigrate("scan --subdirs --dir " + Quote(app)), &out), 0) << out;
  EXPECT_EQ(out,
            "6 unit(s) and 2 form(s) scanned\n"
            "No unit or form is left to convert.\n"
            "Converted already from BDE: 4 unit(s) (they name the Vexabase units beside the old ones)\n");
}

// A tree with two link loops, a link out of it and a FIFO named like a unit: scan, the hint of a
// convert that matches nothing and the report's forms no unit names all walk it as the run does:
// they end, leave the outside alone, skip the FIFO with a warning and exit 0.  So does the run's
// removal of what a killed run left: a leftover in the tree goes, one behind the link stays.
// (Wine shows these links to vexmigrate.exe as folders marked as reparse points.)
TEST_F(CommandLine, ScanHintAndReportWalkTheTreeAsTheRunDoes) {
  const fs::path app = tmp.path() / "app", outside = tmp.path() / "outside";
  WriteTree(app, ReadTree(Fixture("ibx_app")));
  WriteTree(outside, ReadTree(Fixture("ibx_app")));
  WriteFile(app / "Lone.dfm", "object Lone: TForm\r\nend\r\n");
  fs::create_directory(app / "sub");
  fs::create_directory_symlink("..", app / "sub" / "up");
  fs::create_directory_symlink(".", app / "self");
  fs::create_directory_symlink(outside, app / "ext");
  ASSERT_EQ(::mkfifo((app / "Fifo.pas").c_str(), 0644), 0);
  const std::string dir = Quote(app);
  std::string out;
  for (const char* follow : {"", " --follow-links"}) {
    ASSERT_EQ(RunCommand(Vexmigrate("scan --subdirs --dir " + dir + follow), &out), 0) << out;
    EXPECT_NE(out.find("2 unit(s) and 2 form(s) scanned\n"), std::string::npos) << out;
    EXPECT_NE(out.find("warning: " + (app / "Fifo.pas").string() + ": skipped: not a regular file"), std::string::npos)
        << out;
  }
  EXPECT_NE(out.find("warning: " + (app / "ext").string() + ": skipped"), std::string::npos) << out;
  Expect({"convert --from ADO --subdirs --dir " + dir, 0,
          "Nothing here uses the components of ADO; it uses IBX: convert with --from IBX (see vexmigrate scan)."});
  const char* const leftover = ".Unit1.pas.vextmp99_1";
  WriteFile(app / "sub" / leftover, "killed");
  WriteFile(outside / leftover, "not the run's");
  ASSERT_EQ(RunCommand(Vexmigrate("convert --from IBX --subdirs --follow-links --dir " + dir), &out), 0) << out;
  const std::string report = ReadFile(app / "Wiz_Report.md");
  EXPECT_NE(report.find("- `Lone.dfm`: no converted unit names this form"), std::string::npos) << report;
  EXPECT_EQ(report.find("Lone.dfm", report.find("Lone.dfm") + 1), std::string::npos) << report;
  EXPECT_FALSE(fs::exists(app / "sub" / leftover));
  TTree untouched = ReadTree(Fixture("ibx_app"));
  untouched[leftover] = "not the run's";
  EXPECT_EQ(ReadTree(outside), untouched);
}

// Originals that would change but may not be replaced are all named before any backup is made,
// in one message of one shape whether there is one or more.
TEST_F(CommandLine, EveryReadOnlyOriginalIsNamedBeforeAnyBackup) {
  const fs::path app = tmp.path() / "app";
  for (const std::vector<std::string>& readOnly :
       {std::vector<std::string>{"Main.pas", "sub/Report.dfm"}, std::vector<std::string>{"sub/Report.dfm"}}) {
    SCOPED_TRACE(readOnly.size());
    fs::remove_all(app);
    WriteTree(app, ReadTree(Fixture("mixed")));
    std::string named = "The run cannot start; nothing was changed:\n";
    for (const std::string& rel : readOnly) {
      fs::permissions(app / rel, fs::perms::owner_write, fs::perm_options::remove);
      named += "  " + (app / rel).string() + ": Cannot write the file. (Permission denied)\n";
    }
    const TTree before = ReadTree(app);
    std::string out;
    EXPECT_EQ(RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app)), &out), 1) << out;
    EXPECT_EQ(out, named);
    EXPECT_FALSE(fs::exists(app / "RBackup"));
    EXPECT_TRUE(ReadTree(app) == before);  // no log either: the run changed nothing
  }
}

// A project naming units outside its folder: its restore could not put them back, so the run
// names them all and changes nothing.
TEST_F(CommandLine, AProjectUnitOutsideTheRestoreFolderIsNamedBeforeAnyBackup) {
  const fs::path app = tmp.path() / "app";
  WriteTree(app, ReadTree(FixturesDir() / "project" / "input"));
  fs::rename(app / "data", tmp.path() / "data");
  std::string dpr = ReadFile(app / "App.dpr");
  for (std::size_t at; (at = dpr.find("'data\\")) != std::string::npos;) dpr.replace(at, 6, "'..\\data\\");
  WriteFile(app / "App.dpr", dpr);
  const TTree before = ReadTree(tmp.path());
  std::string out;
  EXPECT_EQ(RunCommand(Vexmigrate("convert --from BDE --project " + Quote(app / "App.dpr")), &out), 1) << out;
  EXPECT_NE(out.find((tmp.path() / "data" / "DataMod.pas").string() + ": lies outside the folder " + app.string() +
                     ", where a restore could not put it back"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("(--dir DIR --subdirs)"), std::string::npos) << out;
  EXPECT_FALSE(fs::exists(app / "RBackup"));
  EXPECT_TRUE(ReadTree(tmp.path()) == before);
}

// A report or diff whose folder would not take it stops the run before it starts, dry or real,
// named with the run's other problems; one that can be written is named in the run's last lines.
TEST_F(CommandLine, AReportOrDiffFileIsCheckedBeforeTheRunAndNamedAfterIt) {
  const fs::path app = tmp.path() / "app";
  WriteTree(app, ReadTree(Fixture("mixed")));
  const fs::path nowhere = tmp.path() / "nowhere", file = tmp.path() / "file", folder = tmp.path() / "out.md";
  const fs::path readOnly = tmp.path() / "old.patch";
  WriteFile(file, "");
  fs::create_directory(folder);
  WriteFile(readOnly, "");
  fs::permissions(readOnly, fs::perms(0444));
  const TTree before = ReadTree(app);
  struct TOutputCase {
    std::string Option;
    fs::path File;
    std::string Why;
  };
  for (const TOutputCase& c : {
           TOutputCase{"--report", nowhere / "r.md", "its folder " + nowhere.string() + " does not exist"},
           TOutputCase{"--diff", nowhere / "d.patch", "its folder " + nowhere.string() + " does not exist"},
           TOutputCase{"--diff", file / "d.patch", file.string() + " is not a folder"},
           TOutputCase{"--report", folder, "it is a folder"},
           TOutputCase{"--diff", readOnly, "Cannot write the file. (Permission denied)"},
       })
    for (const char* dry : {"", " --dry-run"}) {
      SCOPED_TRACE(c.File.string() + dry);
      std::string out;
      EXPECT_EQ(RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app) + dry + " " + c.Option + " " +
                                      Quote(c.File)),
                           &out),
                1);
      EXPECT_EQ(out, "The run cannot start; nothing was changed:\n  " + c.File.string() + ": " + c.Why + "\n");
      EXPECT_TRUE(ReadTree(app) == before);
    }
  for (const char* dry : {" --dry-run", ""}) {
    SCOPED_TRACE(dry);
    std::string out;
    const fs::path diff = tmp.path() / "review.patch";
    EXPECT_EQ(
        RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app) + dry + " --diff " + Quote(diff)),
                   &out),
        0);
    EXPECT_TRUE(out.ends_with("Diff: " + diff.string() + "\n")) << out;
    EXPECT_NE(ReadFile(diff).find("+++ b/Main.pas"), std::string::npos);
  }
}

// A report or diff that cannot be written once the originals are replaced (its folder went
// meanwhile): the run converted every file, so it succeeds, warns naming each, and still names
// its undo file and log.
TEST_F(CommandLine, AReportOrDiffLostAfterTheReplaceIsAWarning) {
  const fs::path app = tmp.path() / "app", out = tmp.path() / "out";
  WriteTree(app, ReadTree(Fixture("mixed")));
  fs::create_directory(out);
  SetEnv("VEX_BEFORE_REPLACE", "rm -r " + ShellQuote(out));
  std::string said;
  const int status = RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app) + " --report " +
                                           Quote(out / "r.md") + " --diff " + Quote(out / "d.patch")),
                                &said);
  UnsetEnv("VEX_BEFORE_REPLACE");
  EXPECT_EQ(status, 0) << said;
  EXPECT_NE(
      said.find("warning: " + (out / "d.patch").string() + ": Cannot write the file. (No such file or directory)\n"),
      std::string::npos)
      << said;
  EXPECT_NE(said.find("warning: " + (out / "r.md").string() + ": Cannot write the migration report."),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("Undo file: " + (app / "RBackup" / "RExpert.reu").string() +
                      "\nLog: " + (app / "Wiz_Log.txt").string() + "\n"),
            std::string::npos)
      << said;
  EXPECT_EQ(said.find("Diff: "), std::string::npos) << said;
  EXPECT_NE(ReadFile(app / "Main.pas"), ReadFile(Fixture("mixed") / "Main.pas"));
}

// What a killed run left beside a report or diff outside the tree goes with the next run that
// writes them; the temporaries of other files there stay.
TEST_F(CommandLine, AKilledRunsTemporaryOfAReportOrDiffOutsideTheTreeGoesWithTheNextRun) {
  const fs::path app = tmp.path() / "app", out = tmp.path() / "out";
  WriteTree(app, ReadTree(Fixture("mixed")));
  const TTree left = {{".big.md.vextmp99_1", "killed"},
                      {".d.patch.vextmp99_2", "killed"},
                      {".other.md.vextmp99_1", "not this run's file"},
                      {".big.md.vextmp", "not a temporary's name"}};
  WriteTree(out, left);
  std::string said;
  ASSERT_EQ(RunCommand(Vexmigrate("convert --from BDE --subdirs --dir " + Quote(app) + " --report " +
                                  Quote(out / "big.md") + " --diff " + Quote(out / "d.patch")),
                       &said),
            0)
      << said;
  TTree kept = ReadTree(out);
  EXPECT_EQ(kept.erase("big.md") + kept.erase("d.patch"), 2u);
  EXPECT_EQ(kept,
            (TTree{{".other.md.vextmp99_1", "not this run's file"}, {".big.md.vextmp", "not a temporary's name"}}));
}

// Everything that stops a run and can be known before it starts comes in one message: missing
// units, a report it could not write, units it cannot decode and read-only originals.
TEST_F(CommandLine, EveryProblemBeforeTheRunIsNamedInOneMessage) {
  const fs::path app = tmp.path() / "app";
  WriteTree(app, ReadTree(FixturesDir() / "project" / "input"));
  std::string dpr = ReadFile(app / "App.dpr");
  dpr.replace(dpr.find("'data\\Helpers.pas';"), 19, "'data\\Helpers.pas',\r\n  Gone in 'data\\Gone.pas';");
  WriteFile(app / "App.dpr", dpr);
  const std::string oddUtf16("\xFF\xFE\x00", 3);
  WriteFile(app / "forms" / "Reports.pas", oddUtf16);
  WriteFile(app / "data" / "Helpers.pas", oddUtf16);
  fs::permissions(app / "data" / "DataMod.dfm", fs::perms::owner_write, fs::perm_options::remove);
  const TTree before = ReadTree(app);
  std::string out;
  EXPECT_EQ(RunCommand(Vexmigrate("convert --from BDE --project " + Quote(app / "App.dpr") + " --report " +
                                  Quote(tmp.path() / "nowhere" / "r.md")),
                       &out),
            1);
  EXPECT_EQ(out,
            "The run cannot start; nothing was changed:\n"
            "  " +
                (app / "data" / "Gone.pas").string() +
                ": not found (the project names it)\n"
                "  " +
                (tmp.path() / "nowhere" / "r.md").string() + ": its folder " + (tmp.path() / "nowhere").string() +
                " does not exist\n"
                "  " +
                (app / "forms" / "Reports.pas").string() +
                ": UTF-16 text has an odd number of bytes.\n"
                "  " +
                (app / "data" / "Helpers.pas").string() +
                ": UTF-16 text has an odd number of bytes.\n"
                "  " +
                (app / "data" / "DataMod.dfm").string() +
                ": Cannot write the file. (Permission denied)\n"
                "--skip-missing converts the units that exist and lists the others in the report.\n");
  EXPECT_FALSE(fs::exists(app / "RBackup"));
  EXPECT_TRUE(ReadTree(app) == before);
}

}  // namespace
}  // namespace vex::test

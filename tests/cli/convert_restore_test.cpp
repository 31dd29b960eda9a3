// End-to-end runs of vexmigrate on copies of fixture folders: the converted files are compared
// byte for byte with the expected ones, then the restore must bring every byte back.
#include "cli_fixture.h"

#include "support/string_utils.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <cstdlib>
#include <functional>

namespace vex::test {
namespace {

namespace fs = std::filesystem;

struct TFixture {
  const char* Name;
  fs::path Input;
  const char* Kind;
  const char* Extra;
};

std::vector<TFixture> Fixtures() {
  return {
      {"mixed", FixturesDir() / "e2e" / "mixed" / "input", "BDE", "--subdirs"},
      {"bde_app", SourceDir() / "examples" / "bde_app", "bde", ""},
      {"ibx_app", FixturesDir() / "e2e" / "ibx_app" / "input", "IBX", ""},
      {"ado_app", FixturesDir() / "e2e" / "ado_app" / "input", "ADO", ""},
      // Persistent fields of IBX's own field classes.
      {"ibx_fields", FixturesDir() / "e2e" / "ibx_fields" / "input", "IBX", ""},
      // An application that mixes three kinds, converted in one run: one backup per file.
      {"mixed_kinds", FixturesDir() / "e2e" / "mixed_kinds" / "input", "BDE,IBX,ADO", ""},
  };
}

// The log's lines after its header and creation-time line, with the folders as placeholders.
std::string LogBody(const std::string& log, const fs::path& app, const fs::path& backup) {
  std::size_t at = 0;
  for (int i = 0; i < 4; ++i) at = log.find("\r\n", at) + 2;
  return WithPlaceholder(WithPlaceholder(log.substr(at), app, "{app}"), backup, "{backup}");
}

void ExpectSameTree(const TTree& actual, const TTree& expected, const std::string& what) {
  for (const auto& [rel, bytes] : expected) {
    const auto found = actual.find(rel);
    if (found == actual.end())
      ADD_FAILURE() << what << ": missing " << rel;
    else
      EXPECT_TRUE(found->second == bytes) << what << ": " << rel << " differs:\n" << found->second;
  }
  for (const auto& [rel, bytes] : actual)
    if (!expected.count(rel)) ADD_FAILURE() << what << ": unexpected " << rel;
}

// The files of a target folder without the run's log, and without what a killed run leaves:
// the copies it was writing beside their targets (never in their place) and its lock file.
TTree TargetFiles(const fs::path& folder) {
  TTree tree = ReadTree(folder);
  tree.erase("Wiz_Log.txt");
  tree.erase("Wiz_Report.md");
  tree.erase(".vexmigrate.lock");
  std::erase_if(tree, [](const auto& entry) { return entry.first.find(".vextmp") != std::string::npos; });
  return tree;
}

class Scratch : public ::testing::Test {
 protected:
  TempDir tmp;
  fs::path app = tmp.path() / "app";
  fs::path backup = tmp.path() / "backup";
  std::string Convert(const std::string& kind, const std::string& extra) {
    return Vexmigrate("convert --from " + kind + " --dir " + Quote(app) + " --backup " + Quote(backup) + " " + extra);
  }
  // Converts `input` once with the file operations traced, and returns the number of the
  // `nth` rename that `isTarget` picks, with `input` in place again for a run that fails there.
  // A private temporary folder (StagingEnv) keeps the numbering the same in both runs.
  std::string NthRename(const TTree& input, int nth, const std::function<bool(const std::string&)>& isTarget) {
    fs::create_directories(tmp.path() / "tmp");
    WriteTree(app, input);
    const fs::path trace = tmp.path() / "trace.txt";
    std::string out;
    EXPECT_EQ(
        RunCommand(StagingEnv() + "VEX_FAULT_TRACE=" + Quote(trace) + " " + Convert("BDE", "--subdirs --quiet"), &out),
        0)
        << out;
    std::string at;
    for (const std::string& line : SplitLines(UnixPaths(ReadFile(trace)))) {
      const std::size_t mark = line.find("\trename\t");
      if (mark != std::string::npos && isTarget(line.substr(mark + 8)) && --nth == 0)
        at = line.substr(0, line.find('\t'));
    }
    fs::remove_all(app);
    fs::remove_all(backup);
    WriteTree(app, input);
    return at;
  }
  std::string StagingEnv() const { return "TMPDIR=" + Quote(tmp.path() / "tmp") + " "; }
};

// One thread or several, the run writes the same bytes, log and undo file.
TEST_F(Scratch, FixturesConvertByteForByteAndRestoreEveryByte) {
  for (const TFixture& f : Fixtures()) {
    for (const std::string jobs : {" --jobs 1", " --jobs 4"}) {
      SCOPED_TRACE(f.Name + jobs);
      fs::remove_all(tmp.path() / "app");
      fs::remove_all(backup);
      const TTree input = ReadTree(f.Input);
      ASSERT_FALSE(input.empty());
      WriteTree(app, input);
      std::string out;
      ASSERT_EQ(RunCommand(Convert(f.Kind, std::string(f.Extra) + jobs + " --quiet"), &out), 0) << out;
      EXPECT_EQ(out, "");
      TTree converted = ReadTree(app);
      const std::string log = LogBody(converted["Wiz_Log.txt"], app, backup);
      converted.erase("Wiz_Log.txt");
      // The report names what was translated and dropped: checked by hand against the input.
      const std::string report = WithPlaceholder(converted["Wiz_Report.md"], app, "{app}");
      converted.erase("Wiz_Report.md");
      const std::string undo =
          WithPlaceholder(WithPlaceholder(ReadFile(backup / "RExpert.reu"), app, "{app}"), backup, "{backup}");
      const fs::path golden = FixturesDir() / "e2e" / f.Name;
      if (UpdatingExpected()) {
        fs::remove_all(golden / "expected");
        WriteTree(golden / "expected", converted);
        WriteFile(golden / "expected.log", log);
        WriteFile(golden / "expected.reu", undo);
        WriteFile(golden / "expected_report.md", report);
      }
      ExpectSameTree(converted, ReadTree(golden / "expected"), "converted");
      EXPECT_EQ(log, ReadFile(golden / "expected.log"));
      EXPECT_EQ(undo, ReadFile(golden / "expected.reu"));
      EXPECT_EQ(report, ReadFile(golden / "expected_report.md"));

      ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(backup / "RExpert.reu")), &out), 0) << out;
      EXPECT_EQ(out, "Files were succefully restored.\n");
      ExpectSameTree(TargetFiles(app), input, "restored");
    }
  }
}

// An application that mixes kinds converted kind by kind, each run with a backup folder of its
// own outside the tree: each undo file restores on its own, the last run's first.  The first
// run's restore, while the later runs' conversions of its files stand, names them and the run
// to restore first, and changes nothing.
TEST_F(Scratch, KindByKindRunsWithBackupsElsewhereRestoreInReverseOrder) {
  const TTree input = ReadTree(FixturesDir() / "e2e" / "mixed_kinds" / "input");
  WriteTree(app, input);
  const std::vector<std::string> kinds{"BDE", "IBX", "ADO"};
  auto undoOf = [&](const std::string& kind) { return tmp.path() / "backups" / kind / "RExpert.reu"; };
  std::string out;
  for (const std::string& kind : kinds)
    ASSERT_EQ(RunCommand(Vexmigrate("convert --from " + kind + " --dir " + Quote(app) + " --backup " +
                                    Quote(undoOf(kind).parent_path()) + " --quiet"),
                         &out),
              0)
        << out;
  const TTree converted = TargetFiles(app);
  ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(undoOf("BDE"))), &out), 1) << out;
  EXPECT_NE(out.find((app / "Main.pas").string() + ": converted since by the run of " + undoOf("ADO").string()),
            std::string::npos)
      << out;
  ExpectSameTree(TargetFiles(app), converted, "the first run restored alone");
  for (auto kind = kinds.rbegin(); kind != kinds.rend(); ++kind) {
    ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(undoOf(*kind))), &out), 0) << *kind << ": " << out;
    EXPECT_EQ(out, "Files were succefully restored.\n");
  }
  ExpectSameTree(TargetFiles(app), input, "restored");
}

TEST_F(Scratch, ExitCodesTellSuccessFailureAndBadUsage) {
  WriteTree(app, {{"Plain.pas", "unit Plain;"}});
  const std::string dir = " --dir " + Quote(app);
  struct Case {
    std::string arguments;
    int code;
  };
  const Case cases[] = {
      {"", 2},
      {"frobnicate", 2},
      {"convert --from Nope" + dir, 2},
      {"convert --from 10" + dir, 2},
      {"convert --from BDE", 2},
      {"convert --from BDE --dir " + Quote(tmp.path() / "missing"), 2},
      {"convert --from BDE" + dir + " --backup x --no-backup", 2},
      {"convert --from BDE" + dir + " --codepage 4242", 2},
      {"convert --from BDE" + dir + " --connection-defs " + Quote(tmp.path() / "none.ini"), 2},
      {"restore", 2},
      {"restore " + Quote(tmp.path() / "none.reu"), 2},
      {"--help", 0},
      {"kinds", 0},
      {"convert --from AnyDAC" + dir + " --no-backup --no-log --codepage 1251", 0},
  };
  for (const Case& c : cases) {
    std::string out;
    EXPECT_EQ(RunCommand(Vexmigrate(c.arguments), &out), c.code) << c.arguments << "\n" << out;
  }
  EXPECT_FALSE(fs::exists(app / "Wiz_Log.txt"));
}

// Only the subcommand a run names is set up; the help, asked without one, still lists them all.
TEST_F(Scratch, TheHelpListsEverySubcommand) {
  std::string out;
  ASSERT_EQ(RunCommand(Vexmigrate("--help"), &out), 0) << out;
  for (const char* name : {"convert", "restore", "kinds", "form", "wizard"})
    EXPECT_NE(out.find(std::string("\n  ") + name + " "), std::string::npos) << name << "\n" << out;
}

TEST_F(Scratch, KindsListsTheTenKindsWithTheirPairs) {
  std::string out;
  ASSERT_EQ(RunCommand(Vexmigrate("kinds"), &out), 0);
  for (const char* text : {"0 BDE: uses DBTables -> DBTables, Vex, StrellBase, StrellMem", "1 IBX", "2 ADO",
                           "3 Pelmora", "4 Quessa", "5 Rovandi", "6 Sarvik", "7 Tolvern", "8 Ulvara", "9 AnyDAC",
                           "    TADPhysSQLiteDriverLink -> TSQLiteVexProvider", "    TFDQuery -> TVexQuery",
                           "    TIBStringField -> TStringField (field)", "  or behind the first of IBDatabase"})
    EXPECT_NE(out.find(text), std::string::npos) << text;
}

// A dry run reads the files and nothing else: it does not even stage the converted copies.
TEST_F(Scratch, ADryRunReportsAndTouchesNothing) {
  WriteTree(app, ReadTree(FixturesDir() / "e2e" / "mixed" / "input"));
  const TTree before = ReadTree(tmp.path());
  const TempDir traceDir;
  const fs::path trace = traceDir.path() / "trace.txt";
  std::string out;
  ASSERT_EQ(RunCommand("VEX_FAULT_TRACE=" + Quote(trace) + " " + Convert("0", "--subdirs --dry-run"), &out), 0) << out;
  EXPECT_NE(out.find("would change: " + (app / "Main.pas").string() + " (7 change(s))\n"), std::string::npos) << out;
  EXPECT_NE(out.find("6 file(s) would change\n"), std::string::npos) << out;
  EXPECT_EQ(out.find("Plain.pas"), std::string::npos) << out;
  ExpectSameTree(ReadTree(tmp.path()), before, "after the dry run");
  const std::string operations = UnixPaths(ReadFile(trace));
  EXPECT_FALSE(operations.empty());
  for (const std::string& line : SplitLines(operations))
    EXPECT_NE(line.find("\tread\t"), std::string::npos) << "a dry run did more than read: " << line;
}

// A copy-back that fails (here the rename onto Main.dfm, made to fail through the file layer's
// fault hook) fails the run and names the file; the originals replaced before it are put back,
// so exit 1 means that nothing changed and the restore finds nothing to do.
TEST_F(Scratch, AFailedCopyBackFailsTheRunNamingTheFileAndPutsBackTheOthers) {
  const TTree input = ReadTree(FixturesDir() / "e2e" / "mixed" / "input");
  const std::string failAt =
      NthRename(input, 1, [&](const std::string& path) { return path == (app / "Main.dfm").string(); });
  ASSERT_FALSE(failAt.empty());
  std::string out;
  EXPECT_EQ(RunCommand(StagingEnv() + "VEX_FAULT_AT=" + failAt + " " + Convert("BDE", "--subdirs"), &out), 1) << out;
  EXPECT_NE(out.find("Replace failed."), std::string::npos) << out;
  EXPECT_NE(out.find((app / "Main.dfm").string()), std::string::npos) << out;
  EXPECT_NE(out.find("No original was changed"), std::string::npos) << out;
  ExpectSameTree(TargetFiles(app), input, "after the failed run");
  ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(backup / "RExpert.reu")), &out), 0) << out;
  EXPECT_EQ(out, "Nothing to restore.\n");
  ExpectSameTree(TargetFiles(app), input, "restored");
}

// The disk goes away while the originals are replaced: the run can neither finish nor put back
// what it replaced, says so with the undo file to restore (exit 3), and that restore gives back
// every byte.  The help says what each exit status means.
TEST_F(Scratch, ARunThatCannotPutBackWhatItReplacedExitsThreeNamingTheUndoFile) {
  const TTree input = ReadTree(FixturesDir() / "e2e" / "mixed" / "input");
  // The second original's rename.
  const std::string failAt = NthRename(input, 2, [&](const std::string& path) {
    return path.starts_with(app.string() + "/") && path.find("/RBackup/") == std::string::npos;
  });
  ASSERT_FALSE(failAt.empty());
  std::string out;
  EXPECT_EQ(RunCommand(StagingEnv() + "VEX_FAULT_AT=" + failAt + ":gone " + Convert("BDE", "--subdirs"), &out), 3)
      << out;
  // What happened comes first, then what failed, then the way back.
  EXPECT_TRUE(
      out.starts_with("The run was partially applied: some originals are converted and could not be put "
                      "back.\nFailed to replace file: "))
      << out;
  EXPECT_NE(out.find("\nRestore them: vexmigrate restore " + (backup / "RExpert.reu").string() + "\n"),
            std::string::npos)
      << out;
  ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(backup / "RExpert.reu")), &out), 0) << out;
  ExpectSameTree(TargetFiles(app), input, "restored");
  ASSERT_EQ(RunCommand(Vexmigrate("--help"), &out), 0) << out;
  EXPECT_NE(out.find("3 partially applied"), std::string::npos) << out;
}

// A read-only original is found before anything is replaced: the run fails naming it.
TEST_F(Scratch, AReadOnlyOriginalFailsTheRunBeforeAnyOriginalChanges) {
  const TTree input = ReadTree(FixturesDir() / "e2e" / "mixed" / "input");
  WriteTree(app, input);
  ::chmod((app / "Main.dfm").c_str(), 0444);
  std::string out;
  EXPECT_EQ(RunCommand(Convert("BDE", "--subdirs"), &out), 1) << out;
  EXPECT_NE(out.find((app / "Main.dfm").string()), std::string::npos) << out;
  ::chmod((app / "Main.dfm").c_str(), 0644);
  ExpectSameTree(TargetFiles(app), input, "after the failed run");
}

TEST_F(Scratch, ABackupFolderThatCannotBeMadeStopsTheRunBeforeAnyOriginalChanges) {
  const TTree input = ReadTree(FixturesDir() / "e2e" / "mixed" / "input");
  WriteTree(app, input);
  WriteFile(backup, "a file where the backup folder should be");
  std::string out;
  EXPECT_EQ(RunCommand(Convert("BDE", "--subdirs"), &out), 1) << out;
  EXPECT_NE(out.find("Failed to create directory."), std::string::npos) << out;
  ExpectSameTree(TargetFiles(app), input, "after the failed run");
}

// The run is interrupted at every file operation in turn, by a failure or by the process being
// killed: every original is then either as it was or fully converted, and whenever one was
// replaced the undo file exists and the restore brings every byte back.
TEST_F(Scratch, ARunInterruptedAnywhereLeavesNoHalfWrittenFileAndCanBeUndone) {
  const fs::path input = FixturesDir() / "e2e" / "mixed" / "input";
  const TTree original = ReadTree(input);
  const TTree converted = ReadTree(FixturesDir() / "e2e" / "mixed" / "expected");
  const fs::path staging = tmp.path() / "tmp";
  for (const char* mode : {"", ":abort"}) {
    bool completed = false;
    for (int n = 1; !completed && n < 1000; ++n) {
      SCOPED_TRACE(std::to_string(n) + mode);
      fs::remove_all(app);
      fs::remove_all(backup);
      fs::remove_all(staging);
      fs::create_directories(staging);
      WriteTree(app, original);
      const std::string env = "TMPDIR=" + Quote(staging) + " VEX_FAULT_AT=" + std::to_string(n) + mode + " ";
      std::string out;
      completed = RunCommand(env + Convert("BDE", "--subdirs --quiet"), &out) == 0;
      TTree now = TargetFiles(app);
      bool anyReplaced = false;
      for (const auto& [rel, bytes] : original) {
        ASSERT_TRUE(now.count(rel)) << rel;
        const bool same = now[rel] == bytes;
        const bool done = now[rel] == converted.at(rel);
        EXPECT_TRUE(same || done) << rel << " is neither the original nor the converted file";
        anyReplaced |= !same;
      }
      for (const auto& [rel, bytes] : now) EXPECT_TRUE(original.count(rel)) << "left behind: " << rel;
      if (anyReplaced) {
        ASSERT_TRUE(fs::exists(backup / "RExpert.reu"));
        ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(backup / "RExpert.reu")), &out), 0) << out;
        ExpectSameTree(TargetFiles(app), original, "restored");
      }
      if (HasFailure()) return;
    }
    EXPECT_TRUE(completed) << mode;
  }
}

}  // namespace
}  // namespace vex::test

// Running again: a run that would change files over a run that was not restored is refused
// before it touches anything, a run that changes nothing leaves the earlier undo file, journal,
// log and report alone, a form named by several units is converted once, and a file saved while
// the run works is kept, with every other original put back.
#include "run_fixture.h"

#include "engine/run_journal.h"
#include "support/content_hash.h"
#include "support/errors.h"
#include "support/path_utils.h"

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <set>

namespace vex {
namespace {

namespace fs = std::filesystem;
using test::kMainDfm;
using test::kMainPas;
using test::kMainPasConverted;
using test::kPlainPas;
using test::ReadFile;

class RunAgain : public test::RunFixture {
 protected:
  void SetUp() override {
    RunFixture::SetUp();
    options.IncludeSubDirs = true;
  }
  void TearDown() override {
    test::UnsetEnv("VEX_BEFORE_REPLACE");
    RunFixture::TearDown();
  }
  void WriteApp() {
    Write("Main.pas", kMainPas);
    Write("Main.dfm", kMainDfm);
    Write("sub/Unit2.pas", "uses DBTables;");
    Write("Plain.pas", kPlainPas);
  }
  std::string UndoFile() const { return (Backup() / "RExpert.reu").string(); }
  TRunJournal Journal() const { return *ReadJournal(JournalPath(Backup().string())); }
};

TEST_F(RunAgain, TheJournalRecordsEachChangedFile) {
  WriteApp();
  ASSERT_TRUE(bde->PerformReplace());
  const TRunJournal journal = Journal();
  EXPECT_EQ(journal.State, TRunState::Committed);
  EXPECT_EQ(journal.Root, App().string());
  EXPECT_EQ(journal.UndoFileName, "RExpert.reu");
  EXPECT_TRUE(std::regex_match(journal.Started, std::regex(R"(20\d\d-[01]\d-[0-3]\dT[0-2]\d:[0-5]\d:[0-6]\dZ)")))
      << journal.Started;
  ASSERT_EQ(journal.Files.size(), 3u);
  const TJournalFile& main = journal.Files[0];
  EXPECT_EQ(main.Path, "Main.pas");
  EXPECT_EQ(main.Backup, "Main.~pas");
  EXPECT_EQ(main.Size, kMainPas.size());
  EXPECT_EQ(main.OriginalHash, ContentHash(kMainPas));
  EXPECT_EQ(main.ConvertedHash, ContentHash(kMainPasConverted));
  EXPECT_EQ(journal.Files[1].Path, std::string("sub") + kPathDelim + "Unit2.pas");
  EXPECT_EQ(journal.Files[1].Backup, std::string("sub") + kPathDelim + "Unit2.~pas");
  EXPECT_EQ(journal.Files[2].ConvertedHash, ContentHash(Read("Main.dfm")));
}

// Over the first run, not restored, with its backup folder: a second run that would change a
// file is refused untouched; one that would change nothing (the same run again) goes on and
// leaves every file of the first run as it was.
TEST_F(RunAgain, ASecondRunThatWouldChangeAFileIsRefusedUntouchedAndTheRestoreGivesBackEveryByte) {
  WriteApp();
  const auto before = Tree(App());
  ASSERT_TRUE(bde->PerformReplace());
  const auto converted = Tree(App());
  const std::string log = ReadFile(App() / "Wiz_Log.txt");
  const auto backups = Tree(Backup());

  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_TRUE(bde->ChangedFiles().empty());
  EXPECT_TRUE(bde->UndoFileName().empty());
  EXPECT_EQ(Tree(App()), converted);
  EXPECT_EQ(Tree(Backup()), backups);

  Write("New.pas", "uses DBTables;");
  const auto withNewUnit = Tree(App());
  try {
    bde->PerformReplace();
    FAIL() << "a second run over the first one was not refused";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.FileName, UndoFile());
    EXPECT_NE(e.Message.find("vexmigrate restore " + UndoFile()), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("--backup DIR"), std::string::npos) << e.Message;
  }
  EXPECT_EQ(Tree(App()), withNewUnit);
  EXPECT_EQ(ReadFile(App() / "Wiz_Log.txt"), log);
  EXPECT_EQ(Tree(Backup()), backups);
  fs::remove(App() / "New.pas");

  ASSERT_TRUE(bde->PerformRestore(UndoFile()));
  EXPECT_EQ(bde->RestoredFiles().size(), 3u);
  EXPECT_EQ(Tree(App()), before);
  EXPECT_EQ(Journal().State, TRunState::Restored);
  // Restored: the backup folder may be used again.
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Tree(App()), converted);
}

TEST_F(RunAgain, ARunStoppedWhileReplacingIsNamedWithTheRestoreCommand) {
  WriteApp();
  ASSERT_TRUE(bde->PerformReplace());
  TRunJournal journal = Journal();
  journal.State = TRunState::Replacing;
  ASSERT_TRUE(WriteJournal(JournalPath(Backup().string()), journal, TFlush::Now));
  try {
    bde->PerformReplace();
    FAIL();
  } catch (const EFileError& e) {
    EXPECT_NE(e.Message.find("stopped while it was replacing"), std::string::npos) << e.Message;
    EXPECT_NE(e.Message.find("vexmigrate restore " + UndoFile()), std::string::npos) << e.Message;
  }
}

// An undo file without a journal comes from an older version: one that lists files is taken
// as not restored, an empty one (a run that changed nothing) stops nothing.
TEST_F(RunAgain, AnOlderUndoFileThatListsFilesIsTakenAsNotRestored) {
  WriteApp();
  test::WriteFile(Backup() / "RExpert.reu", AppFile("Main.pas") + "=" + (Backup() / "Main.~pas").string() + "\r\n");
  EXPECT_THROW(bde->PerformReplace(), EFileError);
  EXPECT_EQ(Read("Main.pas"), kMainPas);
  test::WriteFile(Backup() / "RExpert.reu", "");
  EXPECT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("Main.pas"), kMainPasConverted);
}

TEST_F(RunAgain, ARunThatChangesNothingKeepsTheEarlierUndoFileAndJournal) {
  WriteApp();
  ASSERT_TRUE(bde->PerformReplace());
  ASSERT_TRUE(bde->PerformRestore(UndoFile()));
  const auto backups = Tree(Backup());
  fs::remove(App() / "Main.pas");
  fs::remove(App() / "sub" / "Unit2.pas");
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_TRUE(bde->UndoFileName().empty());
  EXPECT_EQ(Tree(Backup()), backups);
}

// A second run that changes nothing (the tree is converted already; a backup folder of its own,
// as the first run was not restored) leaves the first run's log, report, undo file, journal
// and backups as they were, makes no backup folder, and the first run still restores; only a
// report asked for by its name is written.
TEST_F(RunAgain, ARunThatChangesNothingKeepsTheEarlierLogReportAndBackups) {
  WriteApp();
  const auto before = Tree(App());
  ASSERT_TRUE(bde->PerformReplace());
  const std::string log = ReadFile(App() / "Wiz_Log.txt"), report = ReadFile(App() / "Wiz_Report.md");
  const auto backups = Tree(Backup());
  const fs::path second = Root() / "backup2";
  options.BackupDir = second.string();
  for (const std::string& reportFile : {std::string(), (Root() / "second.md").string()}) {
    SCOPED_TRACE(reportFile);
    options.ReportFileName = reportFile;
    ASSERT_TRUE(bde->PerformReplace());
    EXPECT_TRUE(bde->ChangedFiles().empty());
    EXPECT_TRUE(bde->LogFileName().empty());
    EXPECT_EQ(bde->ReportFileName(), reportFile);
    EXPECT_EQ(ReadFile(App() / "Wiz_Log.txt"), log);
    EXPECT_EQ(ReadFile(App() / "Wiz_Report.md"), report);
    EXPECT_EQ(Tree(Backup()), backups);
    EXPECT_FALSE(fs::exists(second));
  }
  EXPECT_TRUE(fs::exists(Root() / "second.md"));
  ASSERT_TRUE(bde->PerformRestore(UndoFile()));
  EXPECT_EQ(Tree(App()), before);
}

// Two units that name one form (both with {$R Shared.dfm}): the form is converted once, backed
// up once, and no stray file is left.
TEST_F(RunAgain, AFormThatSeveralUnitsNameIsConvertedOnce) {
  const std::string unit = "unit U;\r\ninterface\r\nuses DBTables;\r\nimplementation\r\n{$R ";
  const struct { std::string A, B, Directive, Form; } cases[] = {{"A.pas", "B.pas", "Shared.dfm", "Shared.dfm"}};
  // (Units whose names differ only in case, Orders.pas and orders.pas, are refused before any
  // original is replaced: the undo file cannot tell them apart; see the replace run's tests.)
  for (const auto& c : cases) {
    SCOPED_TRACE(c.A + " and " + c.B);
    fs::remove_all(App());
    fs::remove_all(Backup());
    Write(c.A, unit + c.Directive + "}\r\nend.\r\n");
    Write(c.B, unit + c.Directive + "}\r\nend.\r\n");
    Write(c.Form, kMainDfm);
    ASSERT_TRUE(bde->PerformReplace());
    EXPECT_EQ(bde->ChangedFilesCount(), 3);
    EXPECT_NE(Read(c.Form).find("TVexQuery"), std::string::npos);
    std::set<std::string> backupFolder;
    for (const auto& e : fs::directory_iterator(Backup())) backupFolder.insert(e.path().filename().string());
    const std::string formBackup = MakeBackupFileName(c.Form);
    EXPECT_EQ(backupFolder, (std::set<std::string>{MakeBackupFileName(c.A), MakeBackupFileName(c.B), formBackup,
                                                   "RExpert.reu", "RExpert.journal"}));
    EXPECT_EQ(ReadFile(Backup() / formBackup), kMainDfm);
  }
}

// An editor saves a file between the run's read and its replace: by a new file renamed over
// the old one, by an append, or in place with the same size and a time that cannot tell.  The
// run keeps the edit, names the file, and puts back every original it replaced before.
TEST_F(RunAgain, AFileSavedWhileTheRunWorksIsKeptAndNothingElseChanges) {
  if (!test::kPosixShell) GTEST_SKIP() << "the editor is played by sh commands";
  const std::string form = AppFile("Main.dfm");
  const std::string future = "@" + std::to_string(std::time(nullptr) + 3600);
  const struct {
    std::string What, Command, Edited;
  } cases[] = {
      {"saved by rename", "printf 'edited' > '" + form + ".new' && mv '" + form + ".new' '" + form + "'", "edited"},
      {"appended", "printf 'more' >> '" + form + "'", std::string(kMainDfm) + "more"},
      {"rewritten, same size and time",
       "printf '%s' '" + std::string(kMainDfm.size(), 'x') + "' > '" + form + "' && touch -m -d " + future + " '" +
           form + "'",
       std::string(kMainDfm.size(), 'x')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    fs::remove_all(App());
    fs::remove_all(Backup());
    WriteApp();
    // A time the run cannot tell a later write from (another machine's clock ahead of ours).
    fs::last_write_time(form, fs::file_time_type::clock::now() + std::chrono::hours(1));
    std::system(("touch -m -d " + future + " '" + form + "'").c_str());
    auto before = Tree(App());
    test::SetEnv("VEX_BEFORE_REPLACE", c.Command);
    EXPECT_FALSE(bde->PerformReplace());
    test::UnsetEnv("VEX_BEFORE_REPLACE");
    ASSERT_EQ(bde->FailedFiles().size(), 1u);
    EXPECT_NE(bde->FailedFiles()[0].find(form + " (changed since the run read it"), std::string::npos)
        << bde->FailedFiles()[0];
    EXPECT_EQ(Read("Main.dfm"), c.Edited);
    before.erase("Main.dfm");
    auto after = Tree(App());
    after.erase("Main.dfm");
    EXPECT_EQ(after, before) << "an original stayed converted";
    EXPECT_EQ(Journal().State, TRunState::Restored);
    EXPECT_FALSE(StagingFoldersLeft());
    // Nothing to put back: a restore would overwrite the edit with the old backup.
    ASSERT_TRUE(bde->PerformRestore(UndoFile()));
    EXPECT_TRUE(bde->RestoredFiles().empty());
    EXPECT_EQ(Read("Main.dfm"), c.Edited);
    // The originals put back are their backups' own files: the next run backs them up again
    // without a stray temporary name in the backup folder.
    ASSERT_TRUE(bde->PerformReplace());
    for (const auto& e : fs::recursive_directory_iterator(Backup()))
      EXPECT_EQ(e.path().filename().string().find(".vextmp"), std::string::npos) << e.path();
  }
}

}  // namespace
}  // namespace vex

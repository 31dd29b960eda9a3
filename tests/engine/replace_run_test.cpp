#include "run_fixture.h"

#include "support/errors.h"
#include "support/native_files.h"

#include <chrono>

namespace vex {
namespace {

using test::kMainDfm;
using test::kMainPas;
using test::kMainPasConverted;
using test::kPlainPas;
using test::ReadFile;
using Strings = std::vector<std::string>;

// The empty subclass gives these tests a suite name of their own on the shared fixture.
class ReplaceRun : public test::RunFixture {};

TEST_F(ReplaceRun, FolderRunStagesBacksUpReplacesAndLogs) {
  Write("Main.pas", kMainPas);
  Write("Main.dfm", kMainDfm);
  Write("Plain.pas", kPlainPas);
  Write("sub/Unit2.pas", "uses DBTables;");
  Write("notes.txt", "TQuery");
  options.IncludeSubDirs = true;
  ASSERT_TRUE(bde->PerformReplace());

  EXPECT_EQ(Read("Main.pas"), kMainPasConverted);
  EXPECT_NE(Read("Main.dfm"), kMainDfm);
  EXPECT_NE(Read("Main.dfm").find("TVexQuery"), std::string::npos);
  EXPECT_EQ(Read("Plain.pas"), kPlainPas);
  EXPECT_EQ(Read("sub/Unit2.pas"), "uses DBTables, Vex, StrellBase, StrellMem;");
  EXPECT_EQ(Read("notes.txt"), "TQuery");
  EXPECT_EQ(ReadFile(Backup() / "Main.~pas"), kMainPas);
  EXPECT_EQ(ReadFile(Backup() / "Main.~dfm"), kMainDfm);
  EXPECT_EQ(ReadFile(Backup() / "sub" / "Unit2.~pas"), "uses DBTables;");
  EXPECT_FALSE(std::filesystem::exists(Backup() / "Plain.~pas"));
  EXPECT_EQ(ReadFile(Backup() / "RExpert.reu"),
            AppFile("Main.pas") + "=" + BackupFile("Main.~pas") + "\r\n" + AppFile("sub/Unit2.pas") + "=" +
                BackupFile("sub/Unit2.~pas") + "\r\n" + AppFile("Main.dfm") + "=" + BackupFile("Main.~dfm") + "\r\n");
  EXPECT_EQ(
      LogLines(App() / "Wiz_Log.txt"),
      (Strings{"Initializing unit list", "Creating backup folder", "Allocating temporary folder",
               "Processing file: " + AppFile("Main.pas"), "2 change(s)", "Processing file: " + AppFile("Plain.pas"),
               "No changes", "Processing file: " + AppFile("sub/Unit2.pas"), "1 change(s)",
               "Processing file: " + AppFile("Main.dfm"), "1 change(s)",
               "Replacing original files with changed versions", "Backup file: " + BackupFile("RExpert.reu"),
               "Removing temporary folder", "Replace procedure was performed sucessfully."}));
  EXPECT_TRUE(ReadFile(App() / "Wiz_Log.txt").starts_with("S Migration Wizard log\r\n\r\nCreated at: "));
  EXPECT_EQ(bde->ChangedFilesCount(), 3);
  EXPECT_FALSE(StagingFoldersLeft());
}

TEST_F(ReplaceRun, WithoutSubfoldersOnlyTheFolderItselfIsConverted) {
  Write("Plain.Pas", "uses DBTables;");  // any letter case of the extension is a unit
  Write("sub/Unit2.pas", "uses DBTables;");
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("Plain.Pas"), "uses DBTables, Vex, StrellBase, StrellMem;");
  EXPECT_EQ(Read("sub/Unit2.pas"), "uses DBTables;");
}

// A directive that writes a folder names the form where the compiler finds it: the run converts
// it with its unit when it lies in the run's folder, and leaves it (the report tells) when not.
TEST_F(ReplaceRun, AFormInTheFolderADirectiveWritesIsConvertedWithItsUnit) {
  std::string unit(kMainPas);
  unit.replace(unit.find("{$R *.dfm}"), 10, "{$R ..\\forms\\Main.dfm}");
  Write("src/Main.pas", unit);
  Write("forms/Main.dfm", kMainDfm);
  options.Directory = AppFile("src");
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("forms/Main.dfm"), kMainDfm) << "outside the run's folder";
  options.Directory = App().string();
  options.IncludeSubDirs = true;
  options.BackupDir = AppFile("RBackup");
  Write("src/Main.pas", unit);
  std::string quoted(kMainPas);  // the name may stand in quotes
  quoted.replace(quoted.find("{$R *.dfm}"), 10, "{$R '..\\forms\\Other.dfm'}");
  Write("src/Other.pas", quoted);
  Write("forms/Other.dfm", kMainDfm);
  ASSERT_TRUE(bde->PerformReplace());
  for (const char* form : {"forms/Main.dfm", "forms/Other.dfm"})
    EXPECT_NE(Read(form).find("object Q: TVexQuery"), std::string::npos) << form << ":\n" << Read(form);
}

// A run that changes nothing writes nothing: no backup folder, undo file, log or report.
TEST_F(ReplaceRun, ARunWithoutChangesWritesNothing) {
  Write("Plain.pas", kPlainPas);
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_TRUE(bde->UndoFileName().empty());
  EXPECT_TRUE(bde->LogFileName().empty());
  EXPECT_TRUE(bde->ReportFileName().empty());
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(App()))
    names.push_back(entry.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"Plain.pas"});
}

TEST_F(ReplaceRun, WithoutBackupsAndLogNothingButTheOriginalsIsWritten) {
  Write("Main.pas", kMainPas);
  options.MakeBackup = false;
  options.WriteLog = false;
  options.ViewLog = true;
  bool viewed = false;
  // The assignment is also the handler's return value, so a call would both set the flag and
  // report success. With WriteLog off there is no log to show, and ViewLog alone must not trigger
  // it.
  bde->OnViewLog = [&](std::string_view) { return viewed = true; };
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("Main.pas"), kMainPasConverted);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_FALSE(std::filesystem::exists(App() / "Wiz_Log.txt"));
  EXPECT_FALSE(viewed);
  EXPECT_TRUE(bde->UndoList().Lines.empty());
}

// The log of a successful run is opened when asked; a run that changed nothing wrote none.
TEST_F(ReplaceRun, TheLogIsOpenedAfterASuccessfulRunWhenAsked) {
  Write("Main.pas", kMainPas);
  options.ViewLog = true;
  std::string viewed;
  bde->OnViewLog = [&](std::string_view name) {
    viewed = name;
    return true;
  };
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(viewed, AppFile("Wiz_Log.txt"));
  viewed.clear();
  options.BackupDir = (Root() / "backup2").string();
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(viewed, "");
}

TEST_F(ReplaceRun, ADryRunTouchesNoOriginalNoBackupAndWritesNoLog) {
  Write("Main.pas", kMainPas);
  Write("Main.dfm", kMainDfm);
  // A dry run still converts into staging, which is how it can report the changed files and their
  // counts; it ends before backups and replacement.
  options.DryRun = true;
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("Main.pas"), kMainPas);
  EXPECT_EQ(Read("Main.dfm"), kMainDfm);
  EXPECT_FALSE(std::filesystem::exists(Backup()));
  EXPECT_FALSE(std::filesystem::exists(App() / "Wiz_Log.txt"));
  ASSERT_EQ(bde->ChangedFiles().size(), 2u);
  EXPECT_EQ(bde->ChangedFiles()[0].FileName, AppFile("Main.pas"));
  EXPECT_EQ(bde->ChangedFiles()[0].Changes, 2);
  EXPECT_FALSE(StagingFoldersLeft());
}

// An original is never replaced without its backup: a backup that cannot be made stops the run
// before any original is touched, and the log ends saying why.
TEST_F(ReplaceRun, AFailedBackupCopyStopsTheRunWithEveryOriginalIntact) {
  Write("Main.pas", kMainPas);
  Write("Main.dfm", kMainDfm);
  std::filesystem::create_directories(Backup() / "Main.~dfm");  // a folder where the copy must go
  const std::string message = ExpectRunStopsAt<EFileError>("Main.dfm");
  const Strings log = LogLines(App() / "Wiz_Log.txt");
  EXPECT_EQ(log.back(), "The run stopped: " + AppFile("Main.dfm") + ": " + message);
}

// A read-only original is found before anything is replaced: the run stops naming it, and
// every original, the converted unit too, is as it was.  (A copy-back that fails later, with
// the undo file already written, is covered by the fault-injection tests.)
TEST_F(ReplaceRun, AReadOnlyOriginalStopsTheRunBeforeAnyOriginalIsReplaced) {
  Write("Main.pas", kMainPas);
  Write("Main.dfm", kMainDfm);
  std::filesystem::permissions(AppFile("Main.dfm"), std::filesystem::perms(0444));
  ExpectRunStopsAt<EFileError>("Main.dfm");
  std::filesystem::permissions(AppFile("Main.dfm"), std::filesystem::perms(0644));
}

// A run that stops before it has changed anything keeps the log of the run before it, which a
// restore of that run may need; with none before, it leaves none.
TEST_F(ReplaceRun, NoTemporaryFolderStopsTheRunBeforeAnyFileIsConverted) {
  Write("Main.pas", kMainPas);
  test::SetEnv(test::kTempDirVariable, (Root() / "missing").string());
  EXPECT_THROW(bde->PerformReplace(), EFileError);
  EXPECT_EQ(Read("Main.pas"), kMainPas);
  EXPECT_FALSE(std::filesystem::exists(App() / "Wiz_Log.txt"));
  Write("Wiz_Log.txt", "the log of an earlier run\r\n");
  EXPECT_THROW(bde->PerformReplace(), EFileError);
  EXPECT_EQ(Read("Wiz_Log.txt"), "the log of an earlier run\r\n");
  EXPECT_TRUE(bde->LogFileName().empty());
}

TEST_F(ReplaceRun, AnUnreadableFormEndsTheRunNamingItWithEveryOriginalIntact) {
  // The first form declares a stream of 4 bytes but has 3: its literal holds 19 bytes and the
  // explicit length keeps 18. The lengths are needed because both strings contain zero bytes.
  for (const std::string& form : {
           std::string("\xFF\x0A\x00TMAIN\x00\x30\x10\x04\x00\x00\x00TPF0", 18),  // a binary stream cut short
           std::string("\xFF\xFEo\x00b\x00j", 7),                                 // UTF-16 of odd length
       }) {
    Write("Main.pas", kMainPas);
    Write("Main.dfm", form);
    ExpectRunStopsAt("Main.dfm");
  }
}

TEST_F(ReplaceRun, ABackupFolderThatCannotBeCreatedStopsTheRun) {
  Write("Main.pas", kMainPas);
  // A regular file stands where a parent folder is needed, so creating the backup folder beneath
  // it must fail.
  test::WriteFile(Root() / "blocker", "a file");
  options.BackupDir = (Root() / "blocker" / "backup").string();
  try {
    bde->PerformReplace();
    FAIL() << "no error";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.Message, "Failed to create directory.");
  }
  EXPECT_EQ(Read("Main.pas"), kMainPas);
}

// The modules of a project as the IDE would list them.
class TFakeProject : public IProjectModules {
 public:
  std::string Project;
  Strings Units;
  std::string GetProjectName() override { return Project; }
  int GetUnitCount() override { return static_cast<int>(Units.size()); }
  // Index is not checked here; the caller must stay within 0 and GetUnitCount() - 1.
  std::string GetUnitName(int Index) override { return Units[static_cast<std::size_t>(Index)]; }
};

TEST_F(ReplaceRun, ProjectRunConvertsTheSelectedUnitsFirstThenScansTheirFormsForAliases) {
  Write("App.dpr", "program App;");
  Write("Main.pas", kMainPas);
  Write("Main.dfm",
        "object Main: TMain\r\n  object Db: TDatabase\r\n    DatabaseName = 'MainDB'\r\n  end\r\n"
        "  object Q: TQuery\r\n    DatabaseName = 'MainDB'\r\n  end\r\nend\r\n");
  Write("Plain.pas", kPlainPas);
  Write("Unused.pas", "uses DBTables;");
  TFakeProject project;
  project.Project = AppFile("App.dpr");
  // The list holds the project file itself and an empty name, neither of which may be processed as
  // a unit. Unused.pas is in the project but not in the module list, so it has to stay
  // unconverted.
  project.Units = {AppFile("App.dpr"), AppFile("Main.pas"), "", AppFile("Plain.pas"), AppFile("Unused.pas")};
  options.Dest = sdProject;
  // Modules are given by file name without a folder and matched in any letter case: "main.pas"
  // selects Main.pas.
  options.ModuleList = "main.pas\r\nPlain.pas";
  bde->SetProjectModules(&project);
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_EQ(Read("Main.pas"), kMainPasConverted);
  EXPECT_EQ(Read("Unused.pas"), "uses DBTables;");
  // The alias MainDB maps to form name, dot, component name: object Main holds the TDatabase
  // called Db, which gives Main.Db.
  EXPECT_EQ(bde->DBList().Lines, Strings{"MainDB=Main.Db"});
  const Strings log = LogLines(App() / "Wiz_Log.txt");
  // Only the processing lines are kept, in log order, and the path starts after the 17 characters
  // of "Processing file: ".
  const Strings processed = [&] {
    Strings p;
    for (const std::string& l : log)
      if (l.starts_with("Processing file: ")) p.push_back(l.substr(17));
    return p;
  }();
  EXPECT_EQ(processed, (Strings{AppFile("Main.pas"), AppFile("Plain.pas"), AppFile("Main.dfm")}));
  EXPECT_EQ(ReadFile(Backup() / "Main.~pas"), kMainPas);
  EXPECT_TRUE(std::filesystem::exists(Backup() / "Main.~dfm"));
  EXPECT_FALSE(StagingFoldersLeft());
}

// Every file the run cannot read or convert is found before any backup and named once, in one
// refusal: a unit, the forms it names, and a form of another unit that only the alias pass reads
// (a form of the run that the alias pass reads too is not named twice).
TEST_F(ReplaceRun, EveryFileThatCannotBeConvertedIsNamedOnceInOneRefusal) {
  // A binary form whose resource claims more bytes than the file holds; its bytes name a
  // TDatabase, so the alias pass reads it.
  const std::string cutShort("\xFF\x0A\x00TMAIN\x00\x30\x10\xFF\x00\x00\x00TPF0\x09TDatabase", 29);
  Write("App.dpr", "program App;");
  Write("Main.pas", kMainPas);
  Write("Main.dfm", cutShort);
  Write("Other.pas", kMainPas);
  Write("Other.dfm", cutShort);
  Write("Wide.pas", std::string("\xFF\xFEu\x00n", 5));
  TFakeProject project;
  project.Project = AppFile("App.dpr");
  project.Units = {AppFile("Main.pas"), AppFile("Other.pas"), AppFile("Wide.pas")};
  options.Dest = sdProject;
  options.ModuleList = "Main.pas\r\nWide.pas";
  bde->SetProjectModules(&project);
  const std::string message = ExpectRunStopsAt("Wide.pas");
  for (const char* file : {"Wide.pas", "Main.dfm", "Other.dfm"}) {
    SCOPED_TRACE(file);
    const std::size_t at = message.find("\n  " + AppFile(file) + ": ");
    EXPECT_NE(at, std::string::npos) << message;
    EXPECT_EQ(message.find("\n  " + AppFile(file) + ": ", at + 1), std::string::npos) << message;
  }
  EXPECT_FALSE(std::filesystem::exists(Backup()));
}

// Two project units of the same name in different folders, each with its form: each file keeps
// its own staged copy and its own backup, and the restore gives each its own content back.
TEST_F(ReplaceRun, ProjectFilesOfTheSameNameInDifferentFoldersStayApart) {
  Write("App.dpr", "program App;");
  const std::string unitA = "unit Frm; uses DBTables; {$R *.dfm} var A: TQuery;";
  const std::string unitB = "unit Frm; uses DBTables; {$R *.dfm} var B: TTable;";
  const std::string formA = "object A: TA\r\n  object QA: TQuery\r\n  end\r\nend\r\n";
  const std::string formB = "object B: TB\r\n  object TB: TTable\r\n  end\r\nend\r\n";
  Write("a/Frm.pas", unitA);
  Write("a/Frm.dfm", formA);
  Write("b/Frm.pas", unitB);
  Write("b/Frm.dfm", formB);
  TFakeProject project;
  project.Project = AppFile("App.dpr");
  project.Units = {AppFile("a/Frm.pas"), AppFile("b/Frm.pas")};
  options.Dest = sdProject;
  // Since modules carry no folder, the two units give the same line twice, and both must be
  // converted.
  options.ModuleList = "Frm.pas\r\nFrm.pas";
  bde->SetProjectModules(&project);
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_NE(Read("a/Frm.pas").find("A: TVexQuery"), std::string::npos);
  EXPECT_NE(Read("b/Frm.pas").find("B: TVexTable"), std::string::npos);
  EXPECT_NE(Read("a/Frm.dfm").find("QA: TVexQuery"), std::string::npos);
  EXPECT_NE(Read("b/Frm.dfm").find("TB: TVexTable"), std::string::npos);
  // Two units and two forms make four entries; fewer would mean that files of the same name had
  // been merged.
  EXPECT_EQ(bde->UndoList().Lines.size(), 4u);
  ASSERT_TRUE(bde->PerformRestore((Backup() / "RExpert.reu").string()));
  EXPECT_EQ(Read("a/Frm.pas"), unitA);
  EXPECT_EQ(Read("b/Frm.pas"), unitB);
  EXPECT_EQ(Read("a/Frm.dfm"), formA);
  EXPECT_EQ(Read("b/Frm.dfm"), formB);
}

// Forms stored as UTF-8 or UTF-16 keep every character of a rebuilt object and their encoding.
TEST_F(ReplaceRun, UnicodeFormsKeepTheirTextAndTheirEncoding) {
  // The text mixes Cyrillic, a Chinese character and an emoji. The emoji lies above U+FFFF, so it
  // is four bytes in UTF-8 and a surrogate pair in UTF-16, the case most easily broken by a
  // conversion.
  const std::string caption = "'\xD0\x9F\xD1\x80\xD0\xB8\xD0\xB2\xD0\xB5\xD1\x82 \xE4\xB8\xAD\xF0\x9F\x98\x80'";
  const std::string form = "object F: TF\r\n  object Q: TQuery\r\n    SQL.Strings = (\r\n      " + caption +
                           ")\r\n  end\r\nend\r\n";
  const TTextEncoding utf16{TEncodingKind::Unicode};
  Write("U8.pas", "{$R *.dfm}");
  Write("U8.dfm", "\xEF\xBB\xBF" + form);
  Write("U16.pas", "{$R *.dfm}");
  // The mark is added by hand around Encode, and for the same reason it is cut off before Decode
  // below.
  Write("U16.dfm", "\xFF\xFE" + Encode(form, utf16));
  ASSERT_TRUE(bde->PerformReplace());
  const std::string u8 = Read("U8.dfm");
  ASSERT_TRUE(u8.starts_with("\xEF\xBB\xBF"));
  EXPECT_NE(u8.find("TVexQuery"), std::string::npos);
  // The closing parenthesis is searched for together with the text, so a list whose end was lost
  // or moved would fail.
  EXPECT_NE(u8.find(caption + ")"), std::string::npos);
  const std::string u16 = Read("U16.dfm");
  ASSERT_TRUE(u16.starts_with("\xFF\xFE"));
  const std::string text = Decode(std::string_view(u16).substr(2), utf16);
  EXPECT_NE(text.find("TVexQuery"), std::string::npos);
  EXPECT_NE(text.find(caption + ")"), std::string::npos);
}

TEST_F(ReplaceRun, ProjectModeWithoutAProjectIsAnError) {
  // No project was handed to the replacer, so there are no modules to list.
  options.Dest = sdProject;
  EXPECT_THROW(bde->PerformReplace(), EVexError);
}

TEST_F(ReplaceRun, PathsOutsideTheCodePageMakeAnUndoFileInUtf8ThatRestores) {
  const std::string name = "\xE4\xB8\xAD.pas";  // a CJK file name
  Write(name, "uses DBTables;");
  ASSERT_TRUE(bde->PerformReplace());
  const std::string undo = ReadFile(Backup() / "RExpert.reu");
  // The code page cannot hold the path, so the undo file starts with the UTF-8 mark, and the
  // restore below must read the name back from it.
  EXPECT_EQ(undo.substr(0, 3), "\xEF\xBB\xBF");
  ASSERT_TRUE(bde->PerformRestore((Backup() / "RExpert.reu").string()));
  EXPECT_EQ(Read(name), "uses DBTables;");
}

// Names the undo file cannot hold stop the run before any original is replaced, naming the
// file: a restore could not put it back.  The undo file keeps its format, and the log of the run
// before stays as it was.
TEST_F(ReplaceRun, NamesTheUndoFileCannotHoldStopTheRunNamingTheFile) {
  const struct {
    const char* What;
    std::string First, Second;  // converted units; the second one's name is the culprit
    std::string Why;
    bool PosixNames;  // a name Windows cannot give a file of its own
  } cases[] = {
      {"a line break", "Main.pas", "Line\nBreak.pas", "a line break", true},
      {"an \"=\" in a folder name", "Main.pas", "a=b/Unit2.pas", "\"=\"", false},
      {"case twins", "Main.pas", "main.pas", "differs only in letter case from " + AppFile("Main.pas"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    if (c.PosixNames && !test::kPosixFileNames) continue;
    std::filesystem::remove_all(App());
    std::filesystem::remove_all(Backup());
    Write(c.First, kMainPas);
    Write(c.Second, kMainPas);
    Write("Wiz_Log.txt", "the log of an earlier run\r\n");
    options.IncludeSubDirs = true;
    try {
      bde->PerformReplace();
      ADD_FAILURE() << "the run went on";
    } catch (const EFileError& e) {
      EXPECT_EQ(e.FileName, AppFile(c.Second));
      EXPECT_NE(e.Message.find(c.Why), std::string::npos) << e.Message;
    }
    EXPECT_EQ(Read(c.First), kMainPas);
    EXPECT_EQ(Read(c.Second), kMainPas);
    EXPECT_EQ(Read("Wiz_Log.txt"), "the log of an earlier run\r\n");
  }
}

// A killed run leaves its staging folder in the temporary folder; the next run removes it, as
// its lock file shows that no run owns it any more.  A live run's folder, and a folder that is
// none of a run's, stay.
TEST_F(ReplaceRun, StagingFoldersOfKilledRunsAreRemovedByTheNextRun) {
#ifdef _WIN32
  GTEST_SKIP() << "Windows lets no one else set the time of the live run's locked owner file";
#endif
  namespace fs = std::filesystem;
  // The folders differ in their owner file: "killed" has one that nobody locks, "live" has one
  // locked by this test, and "other" has none.
  const fs::path killed = Tmp() / "$DS1", live = Tmp() / "$DS2", other = Tmp() / "$DS3";
  for (const fs::path& folder : {killed, live, other}) test::WriteFile(folder / "tree" / "Main.pas", "staged");
  test::WriteFile(killed / ".vexmigrate.owner", "4242\n");
  // The owner files of both "killed" and "live" are set an hour back, so age cannot tell them
  // apart and the lock has to decide.
  fs::last_write_time(killed / ".vexmigrate.owner", fs::file_time_type::clock::now() - std::chrono::hours(1));
  std::intptr_t held = native::kNoLock;
  ASSERT_EQ(native::LockFile((live / ".vexmigrate.owner").string(), held), native::TLockResult::Taken);
  fs::last_write_time(live / ".vexmigrate.owner", fs::file_time_type::clock::now() - std::chrono::hours(1));
  Write("Main.pas", kMainPas);
  ASSERT_TRUE(bde->PerformReplace());
  EXPECT_FALSE(fs::exists(killed));
  EXPECT_TRUE(fs::exists(live / "tree" / "Main.pas"));
  EXPECT_TRUE(fs::exists(other / "tree" / "Main.pas"));
  // The lock has to be held through the whole run; released earlier, the folder would look like
  // that of a killed run.
  native::ReleaseLockFile(held, (live / ".vexmigrate.owner").string());
}

}  // namespace
}  // namespace vex

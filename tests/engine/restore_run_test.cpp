#include "run_fixture.h"

#include "engine/run_journal.h"
#include "support/content_hash.h"
#include "support/errors.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <algorithm>
#include <functional>
#include <map>

namespace vex {
namespace {

using test::ReadFile;
using test::WriteFile;

class RestoreRun : public test::RunFixture {
 protected:
  std::string Undo(const std::string& text) {
    const auto undo = Backup() / "RExpert.reu";
    WriteFile(undo, text);
    return undo.string();
  }
  std::string BackupOf(const std::string& name, const std::string& content) {
    const auto path = Backup() / name;
    WriteFile(path, content);
    return path.string();
  }
};

TEST_F(RestoreRun, EveryListedBackupIsCopiedBack) {
  Write("A.pas", "converted A");
  Write("B.dfm", "converted B");
  const std::string a = BackupOf("A.~pas", "original A");
  const std::string b = BackupOf("B.~dfm", "original B");
  EXPECT_TRUE(bde->PerformRestore(Undo(AppFile("A.pas") + "=" + a + "\r\n" + AppFile("B.dfm") + "=" + b + "\n")));
  EXPECT_EQ(Read("A.pas"), "original A");
  EXPECT_EQ(Read("B.dfm"), "original B");
  // The backups stay, so the restore can be repeated.
  EXPECT_TRUE(bde->PerformRestore((Backup() / "RExpert.reu").string()));
}

TEST_F(RestoreRun, AMissingBackupOrAMalformedLineRestoresNothing) {
  Write("A.pas", "converted A");
  Write("B.pas", "converted B");
  const std::string a = BackupOf("A.~pas", "original A");
  const std::string cases[] = {
      AppFile("A.pas") + "=" + a + "\r\n" + AppFile("B.pas") + "=" + (Backup() / "gone").string() + "\r\n",
      AppFile("A.pas") + "=" + a + "\r\nno equals sign\r\n",
  };
  for (const std::string& text : cases) {
    EXPECT_FALSE(bde->PerformRestore(Undo(text))) << text;
    EXPECT_EQ(Read("A.pas"), "converted A") << text;
    EXPECT_EQ(Read("B.pas"), "converted B") << text;
  }
}

// A file that is not an undo file (a unit given by mistake) is named once, not once per line.
TEST_F(RestoreRun, AFileThatIsNoUndoFileIsNamedOnce) {
  const std::string aUnit = Undo("unit A;\r\ninterface\r\nimplementation\r\nend.\r\n");
  EXPECT_FALSE(bde->PerformRestore(aUnit));
  EXPECT_EQ(
      bde->RestoreProblems(),
      std::vector<std::string>{aUnit + ": not an undo file: line 1 has no \"=\" between the file and its backup"});
}

// The undo file of a run that changed nothing, or of a run whose journal says that it replaced
// nothing or was restored already.
TEST_F(RestoreRun, NothingToRestoreSucceedsAndCopiesNothing) {
  Write("A.pas", "converted A");
  const std::string line = AppFile("A.pas") + "=" + BackupOf("A.~pas", "original A") + "\r\n";
  const struct {
    std::string Undo;
    std::optional<TRunState> Journal;
  } cases[] = {{"", std::nullopt}, {line, TRunState::Started}, {line, TRunState::Restored}};
  for (const auto& c : cases) {
    const std::string undo = Undo(c.Undo);
    std::filesystem::remove(JournalPath(Backup().string()));
    if (c.Journal) {
      ASSERT_TRUE(WriteJournal(JournalPath(Backup().string()), {*c.Journal, App().string(), "RExpert.reu", {}, {}},
                               TFlush::Now));
    }
    EXPECT_TRUE(bde->PerformRestore(undo)) << c.Undo;
    EXPECT_TRUE(bde->RestoredFiles().empty()) << c.Undo;
    EXPECT_EQ(Read("A.pas"), "converted A") << c.Undo;
  }
}

TEST_F(RestoreRun, LinesOfTheSameNameInAnyCaseUseTheFirstBackup) {
  Write("A.pas", "converted A");
  const std::string first = BackupOf("first", "first backup");
  const std::string second = BackupOf("second", "second backup");
  const std::string upper = AppFile("A.PAS");
  EXPECT_TRUE(bde->PerformRestore(Undo(AppFile("A.pas") + "=" + first + "\r\n" + upper + "=" + second + "\r\n")));
  EXPECT_EQ(Read("A.pas"), "first backup");
  EXPECT_EQ(ReadFile(upper), "first backup");
}

TEST_F(RestoreRun, AMissingUndoFileIsAnErrorNamingIt) {
  const std::string missing = (Backup() / "none.reu").string();
  try {
    bde->PerformRestore(missing);
    FAIL();
  } catch (const EFileError& e) {
    EXPECT_EQ(e.FileName, missing);
  }
}

TEST_F(RestoreRun, AnAnsiUndoFileIsReadInTheCodePage) {
  const std::string name = "\xC3\xA9t\xC3\xA9.pas";  // "été" in UTF-8 on disk, \xE9 t \xE9 in 1252
  Write(name, "converted");
  const std::string backup = BackupOf("b", "original");
  EXPECT_TRUE(bde->PerformRestore(Undo(App().string() + kPathDelim + "\xE9t\xE9.pas=" + backup + "\r\n")));
  EXPECT_EQ(Read(name), "original");
}

// Hostile undo files and special files: links, FIFOs and set-id bits are made with POSIX calls
// (the Windows build's std::filesystem makes no links; Windows has neither FIFOs nor set-id bits).
#ifndef _WIN32
// A folder outside the fixture's root (whose TMPDIR lies inside it), removed at the end.
class TOutsideDir {
 public:
  TOutsideDir() {
    char name[] = "/tmp/vex-outside-XXXXXX";
    path_ = ::mkdtemp(name);
  }
  ~TOutsideDir() { std::filesystem::remove_all(path_); }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

// Every file below a folder with its bytes and mode (links as their text), so that a test sees
// any change anywhere in it.
std::map<std::string, std::string> State(const std::filesystem::path& root) {
  namespace fs = std::filesystem;
  std::map<std::string, std::string> state;
  for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
    struct stat st {};
    ::lstat(it->path().c_str(), &st);
    std::string value = std::to_string(st.st_mode) + ":";
    if (S_ISLNK(st.st_mode))
      value += fs::read_symlink(it->path()).string();
    else if (S_ISREG(st.st_mode))
      value += ReadFile(it->path());
    state[fs::relative(it->path(), root).string()] = value;
  }
  return state;
}

// An undo file from elsewhere, each line an attack: the restore refuses it, names the file,
// writes nothing at all (not even the honest entry beside it) and reads or writes nothing
// outside its root.
TEST_F(RestoreRun, HostileUndoFilesAreRefusedNamingTheEntryAndChangeNothing) {
  namespace fs = std::filesystem;
  TOutsideDir outsideDir;
  const fs::path outside = outsideDir.path();
  WriteFile(outside / "victim.txt", "victim");
  WriteFile(outside / "secret", "secret");
  WriteFile(outside / "sub" / "x.pas", "outside unit");
  const std::string evil = BackupOf("evil.~pas", "attacker's text");
  struct TCase {
    const char* What;
    std::function<void()> Setup;
    std::string Target;  // the hostile line's file
    std::string Backup;  // its backup
    const char* Named;   // what the refusal must name
  };
  const std::string app = App().string();
  const std::string backup = Backup().string();
  const TCase cases[] = {
      {"a \"..\" part leaving the root", [] {}, Root().string() + "/../" + outside.filename().string() + "/victim.txt",
       evil, "victim.txt"},
      {"a \"..\" part in the middle", [] {}, app + "/sub/../Unit9.pas", evil, "Unit9.pas"},
      {"an absolute path elsewhere", [] {}, (outside / "newtool").string(), evil, "newtool"},
      {"a link as the target", [&] { fs::create_symlink(outside / "victim.txt", App() / "Unit4.pas"); },
       app + "/Unit4.pas", evil, "Unit4.pas"},
      {"a link in an intermediate folder", [&] { fs::create_symlink(outside / "sub", App() / "linked"); },
       app + "/linked/x.pas", evil, "linked"},
      {"a folder as the target", [&] { fs::create_directories(App() / "Dir.pas"); }, app + "/Dir.pas", evil, "Dir.pas"},
      {"a link in the backup folder", [&] { fs::create_symlink(outside / "secret", Backup() / "Unit5.~pas"); },
       app + "/Unit5.pas", backup + "/Unit5.~pas", "Unit5.~pas"},
      {"a linked folder in the backup folder", [&] { fs::create_symlink(outside, Backup() / "out"); },
       app + "/Unit6.pas", backup + "/out/secret", "out"},
      {"a backup outside the backup folder", [] {}, app + "/Unit7.pas", (outside / "secret").string(), "secret"},
      {"a backup with a \"..\" part", [] {}, app + "/Unit7.pas",
       backup + "/../../" + outside.filename().string() + "/secret", "Unit7.pas"},
      {"a backup that is a hard link to a file outside",
       [&] { fs::create_hard_link(outside / "secret", Backup() / "Unit8.~pas"); }, app + "/Unit8.pas",
       backup + "/Unit8.~pas", "hard link"},
      {"a backup hard-linked to a file outside whose bytes the journal does not record",
       [&] {
         fs::create_hard_link(outside / "secret", Backup() / "Unit8.~pas");
         const TJournalFile file{"Unit8.pas", 6, 0, ContentHash("original Unit8"), ContentHash("converted"),
                                 "Unit8.~pas"};
         ASSERT_TRUE(
             WriteJournal(JournalPath(backup), {TRunState::Committed, app, "RExpert.reu", {}, {file}}, TFlush::Now));
       },
       app + "/Unit8.pas", backup + "/Unit8.~pas", "hard link"},
      {"a backup that is a FIFO", [&] { ASSERT_EQ(::mkfifo((Backup() / "Fifo.~pas").c_str(), 0644), 0); },
       app + "/Fifo.pas", backup + "/Fifo.~pas", "not a regular file"},
      {"a target that is another entry's backup", [] {}, backup + "/A.~pas", evil, "is a backup or the record"},
      {"a target that is the undo file", [] {}, backup + "/RExpert.reu", evil, "is a backup or the record"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    Write("A.pas", "converted A");
    const std::string a = BackupOf("A.~pas", "original A");
    c.Setup();
    const std::string undo = Undo(AppFile("A.pas") + "=" + a + "\r\n" + c.Target + "=" + c.Backup + "\r\n");
    const auto outsideBefore = State(outside);
    const auto appBefore = State(App());
    const auto backupBefore = State(Backup());
    EXPECT_FALSE(bde->PerformRestore(undo));
    ASSERT_EQ(bde->RestoreProblems().size(), 1u);
    EXPECT_NE(bde->RestoreProblems()[0].find(c.Named), std::string::npos) << bde->RestoreProblems()[0];
    EXPECT_EQ(State(outside), outsideBefore);
    EXPECT_EQ(State(App()), appBefore);
    EXPECT_EQ(State(Backup()), backupBefore);
    fs::remove_all(App());
    for (const auto& e : fs::directory_iterator(Backup()))
      if (e.path() != fs::path(evil)) fs::remove(e.path());
  }
}

// What a restore writes never carries a set-user-ID, set-group-ID or sticky bit, and a target
// that is a hard link to a file outside the root is replaced by a file of its own: the file
// outside keeps its bytes.
TEST_F(RestoreRun, RestoredFilesGetNoSetIdBitsAndHardLinksOutsideStayUntouched) {
  namespace fs = std::filesystem;
  TOutsideDir outside;
  WriteFile(outside.path() / "shared.txt", "outside");
  fs::create_directories(App());
  fs::create_hard_link(outside.path() / "shared.txt", App() / "Linked.pas");
  const std::string tool = BackupOf("Tool.~pas", "#!/bin/sh\n");
  ASSERT_EQ(::chmod(tool.c_str(), 06755 | S_ISVTX), 0);
  const std::string linked = BackupOf("Linked.~pas", "original linked");
  ASSERT_TRUE(bde->PerformRestore(
      Undo(AppFile("Tool.pas") + "=" + tool + "\r\n" + AppFile("Linked.pas") + "=" + linked + "\r\n")))
      << ::testing::PrintToString(bde->RestoreProblems());
  struct stat st {};
  ASSERT_EQ(::stat(AppFile("Tool.pas").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07000, 0u);
  EXPECT_EQ(Read("Tool.pas"), "#!/bin/sh\n");
  EXPECT_EQ(Read("Linked.pas"), "original linked");
  EXPECT_EQ(ReadFile(outside.path() / "shared.txt"), "outside");
}

// An original with a second name (a working copy made with "cp -al pristine app") is backed up
// as a file of its own, and a backup that gains a name later (a copy of the converted tree) still
// restores, as the journal vouches for its bytes: every byte comes back, the pristine file is
// never touched.
TEST_F(RestoreRun, HardLinkedOriginalsAndBackupsRestoreEveryByte) {
  namespace fs = std::filesystem;
  Write("Main.pas", test::kMainPas);
  Write("Main.dfm", test::kMainDfm);
  fs::create_directories(Root() / "pristine");
  fs::create_hard_link(App() / "Main.dfm", Root() / "pristine" / "Main.dfm");
  ASSERT_TRUE(bde->PerformReplace());
  ASSERT_NE(Read("Main.dfm"), test::kMainDfm);
  EXPECT_EQ(fs::hard_link_count(Backup() / "Main.~dfm"), 1u);
  fs::create_hard_link(Backup() / "Main.~dfm", Root() / "pristine" / "Main.~dfm");

  EXPECT_TRUE(bde->PerformRestore((Backup() / "RExpert.reu").string()))
      << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Read("Main.pas"), test::kMainPas);
  EXPECT_EQ(Read("Main.dfm"), test::kMainDfm);
  EXPECT_EQ(ReadFile(Root() / "pristine" / "Main.dfm"), test::kMainDfm);
}

#endif  // _WIN32

// A project moved (or copied) with its backup folder restores where its undo file now is, not
// where the undo file's paths say it once was.
TEST_F(RestoreRun, AMovedProjectRestoresWhereItsUndoFileIs) {
  namespace fs = std::filesystem;
  Write("sub/A.pas", "converted A");
  Write("B.pas", "converted B");
  const std::string oldRoot = "/nowhere/old/place";
  BackupOf("app/sub/A.~pas", "original A");
  BackupOf("app/B.~pas", "original B");
  // The undo file of the same system's paths, with its separator.
  std::string undo = oldRoot + "/app/sub/A.pas=" + oldRoot + "/backup/app/sub/A.~pas\r\n" + oldRoot +
                     "/app/B.pas=" + oldRoot + "/backup/app/B.~pas\r\n";
  std::replace(undo.begin(), undo.end(), '/', kPathDelim);
  ASSERT_TRUE(bde->PerformRestore(Undo(undo))) << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Read("sub/A.pas"), "original A");
  EXPECT_EQ(Read("B.pas"), "original B");
}

// A tree carried between Linux and Windows (Wine, WSL) with its backup folder: the undo file and
// the journal hold the other system's paths ("Z:\tmp\app\x.pas" for "/tmp/app/x.pas", and the
// reverse), and restore where the undo file now is, the journal's hashes telling an edited file.
TEST_F(RestoreRun, AnUndoFileOfTheOtherSystemRestoresWhereItNowIs) {
  Write("sub/Main.pas", test::kMainPas);
  Write("sub/Main.dfm", test::kMainDfm);
  options.IncludeSubDirs = true;
  options.BackupDir = (App() / "RBackup").string();
  ASSERT_TRUE(bde->PerformReplace());
  constexpr char kOther = kPathDelim == '/' ? '\\' : '/';
  auto asTheOtherWrites = [&](std::string path) {
    std::replace(path.begin(), path.end(), kPathDelim, kOther);
    return kPathDelim == '/' ? "Z:" + path : path.substr(path.find(kOther));
  };
  const std::string undo = (App() / "RBackup" / "RExpert.reu").string();
  std::string undoText;
  for (const std::string& line : SplitLines(ReadFile(undo))) {
    const std::size_t eq = line.find('=');
    undoText += asTheOtherWrites(line.substr(0, eq)) + "=" + asTheOtherWrites(line.substr(eq + 1)) + "\r\n";
  }
  WriteFile(undo, undoText);
  const std::string journalFile = JournalPath((App() / "RBackup").string());
  TRunJournal journal = *ReadJournal(journalFile);
  journal.Root = asTheOtherWrites(journal.Root);
  for (TJournalFile& file : journal.Files) {
    std::replace(file.Path.begin(), file.Path.end(), kPathDelim, kOther);
    std::replace(file.Backup.begin(), file.Backup.end(), kPathDelim, kOther);
  }
  ASSERT_TRUE(WriteJournal(journalFile, journal, TFlush::Later));

  const std::string converted = Read("sub/Main.pas");
  Write("sub/Main.pas", "edited after the conversion");
  EXPECT_FALSE(bde->PerformRestore(undo));
  ASSERT_EQ(bde->RestoreProblems().size(), 1u);
  EXPECT_NE(bde->RestoreProblems()[0].find("edited since the conversion"), std::string::npos)
      << bde->RestoreProblems()[0];
  Write("sub/Main.pas", converted);
  ASSERT_TRUE(bde->PerformRestore(undo)) << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Read("sub/Main.pas"), test::kMainPas);
  EXPECT_EQ(Read("sub/Main.dfm"), test::kMainDfm);
}

// A backup whose bytes are not the original's the journal recorded (damaged, or replaced) is
// named, with or without Force, and nothing is written.
TEST_F(RestoreRun, ADamagedBackupIsRefusedAndNothingIsWritten) {
  Write("Main.pas", test::kMainPas);
  Write("Main.dfm", test::kMainDfm);
  ASSERT_TRUE(bde->PerformReplace());
  const std::string undo = (Backup() / "RExpert.reu").string();
  const std::string convertedUnit = Read("Main.pas"), convertedForm = Read("Main.dfm");
  WriteFile(Backup() / "Main.~dfm", "garbage");
  for (const bool force : {false, true}) {
    options.Force = force;
    EXPECT_FALSE(bde->PerformRestore(undo));
    ASSERT_EQ(bde->RestoreProblems().size(), 1u);
    EXPECT_NE(bde->RestoreProblems()[0].find(BackupFile("Main.~dfm") + " is damaged"), std::string::npos)
        << bde->RestoreProblems()[0];
    EXPECT_EQ(Read("Main.pas"), convertedUnit);
    EXPECT_EQ(Read("Main.dfm"), convertedForm);
  }
}

// A file edited after the conversion is not overwritten: the restore names it and writes
// nothing; a dry run says the same and what it would restore; with Force the edited bytes are
// saved beside the file first.
TEST_F(RestoreRun, FilesEditedSinceTheConversionAreKeptUnlessForced) {
  Write("Main.pas", test::kMainPas);
  Write("Main.dfm", test::kMainDfm);
  ASSERT_TRUE(bde->PerformReplace());
  const std::string undo = (Backup() / "RExpert.reu").string();
  const std::string convertedForm = Read("Main.dfm");
  Write("Main.pas", "edited after the conversion");

  options.DryRun = true;
  EXPECT_FALSE(bde->PerformRestore(undo));
  ASSERT_EQ(bde->RestoreProblems().size(), 1u);
  EXPECT_NE(bde->RestoreProblems()[0].find(AppFile("Main.pas") + ": edited since the conversion"), std::string::npos);
  Write("Main.pas", std::string(test::kMainPasConverted));
  EXPECT_TRUE(bde->PerformRestore(undo));
  EXPECT_EQ(bde->RestoredFiles(), (std::vector<std::string>{AppFile("Main.pas"), AppFile("Main.dfm")}));
  EXPECT_EQ(Read("Main.dfm"), convertedForm);  // a dry run writes nothing
  options.DryRun = false;

  Write("Main.pas", "edited after the conversion");
  EXPECT_FALSE(bde->PerformRestore(undo));
  EXPECT_EQ(Read("Main.pas"), "edited after the conversion");
  EXPECT_EQ(Read("Main.dfm"), convertedForm);
  options.Force = true;
  EXPECT_TRUE(bde->PerformRestore(undo)) << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Read("Main.pas"), test::kMainPas);
  EXPECT_EQ(Read("Main.dfm"), test::kMainDfm);
  EXPECT_EQ(Read("Main.pas.~edited"), "edited after the conversion");
}

// A backup folder of the user's choice outside the project: the root is the folder whose log
// says that its run wrote this undo file, and only a log of the user running the restore counts
// (a log another user planted names no root).
#ifndef _WIN32  // file owners
TEST_F(RestoreRun, ABackupFolderElsewhereRestoresIntoTheFolderItsLogNames) {
  namespace fs = std::filesystem;
  TOutsideDir elsewhere;
  const fs::path backups = elsewhere.path() / "RBackup";
  Write("A.pas", "converted A");
  test::WriteFile(backups / "A.~pas", "original A");
  const std::string undo = (backups / "RExpert.reu").string();
  test::WriteFile(undo, AppFile("A.pas") + "=" + (backups / "A.~pas").string() + "\r\n");
  Write("Wiz_Log.txt", "S log\r\n\r\nBackup file: " + undo + "\r\n\r\n");
  if (::chown(AppFile("Wiz_Log.txt").c_str(), 4242, 4242) != 0) GTEST_SKIP() << "giving a file away needs privilege";
  EXPECT_FALSE(bde->PerformRestore(undo));
  ASSERT_EQ(bde->RestoreProblems().size(), 1u);
  EXPECT_NE(bde->RestoreProblems()[0].find("lies outside"), std::string::npos) << bde->RestoreProblems()[0];
  EXPECT_EQ(Read("A.pas"), "converted A");
  ASSERT_EQ(::chown(AppFile("Wiz_Log.txt").c_str(), ::geteuid(), ::getegid()), 0);
  EXPECT_TRUE(bde->PerformRestore(undo)) << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Read("A.pas"), "original A");
}
#endif  // _WIN32

// An application converted kind by kind, each run with a backup folder of its own outside the
// tree: the later run's log replaces the one that named the first undo file, and the first run's
// journal names its folder instead.  Each undo file restores on its own, in reverse order or
// not; a file both runs changed is not given back to the first run's original while the later
// run's conversion of it stands (the refusal names the later run's undo file), unless forced,
// which saves that conversion beside it.
TEST_F(RestoreRun, KindByKindWithBackupsElsewhereEachRunRestoresOnItsOwn) {
  constexpr std::string_view kBoth =
      "unit Both;\r\ninterface\r\nuses Forms, DBTables, ADODB;\r\n"
      "type TBoth = class(TForm) Q: TQuery; A: TADOQuery; end;\r\nimplementation\r\nend.\r\n";
  constexpr std::string_view kAdo =
      "unit Ado;\r\ninterface\r\nuses Forms, ADODB;\r\ntype TAdo = class(TForm) A: TADOQuery; end;\r\n"
      "implementation\r\nend.\r\n";
  const std::unique_ptr<TComponentReplacer> ado = test::MakeKindReplacer(skADO, options);
  const std::filesystem::path first = Root() / "elsewhere" / "A", second = Root() / "elsewhere" / "B";
  const std::string undoA = (first / "RExpert.reu").string(), undoB = (second / "RExpert.reu").string();
  auto convertBoth = [&] {
    std::filesystem::remove_all(App());
    std::filesystem::remove_all(Root() / "elsewhere");
    Write("Main.pas", test::kMainPas);
    Write("Both.pas", kBoth);
    Write("Ado.pas", kAdo);
    options.BackupDir = first.string();
    ASSERT_TRUE(bde->PerformReplace());
    options.BackupDir = second.string();
    ASSERT_TRUE(ado->PerformReplace());
    // The later run's log names the first run's undo file as an earlier run's.
    const std::string log = ReadFile(App() / "Wiz_Log.txt");
    ASSERT_NE(log.find("Backup file: " + undoB + "\r\n"), std::string::npos) << log;
    ASSERT_NE(log.find("Earlier run's backup file: " + undoA + "\r\n"), std::string::npos) << log;
  };
  const std::map<std::string, std::string> original{
      {"Ado.pas", std::string(kAdo)}, {"Both.pas", std::string(kBoth)}, {"Main.pas", std::string(test::kMainPas)}};

  // In reverse order: every file as it was.
  convertBoth();
  ASSERT_TRUE(bde->PerformRestore(undoB)) << ::testing::PrintToString(bde->RestoreProblems());
  ASSERT_TRUE(bde->PerformRestore(undoA)) << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Tree(App()), original);

  // The first run's alone: the file the later run changed too is named, and nothing is written.
  convertBoth();
  const std::map<std::string, std::string> converted = Tree(App());
  EXPECT_FALSE(bde->PerformRestore(undoA));
  EXPECT_EQ(bde->RestoreProblems(),
            std::vector<std::string>{AppFile("Both.pas") + ": converted since by the run of " + undoB +
                                     ": restore that first; restore --force saves it as Both.pas.~edited and "
                                     "restores it"});
  EXPECT_EQ(Tree(App()), converted);
  options.Force = true;
  ASSERT_TRUE(bde->PerformRestore(undoA)) << ::testing::PrintToString(bde->RestoreProblems());
  EXPECT_EQ(Read("Main.pas"), test::kMainPas);
  EXPECT_EQ(Read("Both.pas"), kBoth);
  EXPECT_EQ(Read("Both.pas.~edited"), converted.at("Both.pas"));
  EXPECT_EQ(Read("Ado.pas"), converted.at("Ado.pas"));  // the later run's own file stays converted
  options.Force = false;

  // The journal names a folder, but no log of this user's runs is there: not a root.
  convertBoth();
  std::filesystem::remove(App() / "Wiz_Log.txt");
  EXPECT_FALSE(bde->PerformRestore(undoA));
  EXPECT_EQ(bde->RestoreProblems().size(), 2u);
  for (const std::string& problem : bde->RestoreProblems())
    EXPECT_NE(problem.find("lies outside"), std::string::npos) << problem;
  EXPECT_EQ(Tree(App()), converted);
}

// A journal names the folder of the run only where that folder's log names the undo file: a log
// of other runs there does not make a journal that came with an undo file a key to the folder.
// And it vouches only for the files it lists and that are there: an entry it does not list, or
// lists with another backup, and a file gone since are refused and nothing is written.
TEST_F(RestoreRun, ARootByTheJournalRestoresOnlyTheFilesTheJournalLists) {
  const std::filesystem::path backups = Root() / "elsewhere" / "A";
  options.BackupDir = backups.string();
  Write("Main.pas", test::kMainPas);
  Write("Other.pas", "converted Other");
  ASSERT_TRUE(bde->PerformReplace());
  const std::string undo = (backups / "RExpert.reu").string();
  Write("Wiz_Log.txt", "the log of other runs\r\nBackup file: /elsewhere/RExpert.reu\r\n");
  EXPECT_FALSE(bde->PerformRestore(undo));
  ASSERT_FALSE(bde->RestoreProblems().empty());
  EXPECT_NE(bde->RestoreProblems()[0].find("lies outside"), std::string::npos) << bde->RestoreProblems()[0];
  EXPECT_EQ(Read("Main.pas"), test::kMainPasConverted);
  // The backup folder moved since: the log names the undo file where it was, and the root comes
  // from the journal.
  Write("Wiz_Log.txt", "the log of a later run\r\nEarlier run's backup file: " + undo + "\r\n");
  const std::filesystem::path moved = Root() / "elsewhere" / "A2";
  std::filesystem::rename(backups, moved);
  const std::string undoNow = (moved / "RExpert.reu").string();
  WriteFile(moved / "Other.~pas", "original Other");
  WriteFile(undoNow, ReadFile(undoNow) + AppFile("Other.pas") + "=" + (backups / "Other.~pas").string() + "\r\n");
  EXPECT_FALSE(bde->PerformRestore(undoNow));
  ASSERT_EQ(bde->RestoreProblems().size(), 1u);
  EXPECT_EQ(bde->RestoreProblems()[0], AppFile("Other.pas") + ": the run journal that names the folder " +
                                           App().string() + " does not list it with its backup");
  EXPECT_EQ(Read("Main.pas"), test::kMainPasConverted);
  EXPECT_EQ(Read("Other.pas"), "converted Other");
  WriteFile(undoNow, AppFile("Main.pas") + "=" + (backups / "Main.~pas").string() + "\r\n");
  std::filesystem::remove(App() / "Main.pas");
  EXPECT_FALSE(bde->PerformRestore(undoNow));
  ASSERT_EQ(bde->RestoreProblems().size(), 1u);
  EXPECT_TRUE(bde->RestoreProblems()[0].starts_with(AppFile("Main.pas") + ": missing")) << bde->RestoreProblems()[0];
  EXPECT_FALSE(std::filesystem::exists(App() / "Main.pas"));
}

// A backup folder deeper in the tree than the folder that holds it (app/backups/A): the journal's
// root is that folder, found where the tree now is when it was moved since.
TEST_F(RestoreRun, ABackupFolderDeeperInTheTreeRestoresByItsJournalWhereverTheTreeIs) {
  namespace fs = std::filesystem;
  options.BackupDir = (App() / "backups" / "A").string();
  for (const fs::path& app : {App(), Root() / "moved" / "app"}) {
    SCOPED_TRACE(app.string());
    fs::remove_all(Root() / "moved");
    fs::remove_all(App());
    Write("Main.pas", test::kMainPas);
    ASSERT_TRUE(bde->PerformReplace());
    Write("Wiz_Log.txt",
          "the log of a later run\r\nEarlier run's backup file: " + AppFile("backups/A/RExpert.reu") + "\r\n");
    if (app != App()) {
      fs::create_directories(app.parent_path());
      fs::rename(App(), app);
    }
    ASSERT_TRUE(bde->PerformRestore((app / "backups" / "A" / "RExpert.reu").string()))
        << ::testing::PrintToString(bde->RestoreProblems());
    EXPECT_EQ(ReadFile(app / "Main.pas"), test::kMainPas);
  }
}

}  // namespace
}  // namespace vex

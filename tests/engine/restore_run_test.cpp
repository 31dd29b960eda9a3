#include "run_fixture.h"

#include "engine/run_journal.h"
#include "support/errors.h"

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
  const std::string upper = App().string() + "/A.PAS";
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
  EXPECT_TRUE(bde->PerformRestore(Undo(App().string() + "/\xE9t\xE9.pas=" + backup + "\r\n")));
  EXPECT_EQ(Read(name), "original");
}

}  // namespace
}  // namespace vex

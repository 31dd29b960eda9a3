// What the wizard keeps between runs (position, histories, mode, last undo file, the AnyDAC
// file lists) and the source kind list with its AnyDAC fields.
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <QAbstractItemView>
#include <QGuiApplication>
#include <QScreen>
#include <functional>

#include "support/string_utils.h"
#include "wizard_test_util.h"

namespace vex::test {
namespace {

using TKind = TDialogRecord::TKind;

class WizardSettings : public WizardTest {
 protected:
  // Runs a folder replace to the end with the folder typed as given, after `onFirstPage`.
  void FolderRun(const QString& folder, const std::function<void(TVexWizardForm&)>& onFirstPage = {}) {
    TVexWizardForm& f = NewForm();
    if (onFirstPage) onFirstPage(f);
    Next();
    Next();
    Type(f.cbDirectory, folder);
    Next();
    Next();
    FinishAndSave();
  }
  void Store(const char* ident, const std::string& value) {
    TSettingsStore(StoreFile()).WriteString(kSection, ident, value);
  }
};

TEST_F(WizardSettings, FirstUseStartsAtTheDesignDefaults) {
  TVexWizardForm& f = NewForm();
  EXPECT_TRUE(f.rbModeReplace->isChecked());
  EXPECT_EQ(f.cbDirectory->count(), 0);
  EXPECT_EQ(f.cbBackupDir->count(), 0);
  EXPECT_EQ(f.edUndoFile->text(), "");
  EXPECT_EQ(f.size(), QSize(468, 324));
  EXPECT_EQ(f.imgPicture->Picture().deviceIndependentSize(), QSizeF(120, 260));
}

TEST_F(WizardSettings, FolderHistoryKeepsTenEntriesNewestFirstIgnoringCase) {
  std::string history;
  for (int i = 9; i >= 0; --i) history += Folder("d" + std::to_string(i)) + "\r\n";
  Store("DirHistory", history);

  // Already listed in another letter case: the history stays as it was.
  const std::string d5 = (Temp.path() / "d5").string();
  QString upper = QString::fromStdString(d5);
  upper.replace(QStringLiteral("/d5"), QStringLiteral("/D5"));
  Folder("D5");
  FolderRun(upper);
  EXPECT_EQ(Stored("DirHistory"), history);

  // An eleventh folder goes on top and pushes the oldest out.
  const std::string fresh = Folder("fresh");
  FolderRun(QString::fromStdString(fresh));
  const std::vector<std::string> lines = SplitLines(Stored("DirHistory"));
  ASSERT_EQ(lines.size(), 10u);
  EXPECT_EQ(lines.front(), fresh);
  EXPECT_EQ(lines[1], (Temp.path() / "d9").string());
  EXPECT_EQ(lines.back(), (Temp.path() / "d1").string());

  // The list comes back in the next dialog, and picking from it fills the box.
  TVexWizardForm& f = NewForm();
  EXPECT_EQ(f.cbDirectory->count(), 10);
  EXPECT_EQ(f.cbDirectory->itemText(0).toStdString(), fresh);
  Next();
  Next();
  Type(f.cbDirectory, QString());
  EXPECT_FALSE(f.btNext->isEnabled());
  f.cbDirectory->showPopup();
  QAbstractItemView* list = f.cbDirectory->view();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                    list->visualRect(list->model()->index(1, 0)).center());
  Settle();
  EXPECT_EQ(f.cbDirectory->currentText().toStdString(), (Temp.path() / "d9").string());
  EXPECT_TRUE(f.btNext->isEnabled());
}

TEST_F(WizardSettings, PositionIsRestoredWhenItIsOnAScreen) {
  TSettingsStore(StoreFile()).WriteInteger(kSection, "Left", 40);
  TSettingsStore(StoreFile()).WriteInteger(kSection, "Top", 30);
  EXPECT_EQ(NewForm().pos(), QPoint(40, 30));
  // A position on a screen that is no longer there keeps the dialog centred.
  TSettingsStore(StoreFile()).WriteInteger(kSection, "Left", 90000);
  const QPoint centred = QGuiApplication::primaryScreen()->availableGeometry().center() -
                         QPoint(468 / 2, 324 / 2);
  EXPECT_EQ(NewForm().pos(), centred);
  FolderRun(QString::fromStdString(Folder("x")));
  EXPECT_EQ(Stored("Left"), std::to_string(centred.x()));
}

TEST_F(WizardSettings, LastUndoNamesTheUndoFileOfTheLastRunWithBackups) {
  const std::string dir = Folder("app");
  FolderRun(QString::fromStdString(dir));
  EXPECT_EQ(Stored("LastUndo"), dir + "/RBackup/RExpert.reu");
  TVexWizardForm& f = NewForm();
  EXPECT_EQ(f.edUndoFile->text().toStdString(), dir + "/RBackup/RExpert.reu");

  // A restore that never visited the replace pages: the empty backup box names the target
  // folder itself, not the undo file that was restored.
  WriteFile(dir + "/RBackup/RExpert.reu", "");
  Click(f.rbModeRestore);
  Next();
  Next();
  FinishAndSave();
  EXPECT_EQ(Options.Directory, dir);
  EXPECT_EQ(Stored("LastUndo"), dir + "/RExpert.reu");
}

TEST_F(WizardSettings, TheKindOfTheLastReplaceComesBackAlsoAfterARestore) {
  EXPECT_EQ(NewForm().cbReplaceComponents->currentText(), "BDE") << "first use";
  FolderRun(QString::fromStdString(Folder("app")), [](TVexWizardForm& f) {
    QTest::keyClick(f.cbReplaceComponents, Qt::Key_End);
    Settle();
  });
  EXPECT_EQ(Stored("LastKind"), "AnyDAC");

  TVexWizardForm& f = NewForm();
  EXPECT_EQ(f.cbReplaceComponents->currentText(), "AnyDAC");
  EXPECT_EQ(f.rbModeReplace->text(), "Replace AnyDAC components");
  EXPECT_EQ(f.GetWizardMode(), 9);
  // A restore run leaves the kind alone...
  const std::string undo = Folder("bak") + "/RExpert.reu";
  WriteFile(undo, "");
  Click(f.rbModeRestore);
  Next();
  Type(f.edUndoFile, QString::fromStdString(undo));
  Next();
  FinishAndSave();
  EXPECT_EQ(Stored("LastKind"), "AnyDAC");
  // ...and the next dialog, which starts in restore mode, brings it back with Replace.
  TVexWizardForm& again = NewForm();
  EXPECT_TRUE(again.rbModeRestore->isChecked());
  EXPECT_EQ(again.cbReplaceComponents->currentIndex(), -1);
  Click(again.rbModeReplace);
  EXPECT_EQ(again.cbReplaceComponents->currentText(), "AnyDAC");
  EXPECT_EQ(again.rbModeReplace->text(), "Replace AnyDAC components");

  // A value that names no kind counts as none.
  Store("LastKind", "Paradox");
  Store("ReplaceMode", "1");
  EXPECT_EQ(NewForm().cbReplaceComponents->currentText(), "BDE");
}

TEST_F(WizardSettings, PickingAKindWhileRestoreIsSelectedSelectsReplace) {
  TVexWizardForm& f = NewForm();
  Click(f.rbModeRestore);
  EXPECT_EQ(f.windowTitle(), "Vexabase Migration Wizard - Step 1 of 3");
  QTest::keyClick(f.cbReplaceComponents, Qt::Key_Down);
  Settle();
  EXPECT_EQ(f.cbReplaceComponents->currentText(), "BDE");
  EXPECT_TRUE(f.rbModeReplace->isChecked());
  EXPECT_EQ(f.windowTitle(), "Vexabase Migration Wizard - Step 1 of 5");
  Next();
  EXPECT_EQ(Page(f), "Step2ReplaceSheet");
  EXPECT_EQ(f.GetWizardMode(), 0);
  // And back: Restore empties the list again and the mode follows.
  Click(f.btBack);
  Click(f.rbModeRestore);
  EXPECT_EQ(f.GetWizardMode(), RestoreWizardMode);
  Click(f.rbModeReplace);
  EXPECT_EQ(f.cbReplaceComponents->currentText(), "BDE");
}

class AnyDACFields : public WizardSettings {
 protected:
  // A folder run with AnyDAC chosen, stopped on the destination page.
  TVexWizardForm& ToDestination() {
    TVexWizardForm& f = NewForm();
    QTest::keyClick(f.cbReplaceComponents, Qt::Key_End);
    Settle();
    Next();
    return f;
  }
};

TEST_F(AnyDACFields, ShownOnlyForAnyDACAndBrowsedWithTheIniFilter) {
  TVexWizardForm& f = ToDestination();
  EXPECT_EQ(Page(f), "Step2ReplaceSheet");
  for (QWidget* w : std::initializer_list<QWidget*>{
           f.lbConnectionDefFileName, f.cbConnectionDefFileName, f.btConnectionDefFileName,
           f.lbDriverConfigFileName, f.cbDriverConfigFileName, f.btDriverConfigFileName})
    EXPECT_TRUE(w->isVisible()) << w->objectName().toStdString();
  EXPECT_EQ(f.lbConnectionDefFileName->text(), "Connection Definition File Name: ");

  Dialogs.QueueOpenFile("/cfg/ADConnectionDefs.ini");
  Click(f.btConnectionDefFileName);
  Dialogs.QueueOpenFile(std::nullopt);
  Click(f.btDriverConfigFileName);
  EXPECT_EQ(f.cbConnectionDefFileName->currentText(), "/cfg/ADConnectionDefs.ini");
  EXPECT_EQ(f.cbDriverConfigFileName->currentText(), "") << "cancel leaves the box alone";
  for (const TDialogRecord& r : Dialogs.RecordsOf(TKind::OpenFile)) EXPECT_EQ(r.Text, "(*.ini)|*.ini");
  EXPECT_EQ(f.OpenDialog.Filter, "Undo files (*.reu)|*.reu|All files (*.*)|*.*");

  // Back on the first page with another kind, the fields go away.
  Click(f.btBack);
  QTest::keyClick(f.cbReplaceComponents, Qt::Key_Home);
  Next();
  EXPECT_FALSE(f.cbConnectionDefFileName->isVisible());
  EXPECT_EQ(f.GetConnectionDefFileName(), "") << "hidden text is not used";
}

TEST_F(AnyDACFields, SummaryAndOptionsCarryTheGivenFiles) {
  const std::string dir = Folder("app");
  struct TCase {
    const char* ConnectionDefs;
    const char* DriverConf;
    const char* Lines;  // appended to the summary
  };
  const TCase cases[] = {
      {"/c/defs.ini", "/c/drv.ini",
       "Connection Definition File:\n\n/c/defs.ini\n\rDriver configuration  File:\n\n/c/drv.ini\n\r"},
      {"", "/c/drv.ini", "Driver configuration  File:\n\n/c/drv.ini\n\r"},
      {"", "", ""},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.DriverConf);
    TVexWizardForm& f = ToDestination();
    Click(f.rbDestFolder);
    Type(f.cbConnectionDefFileName, QString::fromLatin1(c.ConnectionDefs));
    Type(f.cbDriverConfigFileName, QString::fromLatin1(c.DriverConf));
    Next();
    Type(f.cbDirectory, QString::fromStdString(dir));
    Next();
    Next();
    const std::string base = std::string("Mode: Replace ") + kSourceName +
                             " components\n\nSource kind: AnyDAC\n\nScan destination: Folder \"" + dir +
                             "\"\n\nBackup dir: \"" + dir + "/RBackup\"\n\nWrite log file\n\n";
    EXPECT_EQ(f.lSummary->text().toStdString(), base + c.Lines);
    FinishAndSave();
    EXPECT_EQ(Options.ConnectionDefFileName, c.ConnectionDefs);
    EXPECT_EQ(Options.DriverConfFileName, c.DriverConf);
  }
  // The used files are offered again, and the next dialog starts with the last ones.
  EXPECT_EQ(Stored("DriverConfFileName"), "/c/drv.ini\r\n");
  EXPECT_EQ(Stored("ConnectionDefFileName"), "/c/defs.ini\r\n");
  Options.DriverConfFileName = "/c/drv.ini";
  TVexWizardForm& f = NewForm();
  EXPECT_EQ(Items(f.cbDriverConfigFileName), QStringList({"/c/drv.ini"}));
  EXPECT_EQ(f.cbDriverConfigFileName->currentText(), "/c/drv.ini");
}

TEST_F(AnyDACFields, OtherKindsHandOnNoFiles) {
  const std::string dir = Folder("app");
  TVexWizardForm& f = ToDestination();
  Type(f.cbConnectionDefFileName, QStringLiteral("/c/defs.ini"));
  Click(f.btBack);
  QTest::keyClick(f.cbReplaceComponents, Qt::Key_Up);  // Ulvara
  Next();
  Click(f.rbDestFolder);
  Next();
  Type(f.cbDirectory, QString::fromStdString(dir));
  Next();
  Next();
  EXPECT_EQ(f.lSummary->text().indexOf(QStringLiteral("Connection")), -1);
  FinishAndSave();
  EXPECT_EQ(f.GetWizardMode(), 8);
  EXPECT_EQ(Options.ConnectionDefFileName, "");
}

}  // namespace
}  // namespace vex::test

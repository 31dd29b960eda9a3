// The wizard's pages driven through their real widgets: the replace flows (project, folder),
// the restore flow, the checks with their messages, Back from every page.
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "wizard_test_util.h"

namespace vex::test {
namespace {

using TKind = TDialogRecord::TKind;

// The fixture keeps one current dialog in Form. RestoreWalksThreePagesFromTheUndoFile opens a
// second dialog and then expects Step 1 of 3 again, so Caption reads the newest form, not the one
// an older reference such as f names.
class WizardFlow : public WizardTest {
 protected:
  std::string Caption() const { return Form->windowTitle().toStdString(); }
};

// Starts from options with leftovers of an earlier run and checks after Finish that they were
// overwritten: Old.pas is gone from ModuleList and SkipMissing is false again.
TEST_F(WizardFlow, ProjectReplaceWalksFivePagesAndFillsTheOptions) {
  const std::string dir = Folder("proj");
  // Five entries, two of them units: the .dpr, the .dfm and the empty name must drop out, Main.PAS
  // must stay although its extension is in capitals, and sub/Main.PAS must lose its folder in the
  // list.
  SetOpenProject(dir + "/App.dpr", {dir + "/Unit1.pas", dir + "/sub/Main.PAS", dir + "/App.dpr",
                                    dir + "/Main.dfm", ""});
  Options.ModuleList = "Old.pas\r\n";
  Options.SkipMissing = true;  // of an earlier run
  TVexWizardForm& f = NewForm();

  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 1 of 5");
  EXPECT_EQ(f.rbModeReplace->text(), "Replace BDE components");
  EXPECT_EQ(f.cbReplaceComponents->currentText(), "BDE");
  EXPECT_FALSE(f.btBack->isEnabled());
  EXPECT_FALSE(f.btFinish->isEnabled());

  Next();
  EXPECT_EQ(Page(f), "Step2ReplaceSheet");
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 2 of 5");
  EXPECT_TRUE(f.rbDestProject->isEnabled());
  EXPECT_TRUE(f.rbDestProject->isChecked());
  EXPECT_FALSE(f.cbConnectionDefFileName->isVisible());

  Next();
  EXPECT_EQ(Page(f), "Step3ProjSheet");
  // Only .pas units are listed, under their file names, all ticked.
  EXPECT_EQ(CheckedUnits(f.lbModules), QStringList({"Unit1.pas", "Main.PAS"}));
  EXPECT_EQ(f.lbModules->count(), 2);

  // With no tick left, Next has to stay on the page, show one message and put the focus back on
  // the list, so that the user can tick a unit at once.
  Click(f.btDeselect);
  Next();
  EXPECT_EQ(Page(f), "Step3ProjSheet");
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 3 of 5");
  ASSERT_EQ(Dialogs.MessageTexts(), std::vector<std::string>{"At least one unit should be selected."});
  EXPECT_EQ(Dialogs.Records().back().Type, TMsgDlgType::mtInformation);
  EXPECT_EQ(Dialogs.Records().back().Buttons, mbOK);
  EXPECT_TRUE(f.lbModules->hasFocus());

  Click(f.btSelect);
  // Select All ticked both units, so this toggle unticks entry 1, Main.PAS, and leaves Unit1.pas
  // for the run.
  ToggleUnit(f.lbModules, 1);
  EXPECT_EQ(CheckedUnits(f.lbModules), QStringList({"Unit1.pas"}));
  Next();
  EXPECT_EQ(Page(f), "Step4Sheet");
  EXPECT_EQ(f.cbBackupDir->currentText().toStdString(), dir + "/RBackup");

  // Back to the units and forward again: the ticks are kept, the list is not refilled.
  Back();
  EXPECT_EQ(CheckedUnits(f.lbModules), QStringList({"Unit1.pas"}));
  EXPECT_EQ(f.lbModules->count(), 2);
  Next();
  Click(f.chViewLog);
  Next();
  EXPECT_EQ(Page(f), "FinalStepSheet");
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 5 of 5");
  EXPECT_FALSE(f.btNext->isEnabled());
  EXPECT_TRUE(f.btFinish->isEnabled());
  // Each part of the summary ends with a blank line except the unit list, which puts one name on a
  // line and ends with a single break. The whole text is compared, so a new or reordered part
  // fails here.
  EXPECT_EQ(f.lSummary->text().toStdString(),
            std::string("Mode: Replace ") + kSourceName + " components\n\n" + "Source kind: BDE\n\n" +
                "Scan destination: Current open project\n\n" + "Backup dir: \"" + dir + "/RBackup\"\n\n" +
                "Write log file\n\n" + "View log afer replace\n\n" + "Units list:\nUnit1.pas\n");

  FinishAndSave();
  EXPECT_EQ(f.GetWizardMode(), 0);
  EXPECT_EQ(Options.Dest, sdProject);
  EXPECT_EQ(Options.ModuleList, "Unit1.pas\r\n");
  EXPECT_FALSE(Options.SkipMissing) << "every unit listed is on disk";
  EXPECT_EQ(Options.BackupDir, dir + "/RBackup");
  EXPECT_TRUE(Options.MakeBackup);
  EXPECT_TRUE(Options.WriteLog);
  EXPECT_TRUE(Options.ViewLog);
  EXPECT_EQ(Options.ConnectionDefFileName, "");
  EXPECT_EQ(f.lbModules->count(), 0) << "closing empties the unit list";
  // The undo path is the backup folder plus /RExpert.reu; a later dialog puts it into edUndoFile.
  // A history entry ends with a line break, even when it is the only one.
  EXPECT_EQ(Stored("LastUndo"), dir + "/RBackup/RExpert.reu");
  EXPECT_EQ(Stored("BackDirHistory"), dir + "/RBackup\r\n");
}

// A unit that the project names but that is not on disk is marked in the list and cannot be
// ticked; Finish hands it to the run with the ticked ones, to be skipped and reported.
TEST_F(WizardFlow, AMissingUnitIsMarkedAndLeftOutInsteadOfStoppingTheRun) {
  const std::string dir = Folder("proj");
  // The units of the second list are on disk, the one in the third is not. Gone.pas comes last in
  // the list box, hence index 2 below.
  SetOpenProject(dir + "/App.dpr", {dir + "/Unit1.pas", dir + "/Main.pas"}, {dir + "/Gone.pas"});
  TVexWizardForm& f = NewForm();
  Next();
  Next();
  ASSERT_EQ(Page(f), "Step3ProjSheet");
  ASSERT_EQ(f.lbModules->count(), 3);
  // The list owns this item. Finish empties the list, so the pointer must not be used after
  // FinishAndSave.
  const QListWidgetItem* gone = f.lbModules->item(2);
  EXPECT_EQ(gone->text(), "Gone.pas (not found)");
  EXPECT_EQ(gone->toolTip().toStdString(),
            dir + "/Gone.pas is not on disk: the run leaves it out and its report lists it.");
  EXPECT_FALSE(gone->flags() & (Qt::ItemIsEnabled | Qt::ItemIsUserCheckable)) << "shown greyed, no tick";
  EXPECT_EQ(CheckedUnits(f.lbModules), QStringList({"Unit1.pas", "Main.pas"}));
  // Neither Select All nor the space bar ticks it, and it does not count as a selected unit.
  Click(f.btSelect);
  ToggleUnit(f.lbModules, 2);
  EXPECT_EQ(gone->checkState(), Qt::Unchecked);
  Click(f.btDeselect);
  Next();
  EXPECT_EQ(Page(f), "Step3ProjSheet");
  EXPECT_EQ(Dialogs.MessageTexts(), std::vector<std::string>{"At least one unit should be selected."});

  ToggleUnit(f.lbModules, 1);
  Next();
  Next();
  EXPECT_TRUE(f.lSummary->text().endsWith("Units list:\nMain.pas\n\nNot found, left out:\nGone.pas\n"))
      << f.lSummary->text().toStdString();
  FinishAndSave();
  // Ticked units come first, missing ones after them: Main.pas, then Gone.pas. Unit1.pas exists
  // but has no tick, so it is in neither group. SkipMissing tells the run that the list holds a
  // unit that is not there.
  EXPECT_EQ(Options.ModuleList, "Main.pas\r\nGone.pas\r\n");
  EXPECT_TRUE(Options.SkipMissing);
}

TEST_F(WizardFlow, FolderReplaceChecksTheFolderAndSummarisesOnlyWhatIsOn) {
  const std::string dir = Folder("app");
  Options.Dest = sdProject;  // no project is open: the folder is chosen whatever was saved
  // The backup box starts ticked, so the single click on chMakeBackup below turns it off.
  Options.MakeBackup = true;
  TVexWizardForm& f = NewForm();
  Next();
  EXPECT_FALSE(f.rbDestProject->isEnabled());
  EXPECT_TRUE(f.rbDestFolder->isChecked());
  Next();
  EXPECT_EQ(Page(f), "Step3DirSheet");
  EXPECT_FALSE(f.btNext->isEnabled()) << "an empty folder box cannot be passed";

  Type(f.cbDirectory, QString::fromStdString(dir + "/missing"));
  // This text enables Next although the folder does not exist: that check waits until Next is
  // pressed.
  EXPECT_TRUE(f.btNext->isEnabled());
  Next();
  EXPECT_EQ(Page(f), "Step3DirSheet");
  ASSERT_EQ(Dialogs.MessageTexts(),
            std::vector<std::string>{"Target directory \"" + dir + "/missing\" does not exist."});
  EXPECT_EQ(Dialogs.Records().back().Title, kSection);
  EXPECT_TRUE(f.cbDirectory->lineEdit()->hasFocus());

  Type(f.cbDirectory, QString::fromStdString(dir));
  Click(f.chSubDirs);
  Next();
  EXPECT_EQ(Page(f), "Step4Sheet");
  EXPECT_EQ(f.cbBackupDir->currentText().toStdString(), dir + "/RBackup");
  Click(f.chMakeBackup);
  EXPECT_FALSE(f.cbBackupDir->isEnabled());
  EXPECT_FALSE(f.btBrowseBackFolder->isEnabled());
  EXPECT_FALSE(f.lBackupFolder->isEnabled());
  // The order matters: View log is ticked while its box is still enabled, then switching off the
  // log disables it. Clicked the other way round, the disabled box would ignore the mouse and
  // ViewLog would not end up true.
  Click(f.chViewLog);
  Click(f.chWriteLog);
  EXPECT_FALSE(f.chViewLog->isEnabled());
  EXPECT_FALSE(f.lblLogNote->isEnabled());
  Next();
  // Backup and both log parts are off, so the text stops after the scan destination. The View log
  // line is missing although that box is still ticked, because the box is disabled.
  EXPECT_EQ(f.lSummary->text().toStdString(), std::string("Mode: Replace ") + kSourceName +
                                                  " components\n\nSource kind: BDE\n\n"
                                                  "Scan destination: Folder \"" +
                                                  dir + "\"\n\n");
  FinishAndSave();
  EXPECT_EQ(Options.Dest, sdDirectory);
  EXPECT_EQ(Options.Directory, dir);
  EXPECT_TRUE(Options.IncludeSubDirs);
  EXPECT_FALSE(Options.MakeBackup);
  EXPECT_EQ(Options.BackupDir, dir + "/RBackup") << "copied even when no backup is made";
  EXPECT_FALSE(Options.WriteLog);
  EXPECT_TRUE(Options.ViewLog) << "the disabled check box still hands on its state";
  EXPECT_EQ(Stored("LastUndo"), "");
  // Only the accepted folder enters the history; the refused dir/missing typed before it does not.
  EXPECT_EQ(Stored("DirHistory"), dir + "\r\n");
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

TEST_F(WizardFlow, RestoreWalksThreePagesFromTheUndoFile) {
  const std::string dir = Folder("bak");
  WriteFile(dir + "/RExpert.reu", "");
  TVexWizardForm& f = NewForm();
  Click(f.rbModeRestore);
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 1 of 3");
  EXPECT_EQ(f.cbReplaceComponents->currentIndex(), -1);
  // With index -1 there is no kind name to put in: Replace, a blank, nothing, a blank, components
  // leaves two blanks side by side.
  EXPECT_EQ(f.rbModeReplace->text(), "Replace  components");
  Next();
  EXPECT_EQ(Page(f), "Step2RestoreSheet");
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 2 of 3");
  EXPECT_FALSE(f.btNext->isEnabled());

  Type(f.edUndoFile, QString::fromStdString(dir + "/Gone.reu"));
  // The answer has to be queued before the click, because the dialog asks for it while the click
  // is being handled.
  Dialogs.QueueOpenFile(dir + "/RExpert.reu");
  Click(f.btRestoreBrowse);
  const TDialogRecord browse = Dialogs.RecordsOf(TKind::OpenFile).at(0);
  EXPECT_EQ(browse.Text, "Undo files (*.reu)|*.reu|All files (*.*)|*.*");
  EXPECT_EQ(browse.Extra, dir + "/") << "starts in the folder of the typed file";
  EXPECT_EQ(f.edUndoFile->text().toStdString(), dir + "/RExpert.reu");

  Dialogs.QueueOpenFile(std::nullopt);
  Click(f.btRestoreBrowse);
  EXPECT_EQ(f.edUndoFile->text().toStdString(), dir + "/RExpert.reu") << "cancel keeps the text";

  Type(f.edUndoFile, QString::fromStdString(dir + "/Gone.reu"));
  Next();
  EXPECT_EQ(Page(f), "Step2RestoreSheet");
  // Two file dialogs are on record by now, yet one text is expected: MessageTexts lists messages
  // only.
  ASSERT_EQ(Dialogs.MessageTexts(),
            std::vector<std::string>{"Undo file \"" + dir + "/Gone.reu\" does not exist."});
  EXPECT_EQ(Dialogs.Records().back().Title, kSection);
  EXPECT_TRUE(f.edUndoFile->hasFocus());

  Type(f.edUndoFile, QString::fromStdString(dir + "/RExpert.reu"));
  Next();
  EXPECT_EQ(Page(f), "FinalStepSheet");
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 3 of 3");
  EXPECT_EQ(f.lSummary->text().toStdString(),
            "Mode: Restore original files from backup\n\nUndo file: \"" + dir +
                "/RExpert.reu\"\n\n");
  FinishAndSave();
  EXPECT_EQ(f.GetWizardMode(), RestoreWizardMode);
  EXPECT_EQ(Options.ConnectionDefFileName, "");
  EXPECT_EQ(Options.DriverConfFileName, "");
  EXPECT_EQ(Stored("ReplaceMode"), "0");

  // The next dialog starts in restore mode with nothing chosen in the kind list.
  TVexWizardForm& again = NewForm();
  EXPECT_TRUE(again.rbModeRestore->isChecked());
  EXPECT_EQ(again.cbReplaceComponents->currentIndex(), -1);
  EXPECT_EQ(Caption(), "Vexabase Migration Wizard - Step 1 of 3");
}

TEST_F(WizardFlow, BackReturnsFromEveryPageToItsPredecessor) {
  const std::string dir = Folder("p");
  WriteFile(dir + "/RExpert.reu", "");
  SetOpenProject(dir + "/App.dpr", {dir + "/Unit1.pas"});
  struct TWalk {
    const char* Name;
    std::vector<QString> Pages;  // in order; Back from each returns to the one before
  };
  const TWalk walks[] = {
      {"project", {"Step1Sheet", "Step2ReplaceSheet", "Step3ProjSheet", "Step4Sheet", "FinalStepSheet"}},
      {"folder", {"Step1Sheet", "Step2ReplaceSheet", "Step3DirSheet", "Step4Sheet", "FinalStepSheet"}},
      {"restore", {"Step1Sheet", "Step2RestoreSheet", "FinalStepSheet"}},
  };
  for (const TWalk& walk : walks) {
    SCOPED_TRACE(walk.Name);
    TVexWizardForm& f = NewForm();
    // Pages[0] is where a new dialog stands, so the i-th Next must reach Pages[i].
    for (size_t i = 1; i < walk.Pages.size(); ++i) {
      // What a user fills in on the page before pressing Next.
      const QString page = Page(f);
      // The second page tells the restore walk from the two replace walks. Pages[2] below is in
      // range because the shortest walk has three pages.
      const bool restore = walk.Pages[1] == "Step2RestoreSheet";
      if (page == "Step1Sheet" && restore) Click(f.rbModeRestore);
      if (page == "Step2RestoreSheet") Type(f.edUndoFile, QString::fromStdString(dir + "/RExpert.reu"));
      if (page == "Step2ReplaceSheet" && walk.Pages[2] == "Step3DirSheet") Click(f.rbDestFolder);
      if (page == "Step3DirSheet") Type(f.cbDirectory, QString::fromStdString(dir));
      Next();
      ASSERT_EQ(Page(f), walk.Pages[i]);
    }
    // Runs backwards with an unsigned index, so the last round is i = 1 and it never steps below
    // zero. CurStep counts from 1: Back from Pages[4] lands on Pages[3], which is step 4.
    for (size_t i = walk.Pages.size() - 1; i > 0; --i) {
      Back();
      EXPECT_EQ(Page(f), walk.Pages[i - 1]);
      EXPECT_EQ(f.CurStep(), static_cast<int>(i));
    }
    EXPECT_FALSE(f.btBack->isEnabled());
  }
}

TEST_F(WizardFlow, BackupFolderFollowsTheTargetUntilTheUserTouchesIt) {
  const std::string a = Folder("a");
  const std::string b = Folder("b");
  TVexWizardForm& f = NewForm();
  Next();
  Next();
  Type(f.cbDirectory, QString::fromStdString(a));
  Next();
  EXPECT_EQ(f.cbBackupDir->currentText().toStdString(), a + "/RBackup");
  Back();
  Type(f.cbDirectory, QString::fromStdString(b));
  Next();
  EXPECT_EQ(f.cbBackupDir->currentText().toStdString(), b + "/RBackup");

  // A bare folder name is taken inside the target folder; a rooted one as it stands.
  Type(f.cbBackupDir, QStringLiteral("Saved"));
  Next();
  // The box still says Saved; the full path is put together for the summary from target b and that
  // name.
  EXPECT_NE(f.lSummary->text().indexOf(QString::fromStdString("Backup dir: \"" + b + "/Saved\"")), -1);
  Back();
  Back();
  Type(f.cbDirectory, QString::fromStdString(a));
  Next();
  EXPECT_EQ(f.cbBackupDir->currentText(), "Saved") << "the user's folder is left alone";

  // A folder picked with the browse button counts like a typed one. It is rooted, so it is used as
  // it is and not placed under target a.
  Dialogs.QueueDirectory(b + "/elsewhere");
  Click(f.btBrowseBackFolder);
  const TDialogRecord picker = Dialogs.RecordsOf(TKind::SelectDirectory).at(0);
  EXPECT_EQ(picker.Title, "Select directory");
  Next();
  FinishAndSave();
  EXPECT_EQ(Options.BackupDir, b + "/elsewhere");
  EXPECT_EQ(Stored("LastUndo"), b + "/elsewhere/RExpert.reu");
}

TEST_F(WizardFlow, CancelLeavesTheOptionsAlone) {
  Options.Directory = "/kept";
  TVexWizardForm& f = NewForm();
  Next();
  Next();
  Type(f.cbDirectory, QStringLiteral("/changed"));
  // Escape goes to the dialog itself, which QDialog turns into a reject; nothing typed so far may
  // reach Options.
  QTest::keyClick(&f, Qt::Key_Escape);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_EQ(Options.Directory, "/kept");
}

}  // namespace
}  // namespace vex::test

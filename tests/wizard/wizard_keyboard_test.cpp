// The wizard driven from the keyboard alone: Enter leaves every page through its default
// button (Return in a path box too), Tab follows each page from top to bottom and then the
// wizard buttons, and every page change puts the focus on the page's first input.
#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <functional>

#include "wizard_test_util.h"

namespace vex::test {
namespace {

// Names the focus widget, or gives a placeholder when the application has no focus. For an
// editable combo box this is the box itself, since its line edit hands the focus on to it, so the
// chains below name cbDirectory and not an inner edit.
QString FocusName() {
  QWidget* w = QApplication::focusWidget();
  return w ? w->objectName() : QStringLiteral("<none>");
}

// The names Tab visits from the focus until it comes back to it.
QStringList TabCycle() {
  QStringList cycle{FocusName()};
  // The limit keeps a focus that circles without the starting control from looping for ever.
  // Controls are told apart by name, and the start is not repeated at the end. ADD_FAILURE is used
  // because FAIL cannot stand in a function that returns a value.
  for (int i = 0; i < 30; ++i) {
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    if (FocusName() == cycle.front()) return cycle;
    cycle << FocusName();
  }
  ADD_FAILURE() << "Tab never came back to " << cycle.front().toStdString();
  return cycle;
}

// Sends Return straight to the given widget, wherever the focus is. A widget that does not use the
// key passes it up to the dialog, which presses its default button.
void PressEnter(QWidget* in) {
  QTest::keyClick(in, Qt::Key_Return);
  Settle();
}

class WizardKeyboard : public WizardTest {
 protected:
  // One page of a walk: where the focus is on arrival, what the user fills in, where Tab goes
  // then, and the control Enter is pressed in to leave the page.
  struct TStep {
    const char* Page;
    const char* FirstInput;
    std::function<void(TVexWizardForm&)> Fill;
    // Starts with the control that gets the focus before tabbing and lists one full round, without
    // the start at its end.
    QStringList TabChain;
    // Must be set, as it is called without a check. The call comes after the Tab round, so it sees
    // the focus as that round leaves it.
    std::function<QWidget*(TVexWizardForm&)> EnterIn;
  };

  void Walk(const std::vector<TStep>& steps) {
    TVexWizardForm& f = NewForm();
    for (const TStep& step : steps) {
      SCOPED_TRACE(step.Page);
      // A failed ASSERT leaves Walk only; the checks after the call in the test still run.
      ASSERT_EQ(Page(f), step.Page);
      EXPECT_EQ(FocusName(), step.FirstInput);
      if (step.Fill) step.Fill(f);
      // Fill may have typed elsewhere; the chain starts where the user is.
      f.findChild<QWidget*>(step.TabChain.front())->setFocus(Qt::TabFocusReason);
      // A full round ends where it began, so the first control of the chain has the focus again
      // when EnterIn is asked.
      EXPECT_EQ(TabCycle(), step.TabChain);
      PressEnter(step.EnterIn(f));
    }
    EXPECT_EQ(f.result(), QDialog::Accepted) << "Enter on the last page is Finish";
    EXPECT_TRUE(Dialogs.Records().empty()) << "no browse dialog, no message";
  }

  static QWidget* Focused(TVexWizardForm&) { return QApplication::focusWidget(); }
};

// btNext is left out because it is disabled on the last page, and Tab skips disabled controls.
const QStringList kFinalChain = {"lSummary", "btFinish", "btBack", "btCancel"};

TEST_F(WizardKeyboard, ProjectReplaceFromTheKeyboard) {
  const std::string dir = Folder("proj");
  SetOpenProject(dir + "/App.dpr", {dir + "/Unit1.pas", dir + "/Main.pas"});
  // A radio group is one Tab stop, its checked button, so rbModeRestore is not in the first chain.
  // btBack and btFinish are disabled on the first page, so they are left out there too.
  Walk({
      {"Step1Sheet", "rbModeReplace", nullptr, {"rbModeReplace", "cbReplaceComponents", "btNext", "btCancel"}, Focused},
      {"Step2ReplaceSheet", "rbDestProject", nullptr, {"rbDestProject", "btNext", "btBack", "btCancel"}, Focused},
      {"Step3ProjSheet",
       "lbModules",
       nullptr,
       {"lbModules", "btSelect", "btDeselect", "btNext", "btBack", "btCancel"},
       Focused},
      {"Step4Sheet",
       "chMakeBackup",
       nullptr,
       {"chMakeBackup", "cbBackupDir", "btBrowseBackFolder", "chWriteLog", "chViewLog", "btNext", "btBack", "btCancel"},
       [](TVexWizardForm& f) { return f.cbBackupDir->lineEdit(); }},
      {"FinalStepSheet", "lSummary", nullptr, kFinalChain, Focused},
  });
  EXPECT_EQ(Options.Dest, sdProject);
  EXPECT_EQ(Options.ModuleList, "Unit1.pas\r\nMain.pas\r\n");
}

TEST_F(WizardKeyboard, AnyDACFolderReplaceFromTheKeyboard) {
  const std::string dir = Folder("app");
  Walk({
      {"Step1Sheet",
       "rbModeReplace",
       [](TVexWizardForm& f) {
         // End picks the last entry of the closed list. A kind added after AnyDAC would break this
         // step and the one in ReturnInEitherAnyDACFileBoxIsNext.
         QTest::keyClick(f.cbReplaceComponents, Qt::Key_End);
         EXPECT_EQ(f.cbReplaceComponents->currentText(), "AnyDAC");
       },
       {"rbModeReplace", "cbReplaceComponents", "btNext", "btCancel"},
       Focused},
      {"Step2ReplaceSheet",
       "rbDestFolder",
       [](TVexWizardForm& f) { Type(f.cbConnectionDefFileName, QStringLiteral("/c/defs.ini")); },
       {"rbDestFolder", "cbConnectionDefFileName", "btConnectionDefFileName", "cbDriverConfigFileName",
        "btDriverConfigFileName", "btNext", "btBack", "btCancel"},
       [](TVexWizardForm& f) { return f.cbConnectionDefFileName->lineEdit(); }},
      {"Step3DirSheet",
       "cbDirectory",
       [&](TVexWizardForm& f) { Type(f.cbDirectory, QString::fromStdString(dir)); },
       {"cbDirectory", "btBrowseFolder", "chSubDirs", "btNext", "btBack", "btCancel"},
       [](TVexWizardForm& f) { return f.cbDirectory->lineEdit(); }},
      {"Step4Sheet",
       "chMakeBackup",
       nullptr,
       {"chMakeBackup", "cbBackupDir", "btBrowseBackFolder", "chWriteLog", "chViewLog", "btNext", "btBack", "btCancel"},
       Focused},
      {"FinalStepSheet", "lSummary", nullptr, kFinalChain, Focused},
  });
  EXPECT_EQ(Options.Directory, dir);
  EXPECT_EQ(Options.ConnectionDefFileName, "/c/defs.ini");
}

TEST_F(WizardKeyboard, RestoreFromTheKeyboard) {
  const std::string undo = Folder("bak") + "/RExpert.reu";
  WriteFile(undo, "");
  // The first page's chain starts at rbModeRestore, so it runs through the buttons and wraps to
  // the top of the page. There rbModeReplace is skipped, being the unchecked button of the group,
  // and cbReplaceComponents comes last.
  Walk({
      {"Step1Sheet",
       "rbModeReplace",
       [](TVexWizardForm& f) {
         QTest::keyClick(f.rbModeReplace, Qt::Key_Down);  // arrows move the check along the group
         EXPECT_TRUE(f.rbModeRestore->isChecked());
       },
       {"rbModeRestore", "btNext", "btCancel", "cbReplaceComponents"},
       Focused},
      {"Step2RestoreSheet",
       "edUndoFile",
       [&](TVexWizardForm& f) { Type(f.edUndoFile, QString::fromStdString(undo)); },
       {"edUndoFile", "btRestoreBrowse", "btNext", "btBack", "btCancel"},
       [](TVexWizardForm& f) { return f.edUndoFile; }},
      {"FinalStepSheet", "lSummary", nullptr, kFinalChain, Focused},
  });
  EXPECT_EQ(Form->GetWizardMode(), RestoreWizardMode);
}

TEST_F(WizardKeyboard, ReturnInEitherAnyDACFileBoxIsNext) {
  TVexWizardForm& f = NewForm();
  QTest::keyClick(f.cbReplaceComponents, Qt::Key_End);
  Next();
  for (QComboBox* box : {f.cbConnectionDefFileName, f.cbDriverConfigFileName}) {
    SCOPED_TRACE(box->objectName().toStdString());
    ASSERT_EQ(Page(f), "Step2ReplaceSheet");
    Type(box, QStringLiteral("/c/file.ini"));
    PressEnter(box->lineEdit());
    EXPECT_EQ(Page(f), "Step3DirSheet");
    Back();
  }
  EXPECT_TRUE(Dialogs.Records().empty()) << "no browse dialog";
}

TEST_F(WizardKeyboard, EnterPressesAFocusedWizardButtonAndNoOtherButton) {
  const std::string undo = Folder("bak") + "/RExpert.reu";
  WriteFile(undo, "");
  TVexWizardForm& f = NewForm();
  // In a QDialog push buttons are autoDefault unless told otherwise, and a focused one then takes
  // Enter. The browse and select buttons must have it off. findChildren reaches the buttons of
  // hidden pages too.
  for (QPushButton* b : f.findChildren<QPushButton*>()) {
    const bool wizardButton = b == f.btBack || b == f.btNext || b == f.btFinish || b == f.btCancel;
    EXPECT_EQ(b->autoDefault(), wizardButton) << b->objectName().toStdString();
  }
  EXPECT_TRUE(f.btNext->isDefault());
  Click(f.rbModeRestore);
  PressEnter(f.rbModeRestore);
  ASSERT_EQ(Page(f), "Step2RestoreSheet");
  EXPECT_TRUE(f.btNext->isDefault());
  EXPECT_FALSE(f.btNext->isEnabled());
  // btNext is the default but disabled, so Enter finds nothing to press and the page stays.
  PressEnter(f.edUndoFile);
  EXPECT_EQ(Page(f), "Step2RestoreSheet") << "an empty undo file cannot be passed";

  // The browse button had the focus: Enter in the box is still Next, not Browse.
  Type(f.edUndoFile, QString::fromStdString(undo));
  f.btRestoreBrowse->setFocus(Qt::TabFocusReason);
  f.edUndoFile->setFocus(Qt::TabFocusReason);
  PressEnter(f.edUndoFile);
  EXPECT_EQ(Page(f), "FinalStepSheet");
  EXPECT_TRUE(f.btFinish->isDefault());
  EXPECT_FALSE(f.btNext->isDefault());

  // A focused autoDefault button takes Enter from the default one: btBack is pressed although
  // btFinish was the default.
  f.btBack->setFocus(Qt::TabFocusReason);
  PressEnter(f.btBack);
  EXPECT_EQ(Page(f), "Step2RestoreSheet");
  EXPECT_TRUE(f.btNext->isDefault());
  f.btCancel->setFocus(Qt::TabFocusReason);
  PressEnter(f.btCancel);
  EXPECT_EQ(f.result(), QDialog::Rejected);
  EXPECT_TRUE(Dialogs.Records().empty());
}

TEST_F(WizardKeyboard, EveryPageChangeFocusesThePageFirstInput) {
  // Also the pages where "Next >" starts disabled: the focus must not fall onto "< Back".
  const std::string dir = Folder("p");
  WriteFile(dir + "/RExpert.reu", "");
  SetOpenProject(dir + "/App.dpr", {dir + "/Unit1.pas"});
  TVexWizardForm& f = NewForm();
  // Works out the expected name from the page shown and the radio button checked at the time of
  // the call, so it has to be called after the move.
  auto firstInput = [&f]() -> QString {
    const QString page = Page(f);
    if (page == "Step1Sheet") return f.rbModeRestore->isChecked() ? "rbModeRestore" : "rbModeReplace";
    if (page == "Step2ReplaceSheet") return f.rbDestFolder->isChecked() ? "rbDestFolder" : "rbDestProject";
    if (page == "Step2RestoreSheet") return "edUndoFile";
    if (page == "Step3ProjSheet") return "lbModules";
    if (page == "Step3DirSheet") return "cbDirectory";
    if (page == "Step4Sheet") return "chMakeBackup";
    return "lSummary";
  };
  struct TMove {
    const char* Name;
    std::function<void()> Before;  // what the user does on the page first
    bool Forward;
  };
  // One trip through a single dialog, so each row depends on the page the row before left. The
  // project rows go four pages forward and three back, to Step2ReplaceSheet; folder switches
  // there, goes three forward and four back to Step1Sheet; restore goes two forward and two back.
  const std::vector<TMove> moves = {
      {"project", nullptr, true},
      {"", nullptr, true},
      {"", nullptr, true},
      {"", nullptr, true},
      {"", nullptr, false},
      {"", nullptr, false},
      {"", nullptr, false},
      {"folder", [&] { Click(f.rbDestFolder); }, true},
      {"", [&] { Type(f.cbDirectory, QString::fromStdString(dir)); }, true},
      {"", nullptr, true},
      {"", nullptr, false},
      {"", nullptr, false},
      {"", nullptr, false},
      {"", nullptr, false},
      {"restore", [&] { Click(f.rbModeRestore); }, true},
      {"", [&] { Type(f.edUndoFile, QString::fromStdString(dir + "/RExpert.reu")); }, true},
      {"", nullptr, false},
      {"", nullptr, false},
  };
  QString flow;
  for (const TMove& move : moves) {
    if (*move.Name) flow = move.Name;
    if (move.Before) move.Before();
    const QString from = Page(f);
    move.Forward ? Next() : Back();
    ASSERT_NE(Page(f), from) << flow.toStdString();
    EXPECT_EQ(FocusName(), firstInput()) << flow.toStdString() << ": " << Page(f).toStdString();
  }
  EXPECT_EQ(Page(f), "Step1Sheet");
}

}  // namespace
}  // namespace vex::test

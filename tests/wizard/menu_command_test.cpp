// The expert's menu command with the real wizard dialog, as the plug-in sets it up: a user
// walks the pages, the expert confirms, runs, reports and saves the settings.
#include <QTimer>
#include <functional>

#include "common/project_fixture.h"
#include "common/scoped_config_home.h"
#include "engine/expert_res.h"
#include "expert/ide_utils.h"
#include "expert/plugin/vex_wizard_dialog.h"
#include "expert/replace_expert.h"
#include "expert/vex_menu.h"
#include "host/host_ide.h"
#include "vexabase/vex_replacer.h"
#include "wizard_test_util.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

// Runs `act` on the wizard dialog once the menu command has shown it.
void WhenWizardShown(std::function<void(TVexWizardForm&)> act) {
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    if (auto* form = qobject_cast<TVexWizardForm*>(QApplication::activeModalWidget()))
      act(*form);
    else
      WhenWizardShown(std::move(act));
  });
}

class MenuCommand : public ::testing::Test {
 protected:
  MenuCommand() : FConfigHome((Temp.path() / "config").string()) {
    CopyProjectFixture(App());
    Ide.LoadProject((App() / "App.dpr").string());
    Ide.SetDialogServices(&Dialogs);
    BorlandIDEServices = &Ide;
    Expert = TCompReplaceExpert::Create(VexWizardFormClass(Dialogs), "Vexabase", VexabaseMenu,
                                        VexReplacer(0), Dialogs);
    for (int kind = 1; kind < 10; ++kind) Expert->RegisterReplacer(VexReplacer(kind));
  }
  ~MenuCommand() override {
    Expert.reset();
    BorlandIDEServices = nullptr;
  }

  fs::path App() const { return Temp.path() / "app"; }
  void ClickMenuItem() {
    TMenuItem* item = Ide.MainMenu().Find(Expert->MenuItemName());
    ASSERT_NE(item, nullptr);
    item->Click();
    Settle();
  }
  std::string Stored(const char* ident) const {
    return TSettingsStore().ReadString(kSection, ident, "<missing>");
  }

  TempDir Temp;
  ScopedConfigHome FConfigHome;
  TScriptedDialogs Dialogs;
  THostIDEServices Ide;
  std::shared_ptr<TCompReplaceExpert> Expert;
};

TEST_F(MenuCommand, ProjectReplaceThenRestoreThroughTheDialog) {
  std::vector<std::string> units;
  WhenWizardShown([&](TVexWizardForm& f) {
    EXPECT_EQ(f.windowTitle(), "Vexabase Migration Wizard - Step 1 of 5");
    EXPECT_EQ(f.rbModeReplace->text(), "Replace BDE components");
    Click(f.btNext);
    EXPECT_TRUE(f.rbDestProject->isChecked());
    Click(f.btNext);
    for (const QString& unit : CheckedUnits(f.lbModules)) units.push_back(unit.toStdString());
    Click(f.btNext);
    Click(f.btNext);
    Click(f.btFinish);
  });
  Dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = true});
  ClickMenuItem();

  EXPECT_EQ(units, (std::vector<std::string>{"DataMod.pas", "MainForm.pas", "Reports.pas", "Helpers.pas"}));
  ExpectProjectConverted(App());
  EXPECT_EQ(Dialogs.MessageTexts(), std::vector<std::string>{std::string(res::sReplaceSucceeded)});
  ASSERT_EQ(Dialogs.RecordsOf(TDialogRecord::TKind::SaveWarn).size(), 1u);
  const std::string undo = (App() / "RBackup" / "RExpert.reu").string();
  EXPECT_EQ(Stored("LastUndo"), undo);
  EXPECT_EQ(Stored("ReplaceMode"), "1");
  EXPECT_EQ(Stored("ReplaceProjWarn"), "0");
  EXPECT_FALSE(VexReplacer(0).OnProgress) << "the dialog's progress display goes with it";

  // The next command starts on the undo file of that run.
  Dialogs.ClearRecords();
  WhenWizardShown([&](TVexWizardForm& f) {
    EXPECT_EQ(f.edUndoFile->text().toStdString(), undo);
    Click(f.rbModeRestore);
    Click(f.btNext);
    Click(f.btNext);
    EXPECT_EQ(Page(f), "FinalStepSheet");
    Click(f.btFinish);
  });
  Dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
  ClickMenuItem();
  ExpectProjectOriginal(App());
  EXPECT_EQ(Dialogs.MessageTexts(), std::vector<std::string>{std::string(res::sRestoreSucceeded)});
  EXPECT_EQ(Stored("ReplaceMode"), "0");
  EXPECT_EQ(Stored("RestoreDirWarn"), "1");
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

TEST_F(MenuCommand, CancelRunsNothingAndSavesNothing) {
  WhenWizardShown([](TVexWizardForm& f) {
    Click(f.btNext);
    Click(f.btCancel);
  });
  ClickMenuItem();
  ExpectProjectOriginal(App());
  EXPECT_TRUE(Dialogs.Records().empty());
  EXPECT_EQ(Stored("ReplaceMode"), "<missing>");
}

}  // namespace
}  // namespace vex::test

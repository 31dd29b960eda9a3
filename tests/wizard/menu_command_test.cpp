// The expert's menu command with the real wizard dialog, as the plug-in sets it up: a user
// walks the pages, the expert confirms, runs, reports and saves the settings; and the host's
// main window in which the user finds the menu item and watches the IDE calls.
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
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
#include "host/settings_store.h"
#include "vexabase/vex_replacer.h"
#include "wizard/host_window.h"
#include "wizard_test_util.h"

namespace vex::test {
namespace {

namespace fs = std::filesystem;

// Runs `act` on the wizard dialog once the menu command has shown it.
void WhenWizardShown(std::function<void(TVexWizardForm&)> act) {
  // The command blocks in the dialog's own event loop, so the action has to be queued before the
  // click and runs from inside that loop. If another window or none is modal when the timer fires,
  // it queues itself again; `mutable` allows the action to be moved on to that next try. Callers
  // may capture locals by reference because the command returns only after the dialog is closed.
  QTimer::singleShot(0, [act = std::move(act)]() mutable {
    if (auto* form = qobject_cast<TVexWizardForm*>(QApplication::activeModalWidget()))
      act(*form);
    else
      WhenWizardShown(std::move(act));
  });
}

// Each test gets its own copy of the project, its own settings folder and a newly created expert.
// Only the user is simulated: the wizard is the real form, while the questions and messages around
// it are answered by the scripted dialogs.
class MenuCommand : public ::testing::Test {
 protected:
  // The settings folder lies inside Temp, so a test starts without stored settings and leaves the
  // user's own untouched.
  MenuCommand() : FConfigHome((Temp.path() / "config").string()) {
    CopyProjectFixture(App());
    Ide.LoadProject((App() / "App.dpr").string());
    Ide.SetDialogServices(&Dialogs);
    // The global is set before the expert is created, so that the IDE with its project and dialogs
    // is in place for anything the expert does from then on.
    BorlandIDEServices = &Ide;
    Expert = TCompReplaceExpert::Create(VexWizardFormClass(Dialogs), "Vexabase", VexabaseMenu,
                                        VexReplacer(0), Dialogs);
    // Kind 0 was already handed to Create, so the loop starts at 1; together they cover kinds 0 to
    // 9.
    for (int kind = 1; kind < 10; ++kind) Expert->RegisterReplacer(VexReplacer(kind));
  }
  ~MenuCommand() override {
    // The expert goes first, while the global still points to a living IDE.
    Expert.reset();
    BorlandIDEServices = nullptr;
  }

  fs::path App() const { return Temp.path() / "app"; }
  void ClickMenuItem() {
    TMenuItem* item = Ide.MainMenu().Find(Expert->MenuItemName());
    // A fatal assertion in a helper leaves only the helper. The test itself runs on, so its later
    // expectations fail as well.
    ASSERT_NE(item, nullptr);
    item->Click();
    Settle();
  }
  // A new store is opened for each read, so the answer comes from what was saved. The fallback
  // text tells a setting that was never written from one stored empty.
  std::string Stored(const char* ident) const {
    return TSettingsStore().ReadString(kSection, ident, "<missing>");
  }

  // The order of the members counts: FConfigHome is built from Temp's path, and Ide holds a
  // pointer to Dialogs, which must therefore be destroyed after it.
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
    // The names are copied out while the dialog is up, since the form may not be touched once the
    // command has returned.
    for (const QString& unit : CheckedUnits(f.lbModules)) units.push_back(unit.toStdString());
    Click(f.btNext);
    Click(f.btNext);
    Click(f.btFinish);
  });
  // Both answers are queued before the click because the test gets no turn between the questions:
  // the whole command runs inside ClickMenuItem.
  Dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = true});
  Dialogs.QueueMessageAnswer(TModalResult::mrOpenReport);
  ClickMenuItem();

  EXPECT_EQ(units, (std::vector<std::string>{"DataMod.pas", "MainForm.pas", "Reports.pas", "Helpers.pas"}));
  ExpectProjectConverted(App());
  const std::string report = (App() / "Wiz_Report.md").string();
  EXPECT_EQ(Dialogs.MessageTexts(), std::vector<std::string>{std::string(res::sReplaceSucceeded) + "\n\n" +
                                                             res::Format(res::sReportWritten, report)});
  EXPECT_EQ(Dialogs.Records().back().Kind, TDialogRecord::TKind::ShellOpen) << "the box's choice opens the report";
  EXPECT_EQ(Dialogs.Records().back().Text, report);
  ASSERT_EQ(Dialogs.RecordsOf(TDialogRecord::TKind::SaveWarn).size(), 1u);
  const std::string undo = (App() / "RBackup" / "RExpert.reu").string();
  EXPECT_EQ(Stored("LastUndo"), undo);
  EXPECT_EQ(Stored("ReplaceMode"), "1");
  // The warning is stored as off because the answer carried DontAskAgain. The restore below
  // answers without it, and its own warning is stored as "1".
  EXPECT_EQ(Stored("ReplaceProjWarn"), "0");
  EXPECT_FALSE(VexReplacer(0).OnProgress) << "the dialog's progress display goes with it";

  // The next command starts on the undo file of that run.
  Dialogs.ClearRecords();
  // Restoring has fewer pages: two clicks on Next reach the final sheet, where the replace above
  // needed four.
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
  // An answer left over would mean that a question the test counted on was never asked.
  EXPECT_TRUE(Dialogs.AllAnswersUsed());
}

// A unit of the project that is gone from the disk: the list marks it, Finish converts the
// others, and the report names the one left out.
TEST_F(MenuCommand, AMissingUnitIsMarkedAndTheRestIsConverted) {
  // The unit is deleted after the fixture has loaded the project, so the project still names it.
  fs::remove(App() / "data" / "Helpers.pas");
  QStringList listed;
  WhenWizardShown([&](TVexWizardForm& f) {
    Click(f.btNext);
    Click(f.btNext);
    for (int i = 0; i < f.lbModules->count(); ++i) listed << f.lbModules->item(i)->text();
    EXPECT_EQ(CheckedUnits(f.lbModules), QStringList({"DataMod.pas", "MainForm.pas", "Reports.pas"}));
    Click(f.btNext);
    Click(f.btNext);
    Click(f.btFinish);
  });
  Dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
  Dialogs.QueueMessageAnswer(TModalResult::mrOk);
  ClickMenuItem();

  EXPECT_EQ(listed, QStringList({"DataMod.pas", "MainForm.pas", "Reports.pas", "Helpers.pas (not found)"}));
  ExpectProjectConverted(App(), "data/Helpers.pas");
  const std::string report = (App() / "Wiz_Report.md").string();
  EXPECT_EQ(Dialogs.MessageTexts(), std::vector<std::string>{std::string(res::sReplaceSucceeded) + "\n\n" +
                                                             res::Format(res::sReportWritten, report)});
  // Heading and entry are searched for as one text, which ties the entry to its section and shows
  // that the lost unit comes first in it.
  EXPECT_NE(ReadFile(report).find("## Units skipped\n\n- `data/Helpers.pas`: not found (the project names it); "
                                  "skipped\n"),
            std::string::npos)
      << ReadFile(report);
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
  // Not even the default mode may be written, so the setting has to be missing rather than "1".
  EXPECT_EQ(Stored("ReplaceMode"), "<missing>");
}

TEST_F(MenuCommand, TheHostWindowOffersTheMenuItemAndShowsTheCallsAsTheyHappen) {
  // The window is built after the fixture has created the expert, so the plug-in's menu is already
  // there to be shown.
  THostWindow window(Ide, Dialogs);
  window.show();
  Settle();
  EXPECT_EQ(window.windowTitle(), "vexmigrate - App.dpr");
  QStringList modules;
  for (int i = 0; i < window.lbModules->count(); ++i) modules << window.lbModules->item(i)->text();
  EXPECT_EQ(modules, QStringList({"data/DataMod.pas", "forms/MainForm.pas", "forms/Reports.pas", "data/Helpers.pas"}));
  // The item sits in the Vexabase menu, which the plug-in put before Help.
  QStringList menus;
  for (QAction* menu : window.menuBar()->actions()) menus << menu->text();
  EXPECT_EQ(menus.mid(menus.size() - 2), QStringList({"&Vexabase", "&Help"}));
  QAction* item = window.MenuAction(res::sMigrationWizardMenuCaption);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->parent()->objectName(), "VexabaseMenu");

  // Every call the command makes on the IDE is listed, in order, with the file's name.
  WhenWizardShown([&](TVexWizardForm& f) {
    for (int i = 0; i < 4; ++i) Click(f.btNext);
    Click(f.btFinish);
  });
  Dialogs.QueueSaveWarn({.Yes = true, .DontAskAgain = false});
  Dialogs.QueueMessageAnswer(TModalResult::mrOk);
  // The click goes through the window's own action instead of ClickMenuItem, which tests the link
  // from the visible menu to the expert's item. It returns only after the wizard is closed.
  item->trigger();
  Settle();
  ExpectProjectConverted(App());
  QStringList calls;
  for (int i = 0; i < window.lbCalls->count(); ++i) calls << window.lbCalls->item(i)->text();
  // One row for each recorded call; this must hold before the rows below can stand for the calls
  // themselves.
  ASSERT_EQ(calls.size(), static_cast<qsizetype>(Ide.Calls().size()));
  EXPECT_EQ(calls.first(), "Save  App.dpr");
  EXPECT_EQ(calls.filter("Show  ").size(), 3) << "the three form units";
  // All four units are reloaded, though only three of them have a form to show. The two blanks
  // belong to the row's layout and part the call from the file name.
  EXPECT_EQ(calls.filter("ReloadFile  ").size(), 4);
  EXPECT_EQ(calls.last(), "ReloadFile  Helpers.pas");
  EXPECT_EQ(window.lbCalls->item(0)->toolTip().toStdString(), (App() / "App.dpr").string());
  EXPECT_TRUE(window.LastFailure().empty());

  // An error escaping a command is the IDE's to report; the window stays.
  WriteFile(DefaultSettingsFileName(), "[" + std::string(kSection) + "]\nthis is not a setting\n");
  Dialogs.ClearRecords();
  // No user is arranged this time: the error must come before the wizard opens, as an opened
  // dialog would wait with nobody to close it.
  item->trigger();
  ASSERT_EQ(Dialogs.MessageTexts().size(), 1u);
  EXPECT_NE(window.LastFailure().find("damaged"), std::string::npos) << window.LastFailure();
  EXPECT_EQ(Dialogs.Records().back().Type, TMsgDlgType::mtError);
  EXPECT_TRUE(window.lbCalls->item(window.lbCalls->count() - 1)->text().startsWith("Error  "));
  EXPECT_TRUE(window.isVisible());
}

}  // namespace
}  // namespace vex::test

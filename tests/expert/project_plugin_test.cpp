/*
 * Loads the built plug-in library into a fresh host and checks what its entry leaves behind: a
 * registered wizard, a menu item in the host's main menu, or neither. A test creates the host
 * first, usually gives it dialogs, and only then constructs TPluginLibrary, because the
 * constructor is what loads the file and runs the entry. The last test goes one step further and
 * clicks the menu item with real Qt dialogs, so it is built only where the wizard is.
 */
#include "host/plugin_loader.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "common/scoped_config_home.h"
#include "common/test_env.h"
#include "host/dialog_services.h"
#include "host/host_ide.h"
#include "support/errors.h"
#include "vexabase/kinds_table.h"

#if VEX_HAVE_WIZARD
#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "host/settings_store.h"
#include "wizard/qt_dialog_services.h"
#endif

namespace vex {
namespace {

std::string PluginFile() {
  // Without VEX_BINARY_DIR the library is looked for in the current directory.
  const char* binaryDir = std::getenv("VEX_BINARY_DIR");
  return std::string(binaryDir ? binaryDir : ".") + "/libvexmigwiz.so";
}

TEST(Plugin, TheEntryRegistersTheExpertAndItsMenuItem) {
  THostIDEServices ide;
  TScriptedDialogs dialogs;
  ide.SetDialogServices(&dialogs);
  // Declared after the host and the dialogs, so it is destroyed before them and the library never
  // outlives what it was given.
  TPluginLibrary plugin(ide, PluginFile());
  EXPECT_TRUE(plugin.EntryResult());
  EXPECT_TRUE(dialogs.Records().empty());
  ASSERT_EQ(plugin.Wizards().size(), 1u);
  const auto& wizard = plugin.Wizards()[0];
  EXPECT_EQ(wizard->GetIDString(), "Kelvane." + std::string(kVexSourceName) + "MigrationWizard.Vexabase");
  EXPECT_EQ(wizard->GetName(), std::string(kVexSourceName) + " Migration Wizard");
  EXPECT_EQ(wizard->QueryInterface(IOTAWizard::IID), wizard.get());

  // The Vexabase menu, just before Help, with the one item.
  TMenuItem& menu = ide.MainMenu();
  // With fewer than two entries the index Count() - 2 below would be negative, so the test has to
  // stop here.
  ASSERT_GE(menu.Count(), 2);
  const TMenuItem& product = menu.Item(menu.Count() - 2);
  EXPECT_EQ(product.Caption, "&Vexabase");
  EXPECT_EQ(menu.Item(menu.Count() - 1).Name, "HelpMenu");
  ASSERT_EQ(product.Count(), 1);
  EXPECT_EQ(product.Item(0).Caption, "&Migration Wizard");
  EXPECT_EQ(product.Item(0).Name,
            "RExpertItemBDE_IBX_ADO_Pelmora_Quessa_Rovandi_Sarvik_Tolvern_Ulvara_AnyDAC_FireDACVexabase");
}

TEST(Plugin, ASecondHostGetsItsOwnMenuItem) {
  // Both rounds run in one process, and the plug-in and host of round 0 are gone before round 1
  // starts. State left in the library from the first load would show up as a missing wizard or
  // menu item in the second.
  for (int round = 0; round < 2; ++round) {
    THostIDEServices ide;
    TScriptedDialogs dialogs;
    ide.SetDialogServices(&dialogs);
    TPluginLibrary plugin(ide, PluginFile());
    ASSERT_EQ(plugin.Wizards().size(), 1u) << round;
    EXPECT_NE(ide.MainMenu().Find("VexabaseMenu"), nullptr) << round;
  }
}

TEST(Plugin, AHostWithoutDialogsGetsTheErrorReportedAndNoWizard) {
  THostIDEServices ide;
  TPluginLibrary plugin(ide, PluginFile());
  // The entry result says nothing about success, so the empty wizard list is the sign that
  // registration failed.
  EXPECT_TRUE(plugin.EntryResult());  // true in every case
  EXPECT_TRUE(plugin.Wizards().empty());
}

TEST(Plugin, ALibraryThatCannotBeLoadedIsNamed) {
  THostIDEServices ide;
  test::TempDir tmp;
  const std::string bogus = (tmp.path() / "libbogus.so").string();
  test::WriteFile(bogus, "not a shared library");
  try {
    TPluginLibrary plugin(ide, bogus);
    ADD_FAILURE() << "loaded a bogus library";
  } catch (const EFileError& e) {
    EXPECT_EQ(e.FileName, bogus);
  }
}

#if VEX_HAVE_WIZARD
// The menu item of the loaded library opens its wizard dialog; cancelling it ends the command
// with nothing run and nothing saved, and the host closes cleanly afterwards.
TEST(Plugin, TheMenuItemShowsTheWizardDialog) {
  test::TempDir tmp;
  test::ScopedConfigHome config((tmp.path() / "config").string());
  // The last argument 0 keeps a platform already chosen in the environment. It has to be set
  // before the desktop starts Qt, which reads it at startup.
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  TQtDesktop desktop("test_expert");
  THostIDEServices ide;
  ide.SetDialogServices(&desktop.Dialogs());
  TPluginLibrary plugin(ide, PluginFile());
  TMenuItem* item = ide.MainMenu().Find(
      "RExpertItemBDE_IBX_ADO_Pelmora_Quessa_Rovandi_Sarvik_Tolvern_Ulvara_AnyDAC_FireDACVexabase");
  ASSERT_NE(item, nullptr);
  QString shownTitle;
  // Click() blocks inside the modal dialog, so the closing step is queued beforehand and runs from
  // the dialog's own event loop. If no dialog is active the title stays empty and the check below
  // fails.
  QTimer::singleShot(0, [&] {
    if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
      shownTitle = dialog->windowTitle();
      dialog->reject();
    }
  });
  item->Click();
  EXPECT_TRUE(shownTitle.startsWith("Vexabase Migration Wizard - Step 1 of")) << shownTitle.toStdString();
  EXPECT_FALSE(std::filesystem::exists(DefaultSettingsFileName()));
}
#endif

}  // namespace
}  // namespace vex

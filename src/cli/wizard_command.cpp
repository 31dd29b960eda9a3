// vexmigrate wizard: plays the IDE for the plug-in on a desktop.  The project (if given) is
// opened in the host's IDE services, the plug-in is loaded, and its menu item "&Migration
// Wizard" is clicked: the wizard dialog, the confirmation, the run, the outcome box and the
// saved settings all happen as they would inside the IDE.  The desktop (the Qt application and
// its dialogs) comes from the desktop library, loaded here only: the program itself links no Qt,
// so that the batch commands start without it.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/commands.h"

#if VEX_HAVE_WIZARD
#include <cstdlib>
#include <exception>

#include "engine/expert_res.h"
#include "host/desktop_library.h"
#include "host/dialog_services.h"
#include "host/host_ide.h"
#include "host/plugin_loader.h"
#endif

namespace vex {

namespace {

struct TWizardArgs {
  std::string Project;
};

#if VEX_HAVE_WIZARD

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
    if (const char* value = std::getenv(name); value && *value) return true;
  return false;
}

// The menu item with that caption, searched depth first below `item`.
TMenuItem* FindByCaption(TMenuItem& item, std::string_view caption) {
  if (item.Caption == caption) return &item;
  for (int i = 0; i < item.Count(); ++i)
    if (TMenuItem* found = FindByCaption(item.Item(i), caption)) return found;
  return nullptr;
}

void RunWizard(const TWizardArgs& args) {
  if (!HasDisplay())
    throw ECommandFailed(
        "The wizard needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is set (QT_QPA_PLATFORM "
        "chooses another Qt platform).");
  TDesktopLibrary desktop;
  IDialogServices& dialogs = desktop.Dialogs();
  THostIDEServices ide;
  ide.SetDialogServices(&dialogs);
  if (!args.Project.empty()) ide.LoadProject(args.Project);
  TPluginLibrary plugin(ide);
  TMenuItem* item = FindByCaption(ide.MainMenu(), res::sMigrationWizardMenuCaption);
  if (!item) throw ECommandFailed("The plug-in added no \"&Migration Wizard\" menu item.");
  try {
    item->Click();
  } catch (const std::exception& e) {
    // What escapes a menu command is reported the way the IDE reports it, in a box; the
    // program then ends with the failure.
    dialogs.MessageBox("vexmigrate", e.what(), TMsgDlgType::mtError, mbOK);
    throw;
  }
}

#else

void RunWizard(const TWizardArgs&) {
  throw ECommandFailed("This vexmigrate was built without Qt 6: the wizard dialog is not available.");
}

#endif

}  // namespace

void RegisterWizardCommand(CLI::App& app) {
  auto args = std::make_shared<TWizardArgs>();
  CLI::App* cmd = app.add_subcommand("wizard", "Open the migration wizard dialog (needs a desktop)");
  cmd->add_option("--project", args->Project, "The Delphi project (.dpr or .dproj) to open first")
      ->check(CLI::ExistingFile);
  cmd->callback([args] { RunWizard(*args); });
}

}  // namespace vex

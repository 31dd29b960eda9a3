// The desktop library's one exported function: a wizard session on a desktop.  It plays the
// IDE for the plug-in: the project (if given) is opened in the host's IDE services, the plug-in
// is loaded, and its menu item "&Migration Wizard" is clicked; the wizard dialog, the
// confirmation, the run, the outcome box and the saved settings all happen as they would inside
// the IDE.
#include <exception>
#include <string_view>
#include <type_traits>

#include "engine/expert_res.h"
#include "host/desktop_library.h"
#include "host/host_ide.h"
#include "host/plugin_loader.h"
#include "support/errors.h"
#include "wizard/qt_dialog_services.h"

using namespace vex;

namespace {

// The menu item with that caption, searched depth first below `item`.
TMenuItem* FindByCaption(TMenuItem& item, std::string_view caption) {
  if (item.Caption == caption) return &item;
  for (int i = 0; i < item.Count(); ++i)
    if (TMenuItem* found = FindByCaption(item.Item(i), caption)) return found;
  return nullptr;
}

void RunWizard(const char* projectFileName) {
  TQtDesktop desktop("vexmigrate");
  IDialogServices& dialogs = desktop.Dialogs();
  THostIDEServices ide;
  ide.SetDialogServices(&dialogs);
  if (projectFileName) ide.LoadProject(projectFileName);
  TPluginLibrary plugin(ide);
  TMenuItem* item = FindByCaption(ide.MainMenu(), res::sMigrationWizardMenuCaption);
  if (!item) throw EVexError("The plug-in added no \"&Migration Wizard\" menu item.");
  try {
    item->Click();
  } catch (const std::exception& e) {
    // What escapes a menu command is reported the way the IDE reports it, in a box; the
    // session then ends with the failure.
    dialogs.MessageBox("vexmigrate", e.what(), TMsgDlgType::mtError, mbOK);
    throw;
  }
}

}  // namespace

extern "C" __attribute__((visibility("default"))) bool VexRunDesktopWizard(const char* projectFileName,
                                                                           TDesktopFailureProc fail,
                                                                           void* context) noexcept {
  try {
    RunWizard(projectFileName);
    return true;
  } catch (const std::exception& e) {
    fail(context, e.what());
    return false;
  }
}

static_assert(std::is_same_v<decltype(&VexRunDesktopWizard), TDesktopWizardProc>,
              "the entry has the signature the program calls");

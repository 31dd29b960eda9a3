// The desktop library's one exported function: a wizard session on a desktop.  It plays the
// IDE for the plug-in: the project (if given) is opened in the host's IDE services, the plug-in
// is loaded, and the IDE's main window comes up with the plug-in's "&Migration Wizard" in its
// Vexabase menu.  The user clicks it; the wizard dialog, the confirmation, the run, the calls on
// the IDE, the outcome box and the saved settings all happen as they would inside the IDE, as
// often as the user likes, until the window is closed.
#include <QApplication>
#include <exception>
#include <string_view>
#include <type_traits>

#include "engine/expert_res.h"
#include "host/desktop_library.h"
#include "host/host_ide.h"
#include "host/plugin_loader.h"
#include "support/errors.h"
#include "wizard/host_window.h"
#include "wizard/qt_dialog_services.h"

using namespace vex;

namespace {

// Whether the menu item with that caption is `item` or below it.
bool HasItem(const TMenuItem& item, std::string_view caption) {
  if (item.Caption == caption) return true;
  for (int i = 0; i < item.Count(); ++i)
    if (HasItem(item.Item(i), caption)) return true;
  return false;
}

void RunWizard(const char* projectFileName) {
  TQtDesktop desktop("vexmigrate");
  IDialogServices& dialogs = desktop.Dialogs();
  THostIDEServices ide;
  ide.SetDialogServices(&dialogs);
  if (projectFileName) ide.LoadProject(projectFileName);
  TPluginLibrary plugin(ide);
  if (!HasItem(ide.MainMenu(), res::sMigrationWizardMenuCaption))
    throw EVexError("The plug-in added no \"&Migration Wizard\" menu item.");
  THostWindow window(ide, dialogs);
  window.show();
  QApplication::exec();
  // The session ends as its last menu command did: an error the IDE reported ends it with
  // that failure.
  if (!window.LastFailure().empty()) throw EVexError(window.LastFailure());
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

// vexmigrate wizard: the migration wizard on a desktop.  The session itself (the Qt
// application, the IDE services, the plug-in and its menu command) runs in the desktop library,
// loaded here only: the program links no Qt, so that the batch commands start without it.
#include <CLI/CLI.hpp>

#include <memory>
#include <string>

#include "cli/commands.h"
#include "cli/project_mode.h"
#include "cli/tree_options.h"

#if VEX_HAVE_WIZARD
#include <cstdlib>

#include "host/desktop_library.h"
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

void RunWizard(const TWizardArgs& args) {
  if (!HasDisplay())
    throw ECommandFailed(
        "The wizard needs a desktop: neither DISPLAY nor WAYLAND_DISPLAY is set (QT_QPA_PLATFORM "
        "chooses another Qt platform).");
  TSharedLibrary desktop(LibraryBesideProgram(kDesktopLibraryName), "desktop library");
  const auto run = desktop.Entry<TDesktopWizardProc>(kDesktopWizardEntryName);
  std::string failure;
  const TDesktopFailureProc keepFailure = [](void* context, const char* message) {
    *static_cast<std::string*>(context) = message;
  };
  if (!run(args.Project.empty() ? nullptr : args.Project.c_str(), keepFailure, &failure))
    throw ECommandFailed(failure);
}

#elif defined(_WIN32)

// Debian ships no Qt for MinGW-w64: the Windows build has the batch commands only.
void RunWizard(const TWizardArgs&) {
  throw ECommandFailed(
      "The wizard dialog runs on Linux only for now; vexmigrate.exe has the batch commands (convert, restore, "
      "form, kinds).");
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
      ->check(RegularFileCheck() & ProjectFileCheck());
  cmd->callback([args] { RunWizard(*args); });
}

}  // namespace vex

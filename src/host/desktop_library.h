// The desktop side of `vexmigrate wizard`: the Qt application, its dialogs, the IDE services
// and the plug-in, all in a library of their own (libvexdesktop.so) that only the wizard
// command loads, so that a batch run of the program never maps the toolkit.  Only C crosses
// between the program and this library: the program may carry its own copy of the C++ runtime.
#pragma once

namespace vex {

// Takes the text of the failure that ended the wizard session.
using TDesktopFailureProc = void (*)(void* context, const char* message);
// The one function the desktop library exports, under the name kDesktopWizardEntryName.  It
// opens the project (when projectFileName is not null) in the host's IDE services, loads the
// plug-in and shows the IDE's main window, whose menu item "&Migration Wizard" the user clicks,
// until the window is closed.  False when the session failed (also when its last menu command
// ended with an error), after `fail` was called once with the failure's text.
using TDesktopWizardProc = bool (*)(const char* projectFileName, TDesktopFailureProc fail, void* context) noexcept;
inline constexpr const char* kDesktopWizardEntryName = "VexRunDesktopWizard";
inline constexpr const char* kDesktopLibraryName = "libvexdesktop.so";

}  // namespace vex

// The desktop a wizard runs on: the windowing toolkit's application object and the dialog
// services that show their boxes on it.  The Qt desktop is a library of its own
// (libvexdesktop.so) that only the wizard command loads, so that a batch run of the program
// never maps the toolkit's libraries.
#pragma once

#include <memory>
#include <string>

#include "host/plugin_loader.h"

namespace vex {

class IDialogServices;

class IDesktop {
 public:
  virtual ~IDesktop() = default;
  virtual IDialogServices& Dialogs() = 0;
};

// The one function a desktop library exports, under the name kDesktopEntryName: a new
// desktop, owned by the caller.  One desktop at a time per process.
using TDesktopOpenProc = IDesktop* (*)();
inline constexpr const char* kDesktopEntryName = "VexOpenDesktop";

// The desktop library beside this program: libvexdesktop.so.
std::string DefaultDesktopFileName();

class TDesktopLibrary {
 public:
  // Loads the library and opens its desktop.  Throws EFileError naming the library when it
  // cannot be loaded or lacks the entry.
  explicit TDesktopLibrary(const std::string& fileName = DefaultDesktopFileName());

  IDialogServices& Dialogs() { return FDesktop->Dialogs(); }

 private:
  TSharedLibrary FLibrary;
  std::unique_ptr<IDesktop> FDesktop;  // closed before the library
};

}  // namespace vex

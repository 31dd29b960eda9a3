// Loading a wizard library the way the IDE does: open the shared library, call its one
// exported entry with the IDE's services, and keep the wizards it registers.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "host/ide_services.h"

namespace vex {

// A library installed beside this program: the file in the folder of the executable.
std::string LibraryBesideProgram(std::string_view fileName);
// The file name of the shared library `name` on this platform: libNAME.so, NAME.dll.
std::string SharedLibraryFileName(std::string_view name);
// The plug-in library beside this program: libvexmigwiz.so.
std::string DefaultPluginFileName();

// A shared library opened for its exported entries (dlopen, LoadLibraryW: host/<platform>/).
// It stays mapped until the process ends (RTLD_NODELETE; never freed on Windows), since
// objects and click handlers it made may be held until the very end.
class TSharedLibrary {
 public:
  // Throws EFileError naming the library when it cannot be loaded; `role` says what it is in
  // that message ("plug-in library").
  TSharedLibrary(std::string fileName, std::string_view role);
  ~TSharedLibrary();
  TSharedLibrary(const TSharedLibrary&) = delete;
  TSharedLibrary& operator=(const TSharedLibrary&) = delete;

  const std::string& FileName() const { return FFileName; }
  // The exported function `name`; throws EFileError naming the library when it lacks it.
  template <typename TProc>
  TProc Entry(const char* name) const {
    return reinterpret_cast<TProc>(Symbol(name));
  }

 private:
  void* Symbol(const char* name) const;

  std::string FFileName;
  void* FHandle = nullptr;
};

class TPluginLibrary {
 public:
  // Loads the library and calls its entry with `services`, which must outlive this object.
  // Throws EFileError naming the library when it cannot be loaded or lacks the entry.
  TPluginLibrary(IBorlandIDEServices& services, const std::string& fileName = DefaultPluginFileName());
  // Tells the library it is going away and releases its wizards.
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  const std::string& FileName() const { return FLibrary.FileName(); }
  // What the entry returned.
  bool EntryResult() const { return FEntryResult; }
  const std::vector<std::shared_ptr<IOTAWizard>>& Wizards() const { return FWizards; }

 private:
  TSharedLibrary FLibrary;
  bool FEntryResult = false;
  std::vector<std::shared_ptr<IOTAWizard>> FWizards;
  TWizardTerminateProc FTerminate;
};

}  // namespace vex

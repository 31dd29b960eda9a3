// Loading a wizard library the way the IDE does: open the shared library, call its one
// exported entry with the IDE's services, and keep the wizards it registers.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ide_services.h"

namespace vex {

// The plug-in library beside this program: libvexmigwiz.so in the folder of the executable.
std::string DefaultPluginFileName();

class TPluginLibrary {
 public:
  // Loads the library and calls its entry with `services`, which must outlive this object.
  // Throws EFileError naming the library when it cannot be loaded or lacks the entry.
  TPluginLibrary(IBorlandIDEServices& services, const std::string& fileName = DefaultPluginFileName());
  // Tells the library it is going away and releases its wizards.  The code stays mapped until
  // the process ends, since the IDE's menu still holds the library's click handlers.
  ~TPluginLibrary();
  TPluginLibrary(const TPluginLibrary&) = delete;
  TPluginLibrary& operator=(const TPluginLibrary&) = delete;

  const std::string& FileName() const { return FFileName; }
  // What the entry returned.
  bool EntryResult() const { return FEntryResult; }
  const std::vector<std::shared_ptr<IOTAWizard>>& Wizards() const { return FWizards; }

 private:
  std::string FFileName;
  void* FHandle = nullptr;
  bool FEntryResult = false;
  std::vector<std::shared_ptr<IOTAWizard>> FWizards;
  TWizardTerminateProc FTerminate;
};

}  // namespace vex

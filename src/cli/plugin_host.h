// The IDE's side of a wizard library: loads it, calls its entry with the host's services, and
// keeps the wizards it registers until the library is unloaded again.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "host/ide_services.h"

namespace vex {

// The plug-in library beside the running program (libvexmigwiz.so).
std::string DefaultPluginFile();

class TPluginHost {
 public:
  // Loads the library and calls its entry; EFileError naming the file when it cannot be
  // loaded or has no entry.
  TPluginHost(const std::string& libraryFile, IBorlandIDEServices& services);
  // Tells the library it is going (when it asked to be told), releases its wizards, unloads it.
  ~TPluginHost();
  TPluginHost(const TPluginHost&) = delete;
  TPluginHost& operator=(const TPluginHost&) = delete;

  const std::vector<std::shared_ptr<IOTAWizard>>& Wizards() const { return FWizards; }

 private:
  struct TLibraryCloser {
    void operator()(void* handle) const;
  };
  // Declared first so that it goes last: the wizards and the terminate call live in the library.
  std::unique_ptr<void, TLibraryCloser> FHandle;
  std::vector<std::shared_ptr<IOTAWizard>> FWizards;
  TWizardTerminateProc FTerminate;
};

}  // namespace vex

/*
 * Loads a wizard library and hands its entry the host's services, a callback that collects
 * wizards, and FTerminate. Teardown runs the other way: the terminate call, then the wizards, then
 * the library handle.
 */
#include "cli/plugin_host.h"

#include <dlfcn.h>

#include <filesystem>

#include "support/errors.h"

namespace vex {

std::string DefaultPluginFile() {
  std::error_code ec;
  // If the link cannot be read, the bare file name is returned and dlopen searches its usual
  // library path.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return (ec ? std::filesystem::path("libvexmigwiz.so") : exe.parent_path() / "libvexmigwiz.so").string();
}

TPluginHost::TPluginHost(const std::string& libraryFile, IBorlandIDEServices& services) {
  FHandle.reset(dlopen(libraryFile.c_str(), RTLD_NOW | RTLD_LOCAL));
  if (!FHandle) throw EFileError(std::string("Cannot load the plug-in: ") + dlerror(), libraryFile);
  auto entry = reinterpret_cast<TWizardInitProc>(dlsym(FHandle.get(), kWizardEntryName));
  // A throw here skips the destructor, but FHandle is already constructed and still closes the
  // library.
  if (!entry)
    throw EFileError(std::string("The plug-in has no entry ") + kWizardEntryName + ".", libraryFile);
  entry(&services,
        [this](std::shared_ptr<IOTAWizard> wizard) {
          FWizards.push_back(std::move(wizard));
          return true;
        },
        FTerminate);
}

TPluginHost::~TPluginHost() {
  if (FTerminate) FTerminate();
  FTerminate = nullptr;
  FWizards.clear();
}

void TPluginHost::TLibraryCloser::operator()(void* handle) const { dlclose(handle); }

}  // namespace vex

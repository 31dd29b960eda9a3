#include "host/plugin_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "support/errors.h"
#include "support/path_utils.h"

namespace vex {

std::string DefaultPluginFileName() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return CombinePath(ec ? std::string() : exe.parent_path().string(), "libvexmigwiz.so");
}

TPluginLibrary::TPluginLibrary(IBorlandIDEServices& services, const std::string& fileName) : FFileName(fileName) {
  // RTLD_NODELETE: menu items and wizards may point into the library until the very end.
  FHandle = dlopen(fileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle) throw EFileError(std::string("Cannot load the plug-in library: ") + dlerror(), fileName);
  void* entry = dlsym(FHandle, kWizardEntryName);
  if (!entry) {
    dlclose(FHandle);
    throw EFileError(std::string("The library exports no ") + kWizardEntryName + ".", fileName);
  }
  const auto init = reinterpret_cast<TWizardInitProc>(entry);
  const TWizardRegisterProc registerProc = [this](std::shared_ptr<IOTAWizard> wizard) {
    if (!wizard) return false;
    FWizards.push_back(std::move(wizard));
    return true;
  };
  FEntryResult = init(&services, registerProc, FTerminate);
}

TPluginLibrary::~TPluginLibrary() {
  if (FTerminate) FTerminate();
  for (const auto& wizard : FWizards) wizard->Destroyed();
  FWizards.clear();
  dlclose(FHandle);
}

}  // namespace vex

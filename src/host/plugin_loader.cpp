#include "host/plugin_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

#include "support/errors.h"
#include "support/path_utils.h"

namespace vex {

std::string LibraryBesideProgram(std::string_view fileName) {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return CombinePath(ec ? std::string() : exe.parent_path().string(), fileName);
}

std::string DefaultPluginFileName() { return LibraryBesideProgram("libvexmigwiz.so"); }

TSharedLibrary::TSharedLibrary(std::string fileName, std::string_view role) : FFileName(std::move(fileName)) {
  FHandle = dlopen(FFileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle) throw EFileError("Cannot load the " + std::string(role) + ": " + dlerror(), FFileName);
}

TSharedLibrary::~TSharedLibrary() { dlclose(FHandle); }

void* TSharedLibrary::Symbol(const char* name) const {
  void* symbol = dlsym(FHandle, name);
  if (!symbol) throw EFileError(std::string("The library exports no ") + name + ".", FFileName);
  return symbol;
}

TPluginLibrary::TPluginLibrary(IBorlandIDEServices& services, const std::string& fileName) : FLibrary(fileName, "plug-in library") {
  const auto init = FLibrary.Entry<TWizardInitProc>(kWizardEntryName);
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
}

}  // namespace vex

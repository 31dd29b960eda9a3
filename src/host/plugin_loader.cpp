/*
 * Ties a plug-in's registration to one object's lifetime: construction runs the library's entry
 * and collects wizards, destruction notifies and releases them.
 */
#include "host/plugin_loader.h"

#include <filesystem>
#include <utility>

#include "support/path_utils.h"
#include "support/platform.h"

namespace vex {

std::string LibraryBesideProgram(std::string_view fileName) {
  const std::filesystem::path exe = Utf8Path(ProgramFile());
  return CombinePath(exe.parent_path().string(), fileName);
}

std::string DefaultPluginFileName() { return LibraryBesideProgram(SharedLibraryFileName("vexmigwiz")); }

TPluginLibrary::TPluginLibrary(IBorlandIDEServices& services, const std::string& fileName) : FLibrary(fileName, "plug-in library") {
  const auto init = FLibrary.Entry<TWizardInitProc>(kWizardEntryName);
  const TWizardRegisterProc registerProc = [this](std::shared_ptr<IOTAWizard> wizard) {
    // Refusing null here lets the destructor call every stored wizard unchecked.
    if (!wizard) return false;
    FWizards.push_back(std::move(wizard));
    return true;
  };
  FEntryResult = init(&services, registerProc, FTerminate);
}

TPluginLibrary::~TPluginLibrary() {
  // Runs while the wizards are still held; FTerminate stays empty unless the entry set it.
  if (FTerminate) FTerminate();
  for (const auto& wizard : FWizards) wizard->Destroyed();
  // Drops these references before FLibrary's destructor closes the handle.
  FWizards.clear();
}

}  // namespace vex

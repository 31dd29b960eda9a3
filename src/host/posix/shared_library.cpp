/*
 * Opens libraries and looks up their symbols through the dl functions, turning failures into
 * EFileError.
 */
#include "host/plugin_loader.h"

#include <dlfcn.h>

#include "support/errors.h"

namespace vex {

std::string SharedLibraryFileName(std::string_view name) { return "lib" + std::string(name) + ".so"; }

TSharedLibrary::TSharedLibrary(std::string fileName, std::string_view role) : FFileName(std::move(fileName)) {
  // RTLD_NOW makes an unresolved function fail here instead of at its first call.
  FHandle = dlopen(FFileName.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
  if (!FHandle) throw EFileError("Cannot load the " + std::string(role) + ": " + dlerror(), FFileName);
}

// The constructor throws on a null handle, so FHandle is valid here.
TSharedLibrary::~TSharedLibrary() { dlclose(FHandle); }

void* TSharedLibrary::Symbol(const char* name) const {
  void* symbol = dlsym(FHandle, name);
  if (!symbol) throw EFileError(std::string("The library exports no ") + name + ".", FFileName);
  return symbol;
}

}  // namespace vex

#include "host/plugin_loader.h"

#include "support/errors.h"
#include "support/windows/wide_text.h"

#include <windows.h>

namespace vex {

std::string SharedLibraryFileName(std::string_view name) { return std::string(name) + ".dll"; }

TSharedLibrary::TSharedLibrary(std::string fileName, std::string_view role) : FFileName(std::move(fileName)) {
  FHandle = ::LoadLibraryW(native::Widen(FFileName).c_str());
  if (!FHandle)
    throw EFileError("Cannot load the " + std::string(role) + ": Windows error " + std::to_string(::GetLastError()),
                     FFileName);
}

// Never unloaded: the process keeps it until the end, as it keeps a POSIX one (RTLD_NODELETE).
TSharedLibrary::~TSharedLibrary() = default;

void* TSharedLibrary::Symbol(const char* name) const {
  void* symbol = reinterpret_cast<void*>(::GetProcAddress(static_cast<HMODULE>(FHandle), name));
  if (!symbol) throw EFileError(std::string("The library exports no ") + name + ".", FFileName);
  return symbol;
}

}  // namespace vex

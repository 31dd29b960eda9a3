#include "host/shell.h"

#include "support/windows/wide_text.h"

#include <windows.h>
// (after windows.h, whose types it uses)
#include <shellapi.h>

namespace vex {

bool ShellOpen(std::string_view FileName) {
  // Values above 32 are success; the file opens in the program its type is registered with.
  const auto result = reinterpret_cast<INT_PTR>(
      ::ShellExecuteW(nullptr, L"open", native::Widen(FileName).c_str(), nullptr, nullptr, SW_SHOWNORMAL));
  return result > 32;
}

}  // namespace vex

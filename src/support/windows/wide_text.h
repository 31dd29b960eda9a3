// UTF-8 <-> UTF-16 at the Windows system boundary, and the system's error codes as errno.
#pragma once

#include <string>
#include <string_view>

namespace vex::native {

std::wstring Widen(std::string_view utf8);
std::string Narrow(std::wstring_view utf16);
// Sets errno from GetLastError() and returns false: the failure path of a system call.
bool FailWithLastError();
// The errno value that stands for a Windows error code.
int ErrnoOf(unsigned long windowsError);

}  // namespace vex::native

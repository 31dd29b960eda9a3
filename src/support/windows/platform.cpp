#include "support/platform.h"

#include "support/windows/wide_text.h"

#include <windows.h>
// (after windows.h, whose types they use)
#include <shellapi.h>
#include <shlobj.h>

#include <fcntl.h>
#include <io.h>
#include <cstdio>
#include <cstdlib>

namespace vex {

const char* const kPlatformName = "Windows";

int CurrentProcessId() { return static_cast<int>(::GetCurrentProcessId()); }

void KillCurrentProcess() {
  // Ends every thread at once, as a kill does; 137 is what a shell reports for kill -9.
  ::TerminateProcess(::GetCurrentProcess(), 137);
  std::_Exit(137);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) {
  // argv holds the arguments in the ANSI code page, which loses characters; the UTF-16
  // command line keeps them all.
  int count = 0;
  wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
  if (!wide) return {argv, argv + argc};
  std::vector<std::string> args;
  args.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) args.push_back(native::Narrow(wide[i]));
  ::LocalFree(wide);
  return args;
}

void UseStandardStreamsAsBytes() {
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
}

bool StandardErrorIsTerminal() {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD mode = 0;
  if (!::GetConsoleMode(err, &mode)) return false;
  // The progress line redraws itself with escape sequences, which a console shows only when asked.
  ::SetConsoleMode(err, mode | ENABLE_VIRTUAL_TERMINAL_PROCESSING);
  return true;
}

std::string ProgramFile() {
  std::wstring name(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
    if (n == 0) return {};
    if (n < name.size()) return native::Narrow(std::wstring_view(name.data(), n));
    name.resize(name.size() * 2);
  }
}

std::string UserConfigFolder() {
  // APPDATA names the user's roaming application data folder; the folder itself where it is unset.
  if (std::string appData = EnvironmentValue("APPDATA"); !appData.empty()) return appData;
  wchar_t* folder = nullptr;
  std::string found;
  if (::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &folder) == S_OK) found = native::Narrow(folder);
  ::CoTaskMemFree(folder);
  return found;
}

std::string EnvironmentValue(const char* name) {
  const wchar_t* value = ::_wgetenv(native::Widen(name).c_str());
  return value ? native::Narrow(value) : std::string();
}

std::from_chars_result ParseExtended(const char* first, const char* last, long double& value) {
  const std::from_chars_result r = std::from_chars(first, last, value, std::chars_format::general);
  if (r.ec == std::errc()) value = ParseLongDoubleInCLocale(std::string(first, r.ptr).c_str());
  return r;
}

// The program never leaves the C locale on Windows (no wizard there), so strtold reads in it;
// MinGW-w64's own strtold keeps the 64-bit mantissa of the x87 extended type.
long double ParseLongDoubleInCLocale(const char* text) { return std::strtold(text, nullptr); }

std::string ShellQuoted(std::string_view s) {
  const bool plain = !s.empty() && s.find_first_not_of(
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                       "\\/._-+,:@=") == std::string_view::npos;
  if (plain) return std::string(s);
  std::string quoted(1, '"');
  (quoted += s) += '"';
  return quoted;
}

}  // namespace vex

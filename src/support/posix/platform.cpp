/*
 * Answers questions about the process, its environment and its user with POSIX and Linux calls,
 * and does number parsing and shell quoting. The functions are independent, except that
 * UserConfigFolder builds on EnvironmentValue; the one thing kept between calls is a C locale.
 */
#include "support/platform.h"

#include "support/path_utils.h"

#include <locale.h>
#include <unistd.h>
#include <csignal>
#include <cstdlib>
#include <filesystem>

namespace vex {

const char* const kPlatformName = "Linux";

int CurrentProcessId() { return static_cast<int>(::getpid()); }

void KillCurrentProcess() {
  std::raise(SIGKILL);
  // Reached only if the signal could not be raised; 137 is 128 + 9, a shell's status for SIGKILL.
  std::_Exit(137);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

void UseStandardStreamsAsBytes() {}

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

std::string ProgramFile() {
  std::error_code ec;
  // The kernel keeps this link to the running executable; if it cannot be read, the result is
  // empty.
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string UserConfigFolder() {
  if (std::string xdg = EnvironmentValue("XDG_CONFIG_HOME"); !xdg.empty()) return xdg;
  return CombinePath(EnvironmentValue("HOME"), ".config");
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  // A std::string must not be built from the null that getenv returns for an unset name.
  return value ? value : "";
}

std::from_chars_result ParseExtended(const char* first, const char* last, long double& value) {
  return std::from_chars(first, last, value, std::chars_format::general);
}

long double ParseLongDoubleInCLocale(const char* text) {
  static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t{});
  return strtold_l(text, nullptr, c);
}

std::string ShellQuoted(std::string_view s) {
  const bool plain = !s.empty() && s.find_first_not_of(
                                       "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789"
                                       "/._-+,:@%=") == std::string_view::npos;
  if (plain) return std::string(s);
  std::string quoted = "'";
  // A single-quoted word cannot contain a quote, so each one closes the word, adds an escaped
  // quote and reopens it: it's becomes 'it'\''s'.
  for (const char c : s) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

}  // namespace vex

// What the program asks of the operating system besides files: one implementation per
// platform, in posix/ and windows/.  Texts are UTF-8.
#pragma once

#include <charconv>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// The platform's name as the user knows it ("Linux", "Windows").
extern const char* const kPlatformName;

int CurrentProcessId();
// Ends the process on the spot, as a kill would: no clean-up, no flush; exit status 137 where
// the system does not report a signal.
[[noreturn]] void KillCurrentProcess();
// The command-line arguments as UTF-8 (on Windows from the UTF-16 command line, not argv).
std::vector<std::string> ProgramArguments(int argc, char** argv);
// Makes standard output and error pass their bytes as they are.  Windows' C library would write
// each "\n" as "\r\n": a patch or a report written there keeps its own line ends, and the
// program writes the same bytes as on Linux.  Nothing to do on POSIX.
void UseStandardStreamsAsBytes();
// Whether standard error goes to a terminal (a console window).
bool StandardErrorIsTerminal();
// The full path of the running program.
std::string ProgramFile();
// The folder that holds the user's settings: $XDG_CONFIG_HOME, else ~/.config; %APPDATA%.
std::string UserConfigFolder();
// std::from_chars of a decimal number (chars_format::general) into the x87 extended type, to
// its last bit: GCC's library on Linux does that itself; MinGW-w64's goes through double, so
// there the number it accepted is read again by strtold.
std::from_chars_result ParseExtended(const char* first, const char* last, long double& value);
// strtold in the C locale, whatever locale the process runs in (the wizard's Qt sets the user's).
long double ParseLongDoubleInCLocale(const char* text);
// The text as one word of the command line of the user's shell, for messages that tell what to
// type: as it is when nothing in it is special; else quoted, in single quotes for sh, in
// double quotes for cmd and PowerShell (no Windows file name holds one).
std::string ShellQuoted(std::string_view s);
// The value of an environment variable, empty when it is not set.
std::string EnvironmentValue(const char* name);

}  // namespace vex

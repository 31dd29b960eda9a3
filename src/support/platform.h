// What the program asks of the operating system besides files: one implementation per
// platform, in posix/ and windows/.  Texts are UTF-8.
#pragma once

#include <string>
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
// Whether standard error goes to a terminal (a console window).
bool StandardErrorIsTerminal();
// The full path of the running program.
std::string ProgramFile();
// The folder that holds the user's settings: $XDG_CONFIG_HOME, else ~/.config; %APPDATA%.
std::string UserConfigFolder();
// The value of an environment variable, empty when it is not set.
std::string EnvironmentValue(const char* name);

}  // namespace vex

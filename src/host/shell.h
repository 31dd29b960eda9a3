// Opens a file with the desktop's default program for its type (xdg-open), as the shell's
// "open" verb does.
#pragma once

#include <string_view>

namespace vex {

// Starts the program; whether it could be started.  The file name is passed as one argument,
// never through a shell.
bool ShellOpen(std::string_view FileName);

}  // namespace vex

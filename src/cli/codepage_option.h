// The --codepage option of the commands that read or write files in the ANSI code page.
#pragma once

namespace CLI {
class App;
}

namespace vex {

// Adds "--codepage N" storing into CodePage; a number this machine cannot convert is bad usage.
void AddCodePageOption(CLI::App& cmd, int& CodePage);

}  // namespace vex

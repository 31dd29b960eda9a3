// Checks of the file arguments of the commands: what a file given on the command line must be
// before a command reads it.  A file that fails one is bad usage, named in the message.
#pragma once

namespace CLI {
class Validator;
}

namespace vex {

// A regular file to read (a symbolic link followed): a FIFO would block the command, a device
// never end it.
CLI::Validator RegularFileCheck();
// The name of a --project argument: a .dpr or .dproj file (any letter case).
CLI::Validator ProjectFileCheck();

}  // namespace vex

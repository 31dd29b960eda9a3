// The options that choose what a command works on: a folder, with or without its subfolders,
// or the units of a Delphi project; and the checks of the file names given to them.
#pragma once

#include <string>

namespace CLI {
class App;
class Option;
class Validator;
}  // namespace CLI

namespace vex {

// A file to read: a FIFO would block the run, a device never end it.
CLI::Validator RegularFileCheck();

// A folder to walk (a name of any script: the check goes to the system as the walk does).
CLI::Validator FolderCheck();

// The check of a --project argument's name: a .dpr or .dproj file (any letter case); any other
// file is bad usage, named in the message.
CLI::Validator ProjectFileCheck();

struct TTreeArgs {
  std::string Directory;
  bool IncludeSubDirs = false;
  bool FollowLinks = false;
  std::string Project;  // project mode: the .dpr or .dproj
};

struct TTreeOptions {
  CLI::Option* Dir;
  CLI::Option* SubDirs;
  CLI::Option* Project;
};

// Adds --dir DIR [--subdirs [--follow-links]] and --project FILE, which exclude each other.
TTreeOptions AddTreeOptions(CLI::App& cmd, TTreeArgs& args, const std::string& dirHelp, const std::string& projectHelp);

}  // namespace vex

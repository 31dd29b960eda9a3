/*
 * Registers the options that pick a folder or a project and builds the validators for their
 * values. A validator returns an empty string to accept a value and a message to refuse it, so bad
 * names are refused during parsing, before a command's callback runs. The file and folder checks
 * share one helper that differs only in the status flag it reads and in its texts.
 */
#include "cli/tree_options.h"

#include <CLI/CLI.hpp>

#include "support/native_files.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

namespace vex {

namespace {

// A path that the system shows as there and of the kind `Is` says; else bad usage naming it.
CLI::Validator KindCheck(bool native::TFileStatus::*Is, std::string missing, std::string other, std::string name) {
  // Captures by copy, since the validator is kept and called after this function returns. For a
  // folder given to RegularFileCheck, StatusOf succeeds but Regular is false, so the answer is
  // "Not a regular file: " and the path.
  return CLI::Validator(
      [=](const std::string& path) -> std::string {
        native::TFileStatus status;
        if (!native::StatusOf(path, status)) return missing + path;
        if (!(status.*Is)) return other + path;
        return {};
      },
      std::move(name));
}

}  // namespace

CLI::Validator RegularFileCheck() {
  return KindCheck(&native::TFileStatus::Regular, "No such file: ", "Not a regular file: ", "FILE");
}

CLI::Validator FolderCheck() {
  return KindCheck(&native::TFileStatus::Directory, "No such folder: ", "Not a folder: ", "DIR");
}

CLI::Validator ProjectFileCheck() {
  return CLI::Validator(
      [](std::string& file) -> std::string {
        // Looks at the name only; whether the file exists is left to RegularFileCheck, which is
        // combined with this check.
        const std::string ext = ExtractFileExt(file);
        if (SameText(ext, ".dpr") || SameText(ext, ".dproj")) return {};
        return file + " is not a Delphi project (.dpr or .dproj)";
      },
      "PROJECT");
}

TTreeOptions AddTreeOptions(CLI::App& cmd, TTreeArgs& args, const std::string& dirHelp,
                            const std::string& projectHelp) {
  TTreeOptions options{};
  options.Dir = cmd.add_option("--dir", args.Directory, dirHelp)->check(FolderCheck());
  // The needs calls form a chain: --follow-links requires --subdirs, which requires --dir, so
  // neither flag is accepted without a folder.
  options.SubDirs = cmd.add_flag("--subdirs", args.IncludeSubDirs, "Include the subfolders")->needs(options.Dir);
  cmd.add_flag("--follow-links", args.FollowLinks,
               "With --subdirs: follow links to folders that stay inside the folder (each folder once)")
      ->needs(options.SubDirs);
  // With --subdirs excluded too, --follow-links cannot accompany a project either, as it needs
  // --subdirs.
  options.Project = cmd.add_option("--project", args.Project, projectHelp)
                        ->check(RegularFileCheck() & ProjectFileCheck())
                        ->excludes(options.Dir)
                        ->excludes(options.SubDirs);
  return options;
}

}  // namespace vex

/*
 * Builds validators that CLI11 runs on an argument's text: an empty string returned accepts it,
 * any other string is the error message.
 */
#include "cli/file_checks.h"

#include "support/native_files.h"
#include "support/path_utils.h"
#include "support/string_utils.h"

#include <CLI/CLI.hpp>

#include <string>

namespace vex {

CLI::Validator RegularFileCheck() {
  return CLI::Validator(
      [](const std::string& path) -> std::string {
        native::TFileStatus status;
        if (!native::StatusOf(path, status)) return "No such file: " + path;
        if (!status.Regular) return "Not a regular file: " + path;
        return {};
      },
      "FILE");
}

CLI::Validator ProjectFileCheck() {
  return CLI::Validator(
      [](std::string& file) -> std::string {
        // Only the name's ending is tested, so a project that does not exist passes here:
        // App.DPROJ is accepted, App.pas refused.
        const std::string ext = ExtractFileExt(file);
        if (SameText(ext, ".dpr") || SameText(ext, ".dproj")) return {};
        return file + " is not a Delphi project (.dpr or .dproj)";
      },
      "PROJECT");
}

}  // namespace vex

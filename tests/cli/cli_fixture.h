// Helpers of the end-to-end tests: folder trees as maps of relative path -> bytes, and runs of
// vexmigrate on copies of fixture folders.
#pragma once

#include "common/test_env.h"

#include <filesystem>
#include <map>
#include <string>

namespace vex::test {

using TTree = std::map<std::string, std::string>;

// Every file below `root` (relative paths with '/').
TTree ReadTree(const std::filesystem::path& root);
void WriteTree(const std::filesystem::path& root, const TTree& tree);
// The quoted command line of vexmigrate with its arguments.
std::string Vexmigrate(const std::string& arguments);
std::string Quote(const std::filesystem::path& path);
// Replaces every occurrence of `from` by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to);
// A run's text (log, undo file, report) with the folder's path written as `name` (UnixPaths
// first, for vexmigrate.exe under Wine).
std::string WithPlaceholder(std::string text, const std::filesystem::path& folder, const std::string& name);
// The repository's folder (VEX_SOURCE_DIR), for files that are not fixtures.
std::filesystem::path SourceDir();
// Whether golden files are rewritten instead of compared (VEX_UPDATE_EXPECTED set).
bool UpdatingExpected();

}  // namespace vex::test

/*
 * Helpers shared by the command-line tests: they build quoted commands, turn folders into maps of
 * relative path to bytes and back, and make output comparable across machines by putting a
 * placeholder where a folder path stood.
 */
#include "cli_fixture.h"

#include <cstdlib>

namespace vex::test {

namespace fs = std::filesystem;

fs::path SourceDir() {
  const char* dir = std::getenv("VEX_SOURCE_DIR");
  return dir && *dir ? fs::path(dir) : fs::path(".");
}

TTree ReadTree(const fs::path& root) {
  TTree tree;
  for (const auto& entry : fs::recursive_directory_iterator(root))
    if (entry.is_regular_file()) tree[fs::relative(entry.path(), root).generic_string()] = ReadFile(entry.path());
  return tree;
}

// Adds or overwrites files only; files under root that the tree does not list stay.
void WriteTree(const fs::path& root, const TTree& tree) {
  for (const auto& [rel, bytes] : tree) WriteFile(root / rel, bytes);
}

std::string Quote(const fs::path& path) { return "'" + path.string() + "'"; }

std::string Vexmigrate(const std::string& arguments) { return Quote(VexmigrateExe()) + " " + arguments; }

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  // Searching resumes after the inserted text, so replacing "a" with "aa" ends. `from` must not be
  // empty, as it would match forever.
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size()) text.replace(at, from.size(), to);
  return text;
}

std::string WithPlaceholder(std::string text, const fs::path& folder, const std::string& name) {
  return ReplaceAll(UnixPaths(std::move(text)), folder.string(), name);
}

bool UpdatingExpected() {
  const char* v = std::getenv("VEX_UPDATE_EXPECTED");
  return v && *v;
}

}  // namespace vex::test

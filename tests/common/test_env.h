// Shared helpers of the test programs: where the inputs are, scratch folders, whole-file I/O.
#pragma once

#include <filesystem>
#include <string>

namespace vex::test {

// Folder of the fixtures in the repository (tests/fixtures).
std::filesystem::path FixturesDir();
// The shared folder beside the repository (holds corpus/); may be missing.
std::filesystem::path SharedDir();
// The vexmigrate program built with the tests.
std::filesystem::path VexmigrateExe();

// A fresh folder removed again when the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

std::string ReadFile(const std::filesystem::path& p);
void WriteFile(const std::filesystem::path& p, std::string_view bytes);

// Runs a shell command line, returns its exit status; its standard output and error go to
// `out` (merged) when given.
int RunCommand(const std::string& commandLine, std::string* out = nullptr);

}  // namespace vex::test

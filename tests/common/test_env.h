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

// Whether files carry POSIX permission bits (not on Windows: there read-only is an attribute,
// which std::filesystem::permissions sets for a mode without write bits).
// Whether the tests can make symbolic links (not on Windows: MinGW's std::filesystem makes
// none, and Windows lets only privileged users make them).  Whether RunCommand's shell is sh,
// which runs the repository's scripts (on Windows it is cmd.exe).  Whether two file names may
// differ only in letter case and hold any character but '/' (Windows: neither).
#ifdef _WIN32
inline constexpr bool kPermissionBits = false;
inline constexpr bool kSymbolicLinks = false;
inline constexpr bool kPosixShell = false;
inline constexpr bool kPosixFileNames = false;
#else
inline constexpr bool kPermissionBits = true;
inline constexpr bool kSymbolicLinks = true;
inline constexpr bool kPosixShell = true;
inline constexpr bool kPosixFileNames = true;
#endif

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

// Runs a shell command line (sh; cmd.exe on Windows), returns its exit status; its standard
// output and error go to `out` (merged) when given.
int RunCommand(const std::string& commandLine, std::string* out = nullptr);
// Whether the program under test is vexmigrate.exe under Wine (VEX_WINE_PROGRAM set), driven
// by the Linux test programs.
bool UnderWine();
// Under Wine, the text with each Windows path of drive Z: (Wine's name for this machine's root,
// "Z:\\tmp\\x\\Main.pas") written as the path it names ("/tmp/x/Main.pas"); else the text.
std::string UnixPaths(std::string text);
// A path quoted for that shell.
std::string ShellQuote(const std::filesystem::path& path);

// The variables that name the system's temporary folder (TMPDIR; TMP on Windows) and the
// folder of the user's settings (XDG_CONFIG_HOME; APPDATA on Windows).
extern const char* const kTempDirVariable;
extern const char* const kConfigHomeVariable;
void SetEnv(const char* name, const std::string& value);
void UnsetEnv(const char* name);

}  // namespace vex::test

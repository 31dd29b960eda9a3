/*
 * Gives the tests their fixture paths, temporary folders, byte-exact file access and a way to run
 * shell commands. Paths come from environment variables, with a fallback for each. Running,
 * quoting and setting variables have one version for Windows and one for POSIX systems, with the
 * same signatures, so a test can quote a path with ShellQuote and pass the line to RunCommand on
 * either.
 */
#include "test_env.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#ifdef _WIN32
#include <windows.h>
#else
#include <sys/wait.h>
#endif

namespace vex::test {

namespace {
// A variable that is set but empty counts as unset.
std::filesystem::path FromEnv(const char* name, const char* fallback) {
  const char* v = std::getenv(name);
  return std::filesystem::path(v && *v ? v : fallback);
}
}  // namespace

std::filesystem::path FixturesDir() { return FromEnv("VEX_FIXTURES", "tests/fixtures"); }
std::filesystem::path SharedDir() { return FromEnv("VEX_SHARED", "../shared"); }
std::filesystem::path VexmigrateExe() { return FromEnv("VEXMIGRATE", "vexmigrate"); }

TempDir::TempDir() {
  std::random_device rd;
  auto base = std::filesystem::temp_directory_path();
  for (int attempt = 0; attempt < 100; ++attempt) {
    auto candidate = base / ("vextest-" + std::to_string(rd()));
    // create_directory returns false for a folder that already exists, so a taken name is passed
    // over and each object owns, and later removes, only a folder it made itself.
    if (std::filesystem::create_directory(candidate)) {
      path_ = candidate;
      return;
    }
  }
  throw std::runtime_error("cannot create a temporary test folder");
}

TempDir::~TempDir() {
  // The error code overload keeps a failed removal from throwing out of the destructor, which
  // would end the test program.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::filesystem::path& p, std::string_view bytes) {
  if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path());
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  if (!out) throw std::runtime_error("cannot write " + p.string());
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

#ifdef _WIN32

const char* const kTempDirVariable = "TMP";
const char* const kConfigHomeVariable = "APPDATA";

int RunCommand(const std::string& commandLine, std::string* out) {
  // cmd.exe /c takes the line after its own quotes off: one more pair keeps the line's own.
  std::string line(1, '"');
  (line += commandLine) += " 2>&1\"";
  const std::wstring cmd = std::filesystem::path(line).wstring();
  FILE* pipe = _wpopen(cmd.c_str(), L"rb");
  if (!pipe) return -1;
  std::array<char, 4096> buf{};
  std::string collected;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) collected.append(buf.data(), n);
  const int status = _pclose(pipe);
  if (out) *out = std::move(collected);
  return status;
}

std::string ShellQuote(const std::filesystem::path& path) {
  std::string quoted(1, '"');
  (quoted += path.string()) += '"';
  return quoted;
}

void SetEnv(const char* name, const std::string& value) {
  _wputenv_s(std::filesystem::path(name).wstring().c_str(), std::filesystem::path(value).wstring().c_str());
}

// An empty value makes _wputenv_s remove the variable.
void UnsetEnv(const char* name) { _wputenv_s(std::filesystem::path(name).wstring().c_str(), L""); }

#else

const char* const kTempDirVariable = "TMPDIR";
const char* const kConfigHomeVariable = "XDG_CONFIG_HOME";

bool UnderWine() {
  const char* wine = std::getenv("VEX_WINE_PROGRAM");
  return wine && *wine;
}

std::string UnixPaths(std::string text) {
  if (!UnderWine()) return text;
  for (std::size_t at = 0; (at = text.find("Z:\\", at)) != std::string::npos;) {
    // Only the two characters Z: go, the backslash staying as the root: Z:\tmp\a.txt becomes
    // \tmp\a.txt and then /tmp/a.txt. The inner loop stops at a blank, a quote or another
    // delimiter, so backslashes outside such paths are kept.
    text.erase(at, 2);
    for (; at < text.size() && std::string_view(" \t\r\n'\"`=()").find(text[at]) == std::string_view::npos; ++at)
      if (text[at] == '\\') text[at] = '/';
  }
  return text;
}

int RunCommand(const std::string& commandLine, std::string* out) {
  // In a pipeline the redirection binds to the last command only.
  std::string cmd = commandLine + " 2>&1";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return -1;
  std::array<char, 4096> buf{};
  std::string collected;
  size_t n;
  while ((n = fread(buf.data(), 1, buf.size(), pipe)) > 0) collected.append(buf.data(), n);
  int status = pclose(pipe);
  collected = UnixPaths(std::move(collected));
  if (out) *out = std::move(collected);
  // A command ended by a signal has no exit status and gives -1, like a pipe that could not be
  // opened.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string ShellQuote(const std::filesystem::path& path) { return "'" + path.string() + "'"; }

void SetEnv(const char* name, const std::string& value) { setenv(name, value.c_str(), 1); }

void UnsetEnv(const char* name) { unsetenv(name); }

#endif

}  // namespace vex::test

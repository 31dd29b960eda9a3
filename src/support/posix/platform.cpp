#include "support/platform.h"

#include "support/path_utils.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace vex {

const char* const kPlatformName = "Linux";

int CurrentProcessId() { return static_cast<int>(::getpid()); }

void KillCurrentProcess() {
  std::raise(SIGKILL);
  std::_Exit(137);
}

std::vector<std::string> ProgramArguments(int argc, char** argv) { return {argv, argv + argc}; }

bool StandardErrorIsTerminal() { return ::isatty(STDERR_FILENO) != 0; }

std::string ProgramFile() {
  std::error_code ec;
  const std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.string();
}

std::string UserConfigFolder() {
  if (std::string xdg = EnvironmentValue("XDG_CONFIG_HOME"); !xdg.empty()) return xdg;
  return CombinePath(EnvironmentValue("HOME"), ".config");
}

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value ? value : "";
}

}  // namespace vex

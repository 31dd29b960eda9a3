#include "host/shell.h"

#include <spawn.h>
#include <sys/wait.h>
#include <string>

extern char** environ;

namespace vex {

bool ShellOpen(std::string_view FileName) {
  std::string program = "xdg-open";
  std::string file(FileName);
  char* argv[] = {program.data(), file.data(), nullptr};
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv, environ) != 0) return false;
  // xdg-open hands the file to the program and returns; reap it so no zombie is left.
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace vex

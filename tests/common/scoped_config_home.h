// Points XDG_CONFIG_HOME (where the settings store lives) at a folder for the lifetime of the
// object and puts the old value back, so a test never reads or writes the user's settings.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

namespace vex::test {

class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::string& dir) {
    if (const char* old = std::getenv("XDG_CONFIG_HOME")) FOld = old;
    setenv("XDG_CONFIG_HOME", dir.c_str(), 1);
  }
  ~ScopedConfigHome() {
    if (FOld) setenv("XDG_CONFIG_HOME", FOld->c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

 private:
  std::optional<std::string> FOld;
};

}  // namespace vex::test

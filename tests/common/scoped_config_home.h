// Points XDG_CONFIG_HOME (APPDATA on Windows: where the settings store lives) at a folder for the lifetime of the
// object and puts the old value back, so a test never reads or writes the user's settings.
#pragma once

#include "common/test_env.h"

#include <cstdlib>
#include <optional>
#include <string>

namespace vex::test {

class ScopedConfigHome {
 public:
  explicit ScopedConfigHome(const std::string& dir) {
    if (const char* old = std::getenv(kConfigHomeVariable)) FOld = old;
    SetEnv(kConfigHomeVariable, dir);
  }
  ~ScopedConfigHome() {
    if (FOld)
      SetEnv(kConfigHomeVariable, *FOld);
    else
      UnsetEnv(kConfigHomeVariable);
  }
  ScopedConfigHome(const ScopedConfigHome&) = delete;
  ScopedConfigHome& operator=(const ScopedConfigHome&) = delete;

 private:
  std::optional<std::string> FOld;
};

}  // namespace vex::test

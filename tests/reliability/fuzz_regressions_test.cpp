// Every input kept from fuzzing (tests/fixtures/fuzz/<target>/) goes through its fuzz target
// again: each once crashed a reader or broke one of its properties.
#include "common/test_env.h"
#include "fuzz_targets.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace vex {
namespace {

namespace fs = std::filesystem;

TEST(FuzzRegressions, KeptInputsPassTheirTargets) {
  fs::path root = test::FixturesDir() / "fuzz";
  for (const fuzz::TFuzzTarget& target : fuzz::kFuzzTargets) {
    fs::path folder = root / std::string(target.Name);
    if (!fs::is_directory(folder)) continue;
    for (const auto& entry : fs::directory_iterator(folder)) {
      SCOPED_TRACE(entry.path().string());
      target.Run(test::ReadFile(entry.path()));
    }
  }
  for (const auto& entry : fs::directory_iterator(root)) {
    std::string name = entry.path().filename().string();
    bool known = false;
    for (const fuzz::TFuzzTarget& target : fuzz::kFuzzTargets) known = known || target.Name == name;
    EXPECT_TRUE(known) << "kept inputs for an unknown fuzz target: " << name;
  }
}

}  // namespace
}  // namespace vex

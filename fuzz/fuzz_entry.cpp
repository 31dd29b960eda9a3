// libFuzzer's entry for one target, chosen at build time by VEX_FUZZ_TARGET.
#include "fuzz_targets.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {
// Being constexpr, the lookup runs at compile time; an unmatched name gives nullptr, which the
// static_assert below turns into a build error.
constexpr vex::fuzz::TFuzzFunction FindTarget(std::string_view name) {
  for (const auto& target : vex::fuzz::kFuzzTargets)
    if (target.Name == name) return target.Run;
  return nullptr;
}
constexpr vex::fuzz::TFuzzFunction kRun = FindTarget(VEX_FUZZ_TARGET);
static_assert(kRun != nullptr, "VEX_FUZZ_TARGET names no fuzz target");
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  // The view borrows libFuzzer's buffer, which is valid only during this call.
  kRun(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}

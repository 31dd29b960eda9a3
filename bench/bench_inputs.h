// The inputs of the micro-benchmarks, written by gen_project at build time.
#pragma once

#include <string>
#include <string_view>

namespace vex::bench {

// The bytes of one generated input; aborts the benchmark program when it is missing.
std::string ReadInput(std::string_view name);

}  // namespace vex::bench

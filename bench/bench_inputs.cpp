/*
 * Loads a whole generated input from the folder compiled in as VEX_BENCH_INPUTS, and ends the
 * program with status 2 when it cannot be read.
 */
#include "bench_inputs.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "support/file_utils.h"

namespace vex::bench {

std::string ReadInput(std::string_view name) {
  const std::string path = std::string(VEX_BENCH_INPUTS) + "/" + std::string(name);
  auto bytes = ReadWholeFile(path);
  if (!bytes) {
    std::fprintf(stderr, "missing benchmark input %s (build the bench_inputs target)\n", path.c_str());
    std::exit(2);
  }
  return *bytes;
}

}  // namespace vex::bench

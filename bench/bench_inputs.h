// The inputs of the micro-benchmarks, written by gen_project at build time.
#pragma once

#include <benchmark/benchmark.h>

#include <string>
#include <string_view>

namespace vex::bench {

// The bytes of one generated input; aborts the benchmark program when it is missing.
std::string ReadInput(std::string_view name);

// Measured nine times; the display shows the aggregates, the JSON output every run, of which
// bench/compare takes the fastest: on a shared machine disturbances only ever add time, so the
// fastest run is the steadiest figure for a ratio.
inline benchmark::internal::Benchmark* Repeated(benchmark::internal::Benchmark* b) {
  return b->Repetitions(9)->DisplayAggregatesOnly(true);
}

}  // namespace vex::bench

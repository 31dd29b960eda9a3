// The grammar engine through the form parser: one object parsed and rebuilt, for an object with
// 1,000 properties, a 10,000-line SQL list, and objects nested 1 to 50 deep.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_inputs.h"
#include "forms/form_parser.h"

namespace {

// Parses the object "Query1" of the input and rebuilds it, as the form conversion does.
void ParseObject(benchmark::State& state, const std::string& text) {
  const std::size_t at = text.find("object Query1");
  if (at == std::string::npos) {
    state.SkipWithError("no object Query1 in the input");
    return;
  }
  vex::TFormParser parser;
  std::size_t objectBytes = 0;
  for (auto _ : state) {
    parser.NewClassName = "TVexQuery";
    int pos = static_cast<int>(at) + 1;
    if (!parser.ParseString(text, "<object>", pos)) {
      state.SkipWithError("the object did not parse");
      return;
    }
    benchmark::DoNotOptimize(parser.MakeObject(1));
    objectBytes = static_cast<std::size_t>(pos - 1) - at;
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * objectBytes));
}

void BM_Properties1000(benchmark::State& state) { ParseObject(state, vex::bench::ReadInput("props_1000.dfm")); }
BENCHMARK(BM_Properties1000);

void BM_SqlLines10000(benchmark::State& state) { ParseObject(state, vex::bench::ReadInput("sql_10000.dfm")); }
BENCHMARK(BM_SqlLines10000);

// The same properties in total whatever the depth: the cost per byte should not grow with it.
void BM_ParseNested(benchmark::State& state) {
  ParseObject(state, vex::bench::ReadInput("depth_" + std::to_string(state.range(0)) + ".dfm"));
}
BENCHMARK(BM_ParseNested)
    ->Arg(1)
    ->Arg(2)
    ->Arg(5)
    ->Arg(10)
    ->Arg(20)
    ->Arg(50)
    ->Apply([](benchmark::internal::Benchmark* b) { vex::bench::Repeated(b); });

}  // namespace

BENCHMARK_MAIN();

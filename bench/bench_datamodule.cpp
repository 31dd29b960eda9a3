// Converting a data module with N TQuery objects (SQL, params and persistent fields each), as the
// form conversion does it in a replace run: the cost must grow linearly with N.
#include <benchmark/benchmark.h>

#include <string>

#include "bench_inputs.h"
#include "engine/replacer.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_replacer.h"

namespace {

void BM_ConvertDataModule(benchmark::State& state) {
  const std::string text = vex::bench::ReadInput("dm_" + std::to_string(state.range(0)) + ".dfm");
  // The BDE kind's own replacer: its pairs and the translating form parser.
  vex::TComponentReplacer& replacer = vex::VexReplacer(vex::skBDE);
  for (auto _ : state) {
    const vex::TConvertedText converted = replacer.ConvertFormText(text);
    if (converted.Changes < state.range(0)) {
      state.SkipWithError("not every TQuery was converted");
      return;
    }
    benchmark::DoNotOptimize(converted.Text.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["objects"] = benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                                                 benchmark::Counter::kIsRate);
}
// Repeated: the ratio of two sizes is what matters, and a busy machine's noise should not decide it.
BENCHMARK(BM_ConvertDataModule)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond)
    ->Apply([](benchmark::internal::Benchmark* b) { vex::bench::Repeated(b); });

}  // namespace

BENCHMARK_MAIN();

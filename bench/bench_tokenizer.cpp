// The source tokenizer over a large unit and a large text form.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "pascal/pas_parser.h"

namespace {

void Tokenize(benchmark::State& state, const char* input) {
  const std::string text = vex::bench::ReadInput(input);
  // Counts over all iterations, not per pass, because the kIsRate counter below divides the total
  // by the elapsed time.
  std::int64_t lexemes = 0;
  for (auto _ : state) {
    // A parser is used up once it reaches LexEnd, so each iteration starts a new one over the same
    // text.
    vex::TPasParser parser(text);
    std::string_view lexeme;
    while (parser.GetNext(lexeme) != vex::LexEnd) ++lexemes;
    benchmark::DoNotOptimize(lexemes);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
  state.counters["lexemes"] = benchmark::Counter(static_cast<double>(lexemes), benchmark::Counter::kIsRate);
}
BENCHMARK_CAPTURE(Tokenize, unit, "unit_big.pas");
BENCHMARK_CAPTURE(Tokenize, form, "dm_1000.dfm");

}  // namespace

BENCHMARK_MAIN();

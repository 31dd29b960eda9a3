// Binary <-> text form conversion on a large generated form.
#include <benchmark/benchmark.h>

#include "bench_inputs.h"
#include "forms/binary_form.h"

namespace {

std::string_view StreamOf(const std::string& file) {
  vex::TRCData rc;
  return std::string_view(file).substr(vex::ReadResourceHeader(file, rc));
}

void BM_BinaryToText(benchmark::State& state) {
  const std::string file = vex::bench::ReadInput("form_binary.dfm");
  const std::string_view stream = StreamOf(file);
  for (auto _ : state) benchmark::DoNotOptimize(vex::ObjectBinaryToText(stream));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}
BENCHMARK(BM_BinaryToText);

void BM_TextToBinary(benchmark::State& state) {
  const std::string text = vex::bench::ReadInput("form_text.dfm");
  for (auto _ : state) benchmark::DoNotOptimize(vex::ObjectTextToBinary(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextToBinary);

}  // namespace

BENCHMARK_MAIN();

// Binary <-> text form conversion on a large generated form.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "bench_inputs.h"
#include "forms/binary_form.h"
#include "support/file_utils.h"

namespace {

// The header's length, as returned by ReadResourceHeader, is cut off here once, so the timed loops
// measure only the component stream. The result is a view into file, so the caller's string must
// outlive it.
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

// The form files named by VEX_BENCH_BINARY_FORMS (paths separated by ':'; bench/compare names
// the corpus's largest binary form and the tree's), each set against the Free Pascal
// converter's time for the same file.
void NamedBinaryToText(benchmark::State& state, const std::string& path) {
  const auto file = vex::ReadWholeFile(path);
  // SkipWithError does not leave the function by itself; the return keeps the empty optional from
  // being dereferenced below.
  if (!file) {
    state.SkipWithError("cannot read the form");
    return;
  }
  const std::string_view stream = StreamOf(*file);
  for (auto _ : state) benchmark::DoNotOptimize(vex::ObjectBinaryToText(stream));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * stream.size()));
}

void RegisterNamedForms() {
  const char* list = std::getenv("VEX_BENCH_BINARY_FORMS");
  // getenv gives null when the variable is unset, and a string_view must not be built from null;
  // the empty list simply registers nothing.
  std::string_view rest = list ? list : "";
  while (!rest.empty()) {
    const std::size_t colon = rest.find(':');
    const std::string path(rest.substr(0, colon));
    // The last path has no colon. npos + 1 would wrap to 0 and hand back the same rest again, so
    // the loop would never end without this case.
    rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
    // Doubled or leading colons give empty pieces: "a.dfm::b.dfm" registers two forms, not three.
    if (path.empty()) continue;
    // Only the file name goes into the label: "/x/Main.dfm" shows as
    // BM_NamedBinaryToText/Main.dfm. Without a slash, rfind gives npos, which plus 1 is 0, so the
    // whole path is kept.
    vex::bench::Repeated(benchmark::RegisterBenchmark(
        ("BM_NamedBinaryToText/" + path.substr(path.rfind('/') + 1)).c_str(), NamedBinaryToText, path))
        ->Unit(benchmark::kMillisecond);
  }
}

void BM_TextToBinary(benchmark::State& state) {
  const std::string text = vex::bench::ReadInput("form_text.dfm");
  for (auto _ : state) benchmark::DoNotOptimize(vex::ObjectTextToBinary(text));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_TextToBinary);

}  // namespace

int main(int argc, char** argv) {
  // The named forms must be registered before RunSpecifiedBenchmarks, which picks from what is
  // registered by then; BENCHMARK_MAIN would leave no place for this call.
  RegisterNamedForms();
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}

// Reading Delphi projects (.dpr uses clause, .dproj DCCReference items) of growing size, and
// one settings save (six values written through, each an atomic rewrite of the file).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/replace_options.h"
#include "host/project_files.h"
#include "host/settings_store.h"

namespace {

namespace fs = std::filesystem;

fs::path ScratchFile(const std::string& name) {
  // The folder is fixed and shared by the benchmarks here, so a later run overwrites the files of
  // an earlier one.
  const fs::path dir = fs::temp_directory_path() / "vex_bench_project_files";
  fs::create_directories(dir);
  return dir / name;
}

fs::path WriteProject(int units, bool dproj) {
  std::string text;
  if (dproj) {
    text = "<Project>\r\n  <ItemGroup>\r\n";
    for (int i = 0; i < units; ++i)
      text += "    <DCCReference Include=\"forms\\Unit" + std::to_string(i) + ".pas\">\r\n      <Form>Form" +
              std::to_string(i) + "</Form>\r\n    </DCCReference>\r\n";
    text += "  </ItemGroup>\r\n</Project>\r\n";
  } else {
    // Forms stands first so that each generated unit can begin with its own comma; with units = 0
    // the clause is still valid.
    text = "program Big;\r\n\r\nuses\r\n  Forms";
    for (int i = 0; i < units; ++i)
      text += ",\r\n  Unit" + std::to_string(i) + " in 'forms\\Unit" + std::to_string(i) + ".pas' {Form" +
              std::to_string(i) + "}";
    text += ";\r\n\r\nbegin\r\nend.\r\n";
  }
  const fs::path file = ScratchFile("Big" + std::to_string(units) + (dproj ? ".dproj" : ".dpr"));
  // The temporary stream is destroyed at the end of this statement, which flushes and closes the
  // file before the caller reads it or asks for its size. Binary mode keeps the \r\n line ends as
  // built.
  std::ofstream(file, std::ios::binary) << text;
  return file;
}

void BM_ReadDpr(benchmark::State& state) {
  const fs::path file = WriteProject(static_cast<int>(state.range(0)), false);
  for (auto _ : state) benchmark::DoNotOptimize(vex::ReadProjectFile(file.string()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The size is asked for after the timed loop, so it adds nothing to the measured time.
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_ReadDpr)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ReadDproj(benchmark::State& state) {
  const fs::path file = WriteProject(static_cast<int>(state.range(0)), true);
  for (auto _ : state) benchmark::DoNotOptimize(vex::ReadProjectFile(file.string()));
  state.SetItemsProcessed(state.iterations() * state.range(0));
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(file)));
}
BENCHMARK(BM_ReadDproj)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SaveOptions(benchmark::State& state) {
  const fs::path file = ScratchFile("settings.ini");
  vex::TReplaceOptions options("BDE/IBX");
  for (auto _ : state) {
    // A new store is opened in each iteration, so the time covers opening the settings file as
    // well as saving to it. The file stays on disk between iterations, so later saves meet the
    // values already there.
    vex::TSettingsStore store(file.string());
    options.SaveToIniFile(store, options.Caption());
  }
}
BENCHMARK(BM_SaveOptions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();

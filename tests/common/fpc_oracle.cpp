/*
 * Compiles the Pascal helper with fpc and runs batches of form conversions through it. Get()
 * constructs the one oracle on first use, which probes for fpc and builds the helper; Run() then
 * needs Ready() to hold.
 */
#include "fpc_oracle.h"

#include <stdexcept>

namespace vex::test {

namespace fs = std::filesystem;

fs::path BuildFpcProgram(const fs::path& Source, const fs::path& Folder, std::string& Log) {
  std::string out;
  if (RunCommand("fpc -O1 -v0 -FE'" + Folder.string() + "' '" + Source.string() + "'", &out) != 0) {
    // Ready() takes an empty log as a good build, so a silent failure still needs some text.
    Log = out.empty() ? "fpc failed" : out;
    return {};
  }
  return Folder / Source.stem();
}

TFpcOracle::TFpcOracle() {
  Installed = RunCommand("command -v fpc >/dev/null 2>&1") == 0;
  if (!Installed) return;
  Helper = BuildFpcProgram(FixturesDir().parent_path() / "forms" / "binary_fpc_oracle.pas", Build.path(), BuildLog);
}

const TFpcOracle& TFpcOracle::Get() {
  static const TFpcOracle oracle;
  return oracle;
}

std::string TFpcOracle::Run(const std::vector<TJob>& Jobs, const fs::path& ListFile) const {
  if (!Ready()) throw std::logic_error("the Free Pascal helper is not ready");
  std::string list;
  // One job a line, tab-separated: direction, input, output.
  for (const TJob& job : Jobs) list += job.Direction + '\t' + job.In.string() + '\t' + job.Out.string() + '\n';
  WriteFile(ListFile, list);
  std::string out;
  if (RunCommand("'" + Helper.string() + "' '" + ListFile.string() + "'", &out) != 0)
    throw std::runtime_error("the Free Pascal helper failed: " + out);
  return out;
}

}  // namespace vex::test

// The Free Pascal runtime's own form converters, run through the small helper
// tests/forms/binary_fpc_oracle.pas that the tests build with fpc: an independent reader of
// the form texts and binaries we write.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "test_env.h"

namespace vex::test {

// Builds a Pascal program of the tests (Source) with fpc into Folder: the program's path, or
// an empty path with what fpc said in Log.
std::filesystem::path BuildFpcProgram(const std::filesystem::path& Source, const std::filesystem::path& Folder,
                                      std::string& Log);

class TFpcOracle {
 public:
  // The helper, built once per test program.
  static const TFpcOracle& Get();

  // Whether fpc is installed; where it is, the helper built unless BuildLog says why not.
  bool Installed = false;
  std::string BuildLog;
  bool Ready() const { return Installed && BuildLog.empty(); }

  // One conversion: "totext" (bare TPF0 stream -> text form) or "tobinary" (text form ->
  // bare stream).  A conversion the converter refuses leaves its output missing.
  struct TJob {
    std::string Direction;
    std::filesystem::path In, Out;
  };
  // Runs the jobs in one batch, their list written to ListFile; returns the helper's report,
  // one "FAIL IN: message" line per refused conversion.
  std::string Run(const std::vector<TJob>& Jobs, const std::filesystem::path& ListFile) const;

 private:
  TFpcOracle();
  TempDir Build;  // the helper's build, removed when the test program ends
  std::filesystem::path Helper;
};

}  // namespace vex::test

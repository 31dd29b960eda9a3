// The subcommands of vexmigrate.  Each Register function adds one subcommand with its options
// and its callback.  A callback reports a failed run by throwing (ECommandFailed or an error of
// the engine): main prints the message on stderr and exits with 1; bad usage (a CLI11 parse
// or validation error) exits with 2.
#pragma once

#include <stdexcept>

namespace CLI {
class App;
}

namespace vex {

// A run that ended without an error but did not do its job ("Replace failed.").
class ECommandFailed : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What the help of the program and of its run commands says about the exit status; scripts
// rely on it.
inline constexpr const char* kExitStatusHelp =
    "Exit status: 0 success; 1 the run failed and nothing was changed (an original it had replaced is put back; "
    "the message names the file); 2 bad usage; 3 partially applied: some originals are converted and could not "
    "be put back (the message names the undo file to restore).";

void RegisterConvertCommand(CLI::App& app);  // convert --from KIND --dir DIR ...
void RegisterRestoreCommand(CLI::App& app);  // restore UNDO_FILE
void RegisterKindsCommand(CLI::App& app);    // kinds
void RegisterScanCommand(CLI::App& app);     // scan --dir DIR [--subdirs] | --project FILE
void RegisterFormCommand(CLI::App& app);     // form totext|tobinary IN OUT; form totext IN... --out-dir DIR
void RegisterWizardCommand(CLI::App& app);   // wizard [--project FILE]

}  // namespace vex

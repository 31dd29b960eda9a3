// A test hook in the file layer: every file operation of the product passes through
// FileOperationAllowed, which can make the N-th of them fail or end the process on the spot.
// Tests use it to interrupt a run at every point in turn and check that nothing is lost.
//
//   VEX_FAULT_AT=N         the N-th operation (counted from 1) fails as if the disk refused it
//   VEX_FAULT_AT=N:abort   the process is killed (SIGKILL) at the N-th operation
//   VEX_FAULT_AT=N:gone    the N-th operation and every one after it fail, as when the disk is
//                          gone mid-way (nothing the process does to mend things can succeed)
//   VEX_FAULT_TRACE=FILE   one line "N<TAB>operation<TAB>path" is appended to FILE per operation
//   VEX_BEFORE_REPLACE=CMD a shell command run once, after a replace run has read and converted
//                          its files and just before it replaces the first original (tests
//                          edit a file there, as a user's editor might while the run works)
//
// Without these variables the hook only counts.
#pragma once

#include <string_view>

namespace vex {

// Called before a file operation touches the disk.  False when this operation is the one
// chosen to fail (errno is set to EIO); does not return when it is chosen to abort.
bool FileOperationAllowed(std::string_view operation, std::string_view path);
// Runs the VEX_BEFORE_REPLACE command, when there is one.
void RunBeforeReplaceHook();

}  // namespace vex

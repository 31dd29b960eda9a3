// File and folder helpers of the runs.  None of them throws: they report success as bool.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Creates every missing folder of the path; an existing folder counts as success.
bool ForceFolders(std::string_view path);
// Creates a new empty folder "<tmp>/<prefix><hex counter>" in the system's temporary folder,
// counting up while the name is taken; returns its path, or empty on failure.
std::string AllocateTempFolder(std::string_view prefix, unsigned counter);
// Deletes every file and subfolder of the folder; failures are ignored.
void ClearFolder(std::string_view folder);
// ClearFolder, then removes the folder; whether that removal succeeded.
bool DeleteFolder(std::string_view folder);
// Copies the tree `source` over `target` (see the runs for what a failure stops); true.
bool CopyFolder(std::string_view source, std::string_view target);
// Copies a file over another (replacing it); whether it succeeded.
bool CopyFileOver(std::string_view source, std::string_view target);

// Whole-file reads and writes.  ReadWholeFile returns nullopt when the file cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);
// Writes the bytes beside the target and renames them over it, so the target is either its
// old content or the new one, never half-written.  Whether it succeeded.
bool WriteFileAtomic(std::string_view path, std::string_view bytes);

}  // namespace vex

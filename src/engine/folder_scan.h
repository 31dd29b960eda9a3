// The scan of a folder for the units of a folder-mode run: which files it lists, and what it
// skips and says so.
//
// - A folder's entries come in name order, so that a run is the same on every file system.
// - A symbolic link to a folder is not followed unless FollowLinks; then only when it leads to
//   a folder inside the scanned one, and each folder (by device and inode) is scanned once, so
//   that link loops end.
// - A symbolic link to a unit is listed only when it leads to a regular file inside the folder:
//   the run replaces the file it names.  A file is listed under its first name only.
// - A FIFO, device or socket named as a unit is skipped (reading one may never end), and so is
//   a path the system cannot open for its length; each with a warning.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Whether a file name is a unit's or a project file's (.pas, .dpr, any letter case).
bool IsUnitFile(std::string_view FileName);

struct TScanOptions {
  bool IncludeSubDirs = false;
  bool FollowLinks = false;
};

// Appends the units of `Folder` (depth first through its subfolders with IncludeSubDirs) to
// Files, and one line "path: why" per entry skipped to Warnings.
void ScanFolder(const std::string& Folder, const TScanOptions& Options, std::vector<std::string>& Files,
                std::vector<std::string>& Warnings);

}  // namespace vex

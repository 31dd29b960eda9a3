// The files of a folder tree that a run or a scan looks at, in name order so that the result
// is the same on every file system.
//
// - A symbolic link to a folder (a junction too, on Windows) is not followed unless FollowLinks;
//   then only when it leads to a folder inside the walked one.  Each folder (by device and
//   inode; volume and file index) is walked once, so that loops end, followed links or not.
// - A symbolic link to a wanted file is listed only when it leads to a regular file inside the
//   walked folder.  A file is listed under its first name only (a link and its target, or two
//   hard links, are one file).
// - A FIFO, device or socket of a wanted name is skipped (reading one may never end), and so is
//   a path the system cannot open for its length; each with a warning.
#pragma once

#include "support/native_files.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

struct TWalkOptions {
  bool IncludeSubDirs = false;  // depth first, each subfolder where it is met
  bool FollowLinks = false;
};

// An entry the walk skipped, and why ("a link to a file outside /app").
struct TSkippedEntry {
  std::string Path, Why;
};

// Files of another kind that the same walk lists on the side, with no warning for those it
// skips: a run's walk lists its units, and the forms beside them for its report.  A regular
// file is listed under each of its names; a link as a wanted file is.
struct TSideListing {
  std::function<bool(std::string_view Name)> Wanted;
  std::vector<std::string>& Files;
};

// Appends the files of Folder whose names Wanted takes, then those of its subfolders that
// SkipFolder does not exclude, and one line "path: why" per entry skipped to Warnings (and the
// entry to Skipped, when given).
void ListFolderFiles(const std::string& Folder, const TWalkOptions& Options,
                     const std::function<bool(std::string_view Name)>& Wanted,
                     const std::function<bool(std::string_view Name)>& SkipFolder, std::vector<std::string>& Files,
                     std::vector<std::string>& Warnings, std::vector<TSkippedEntry>* Skipped = nullptr,
                     const TSideListing* Side = nullptr);

// Calls Visit for every entry below Folder, depth first, with its path, name and kind (a link
// is a Link, never followed); Visit returns whether to look into a folder.  Each folder is
// looked into once, as ListFolderFiles does.
using TFolderVisit = std::function<bool(const std::string& Path, std::string_view Name, native::TEntryKind Kind)>;
void VisitFolderTree(const std::string& Folder, const TFolderVisit& Visit);

}  // namespace vex

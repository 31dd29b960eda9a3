// The files of a folder tree that a run or a scan looks at, in name order so that the result
// is the same on every file system.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Appends the files of Folder whose names Wanted takes, then (with IncludeSubDirs, depth first,
// where each is met) those of its subfolders that SkipFolder does not exclude.
void ListFolderFiles(const std::string& Folder, bool IncludeSubDirs, const std::function<bool(std::string_view Name)>& Wanted,
                     const std::function<bool(std::string_view Name)>& SkipFolder, std::vector<std::string>& Files);

}  // namespace vex

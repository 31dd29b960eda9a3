#include "support/folder_walk.h"

#include "support/path_utils.h"

#include <algorithm>
#include <filesystem>

namespace vex {

void ListFolderFiles(const std::string& Folder, bool IncludeSubDirs, const std::function<bool(std::string_view Name)>& Wanted,
                     const std::function<bool(std::string_view Name)>& SkipFolder, std::vector<std::string>& Files) {
  std::error_code ec;
  std::vector<std::filesystem::directory_entry> entries;
  for (std::filesystem::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec))
    entries.push_back(*it);
  std::sort(entries.begin(), entries.end(),
            [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    const std::string path = CombinePath(Folder, name);
    if (entry.is_directory(ec)) {
      if (IncludeSubDirs && !SkipFolder(name)) ListFolderFiles(path, IncludeSubDirs, Wanted, SkipFolder, Files);
    } else if (Wanted(name)) {
      Files.push_back(path);
    }
  }
}

}  // namespace vex

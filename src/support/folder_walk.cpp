/*
 * Walks a folder tree depth first, appending wanted files to one list and warnings to another.
 * Scan reads and sorts one folder, hands files to List and goes down through Enter, which calls
 * Scan again. What was scanned and listed is remembered for one walk only, so a second call starts
 * afresh.
 */
#include "support/folder_walk.h"

#include "support/native_files.h"
#include "support/path_utils.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <utility>

namespace vex {

namespace fs = std::filesystem;

namespace {

using TNameTest = std::function<bool(std::string_view Name)>;

// The longest path the system opens (PATH_MAX): a longer one would fail on every call.
constexpr std::size_t kPathLimit = 4095;

class TFolderScanner {
 public:
  TFolderScanner(const std::string& Folder, const TWalkOptions& Options, const TNameTest& Wanted,
                 const TNameTest& SkipFolder, std::vector<std::string>& Files, std::vector<std::string>& Warnings)
      : FOptions(Options), FWanted(Wanted), FSkipFolder(SkipFolder), FFiles(Files), FWarnings(Warnings) {
    std::error_code ec;
    FRoot = fs::weakly_canonical(fs::absolute(Folder, ec), ec).string();
    // FRoot must be set by now, as Inside compares link targets with it. Enter gets the folder as
    // the caller spelled it, and the listed paths are built on that spelling.
    Enter(Folder);
  }

 private:
  void Warn(const std::string& Path, std::string_view Why) { FWarnings.push_back(Path + ": " + std::string(Why)); }

  // Judges a link by where it finally ends; a target that cannot be resolved counts as outside.
  bool Inside(const std::string& Path) const {
    std::error_code ec;
    const std::string real = fs::canonical(Path, ec).string();
    return !ec && (real == FRoot || real.starts_with(CombinePath(FRoot, "")));
  }

  // Lists a unit once: a second name of its file (a link or a hard link) would replace it twice.
  void List(const std::string& Path) {
    native::TFileStatus status;
    // A file whose status cannot be had is listed unchecked. With b.pas a hard link to a.pas,
    // a.pas is listed and b.pas draws the warning.
    if (native::StatusOf(Path, status)) {
      const auto [first, added] = FListed.try_emplace({status.Device, status.FileId}, Path);
      if (!added) {
        Warn(Path, "skipped: the same file as " + first->second);
        return;
      }
    }
    FFiles.push_back(Path);
  }

  // Scans a folder once: a link that leads to a folder scanned already (a loop) ends there.
  void Enter(const std::string& Folder) {
    native::TFileStatus status;
    // The folder is noted before its scan, so a link back to a folder still being scanned ends
    // here too, without a warning.
    if (FOptions.FollowLinks && native::StatusOf(Folder, status) &&
        !FScanned.emplace(status.Device, status.FileId).second)
      return;
    Scan(Folder);
  }

  void Scan(const std::string& Folder) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    // Reading all entries first closes the folder before the walk goes deeper. After an error part
    // way, the entries read so far are still handled.
    for (fs::directory_iterator it(Folder, ec), end; !ec && it != end; it.increment(ec)) entries.push_back(*it);
    if (ec) Warn(Folder, "cannot be read (" + ec.message() + ")");
    // Files and folders are sorted together, so the files of a subfolder "a" come before "b.pas"
    // beside it. The order also decides which of two names List keeps.
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      const std::string path = CombinePath(Folder, name);
      // A path of 4095 bytes passes, one of 4096 does not; a folder skipped here takes its whole
      // subtree with it.
      if (path.size() > kPathLimit) {
        Warn(path, "skipped: the path is longer than the system's limit of " + std::to_string(kPathLimit) + " bytes");
        continue;
      }
      const fs::file_status own = entry.symlink_status(ec);
      const bool wanted = FWanted(name);
      // A link goes on even under an unwanted name, since it may lead to a folder.
      if (!wanted && !fs::is_directory(own) && !fs::is_symlink(own)) continue;
      if (fs::is_symlink(own)) {
        // A dangling link is no folder: it draws a warning under a wanted name and is passed over
        // silently under another.
        const fs::file_status target = entry.status(ec);
        if (fs::is_directory(target)) {
          if (!FOptions.IncludeSubDirs) continue;
          if (!FOptions.FollowLinks)
            Warn(path, "skipped: a link to a folder (--follow-links follows links that stay inside the folder)");
          else if (!Inside(path))
            Warn(path, "skipped: a link to a folder outside " + FRoot);
          else
            Enter(path);
        } else if (wanted) {
          if (!fs::is_regular_file(target))
            Warn(path, "skipped: a link to no regular file");
          else if (!Inside(path))
            Warn(path, "skipped: a link to a file outside " + FRoot);
          else
            List(path);
        }
      } else if (fs::is_directory(own)) {
        if (FOptions.IncludeSubDirs && !FSkipFolder(name)) Enter(path);
      } else if (fs::is_regular_file(own)) {
        List(path);
      } else {
        Warn(path, "skipped: not a regular file (a FIFO, device or socket)");
      }
    }
  }

  const TWalkOptions& FOptions;
  const TNameTest& FWanted;
  const TNameTest& FSkipFolder;
  std::vector<std::string>& FFiles;
  std::vector<std::string>& FWarnings;
  std::string FRoot;                                        // the scanned folder, links resolved
  using TFileId = std::pair<std::uint64_t, std::uint64_t>;  // device and inode
  std::set<TFileId> FScanned;                               // each folder scanned
  std::map<TFileId, std::string> FListed;                   // each unit listed, with its first name
};

}  // namespace

void ListFolderFiles(const std::string& Folder, const TWalkOptions& Options, const TNameTest& Wanted,
                     const TNameTest& SkipFolder, std::vector<std::string>& Files, std::vector<std::string>& Warnings) {
  TFolderScanner(Folder, Options, Wanted, SkipFolder, Files, Warnings);
}

}  // namespace vex

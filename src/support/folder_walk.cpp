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

// What the entry at Path is, a link not followed.  std::filesystem's own view (Own) cannot serve
// alone: MinGW-w64's library follows every link, and under Wine a FIFO is an entry it cannot open.
native::TEntry Look(const std::string& Path, const fs::file_status& Own) {
  native::TEntry entry;
  if (native::LookAt(native::kCurrentFolder, Path, entry) && entry.Kind != native::TEntryKind::Missing) return entry;
  native::StatusOf(Path, entry.Status);  // its identity, where the system gives one
  entry.Kind = fs::is_symlink(Own)        ? native::TEntryKind::Link
               : fs::is_directory(Own)    ? native::TEntryKind::Folder
               : fs::is_regular_file(Own) ? native::TEntryKind::Regular
                                          : native::TEntryKind::Other;
  return entry;
}

// A folder or file by device and inode (volume serial number and file index).
using TFileId = std::pair<std::uint64_t, std::uint64_t>;
TFileId IdOf(const native::TFileStatus& Status) { return {Status.Device, Status.FileId}; }

class TFolderScanner {
 public:
  TFolderScanner(const std::string& Folder, const TWalkOptions& Options, const TNameTest& Wanted,
                 const TNameTest& SkipFolder, std::vector<std::string>& Files, std::vector<std::string>& Warnings,
                 std::vector<TSkippedEntry>* Skipped, const TSideListing* Side)
      : FOptions(Options),
        FSkipFolder(SkipFolder),
        FWarnings(Warnings),
        FSkipped(Skipped),
        FMain{Wanted, &Files, true},
        FSide{Side ? Side->Wanted : TNameTest(), Side ? &Side->Files : nullptr, false} {
    FRoot = native::RealPath(Folder);
    std::error_code ec;
    if (FRoot.empty()) FRoot = fs::weakly_canonical(fs::absolute(Utf8Path(Folder), ec), ec).string();
    native::TFileStatus status;
    if (native::StatusOf(Folder, status))
      Enter(Folder, status);
    else
      Scan(Folder);
  }

 private:
  // The files of one kind the walk lists, each file once.
  struct TListing {
    TNameTest Wanted;
    std::vector<std::string>* Files;
    bool Warns;                               // of the files of its kind it skips
    std::map<TFileId, std::string> Listed{};  // each file listed, with its first name
  };

  void Warn(const std::string& Path, std::string_view Why) {
    FWarnings.push_back(Path + ": " + std::string(Why));
    if (FSkipped) FSkipped->push_back({Path, std::string(Why.substr(Why.starts_with("skipped: ") ? 9 : 0))});
  }
  void Warn(const TListing* Listing, const std::string& Path, std::string_view Why) {
    if (Listing && Listing->Warns) Warn(Path, Why);
  }

  bool Inside(const std::string& Path) const {
    const std::string real = native::RealPath(Path);
    return !real.empty() && (real == FRoot || real.starts_with(CombinePath(FRoot, "")));
  }

  // Lists a file once: a second name of a unit's file (a link or a hard link) would replace it
  // twice.
  void List(TListing& Listing, const std::string& Path, const native::TFileStatus& Status) {
    const auto [first, added] = Listing.Listed.try_emplace(IdOf(Status), Path);
    if (!added) {
      Warn(&Listing, Path, "skipped: the same file as " + first->second);
      return;
    }
    Listing.Files->push_back(Path);
  }

  // Walks a folder once: one reached again ends there.  That ends a loop of followed links, and
  // also one the system does not show as links (a bind mount; a POSIX link under Wine when its
  // reparse point cannot be told).
  void Enter(const std::string& Folder, const native::TFileStatus& Status) {
    if (FScanned.insert(IdOf(Status)).second) Scan(Folder);
  }

  void Scan(const std::string& Folder) {
    std::error_code ec;
    std::vector<fs::directory_entry> entries;
    for (fs::directory_iterator it(Utf8Path(Folder), ec), end; !ec && it != end; it.increment(ec))
      entries.push_back(*it);
    if (ec) Warn(Folder, "cannot be read (" + ec.message() + ")");
    std::sort(entries.begin(), entries.end(),
              [](const auto& a, const auto& b) { return a.path().filename() < b.path().filename(); });
    for (const fs::directory_entry& entry : entries) {
      const std::string name = entry.path().filename().string();
      const std::string path = CombinePath(Folder, name);
      if (path.size() > kPathLimit) {
        Warn(path, "skipped: the path is longer than the system's limit of " + std::to_string(kPathLimit) + " bytes");
        continue;
      }
      const fs::file_status own = entry.symlink_status(ec);
      TListing* wanted = FMain.Wanted(name) ? &FMain : FSide.Files && FSide.Wanted(name) ? &FSide : nullptr;
      if (!wanted && !fs::is_directory(own) && !fs::is_symlink(own)) continue;
      // A side file is listed as the folder shows it, with no look of its own: the side listing
      // only names files, and a look costs a system call per file.
      if (wanted == &FSide && fs::is_regular_file(own)) {
        FSide.Files->push_back(path);
        continue;
      }
      const native::TEntry seen = Look(path, own);
      switch (seen.Kind) {
        case native::TEntryKind::Link: {
          native::TFileStatus target;
          if (!native::StatusOf(path, target)) {
            Warn(wanted, path, "skipped: a link to no regular file");
          } else if (target.Directory) {
            if (!FOptions.IncludeSubDirs) continue;
            if (!FOptions.FollowLinks)
              Warn(path, "skipped: a link to a folder (--follow-links follows links that stay inside the folder)");
            else if (!Inside(path))
              Warn(path, "skipped: a link to a folder outside " + FRoot);
            else
              Enter(path, target);
          } else if (wanted) {
            if (!target.Regular)
              Warn(wanted, path, "skipped: a link to no regular file");
            else if (!Inside(path))
              Warn(wanted, path, "skipped: a link to a file outside " + FRoot);
            else
              List(*wanted, path, target);
          }
          break;
        }
        case native::TEntryKind::Folder:
          if (FOptions.IncludeSubDirs && !FSkipFolder(name)) Enter(path, seen.Status);
          break;
        case native::TEntryKind::Regular:
          if (wanted) List(*wanted, path, seen.Status);
          break;
        default:
          Warn(wanted, path, "skipped: not a regular file (a FIFO, device or socket)");
      }
    }
  }

  const TWalkOptions& FOptions;
  const TNameTest& FSkipFolder;
  std::vector<std::string>& FWarnings;
  std::vector<TSkippedEntry>* FSkipped;
  TListing FMain, FSide;       // FSide.Files null: no side listing
  std::string FRoot;           // the scanned folder, links resolved
  std::set<TFileId> FScanned;  // each folder scanned
};

void VisitBelow(const std::string& Folder, const TFolderVisit& Visit, std::set<TFileId>& Entered) {
  std::error_code ec;
  for (fs::directory_iterator it(Utf8Path(Folder), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    const std::string path = CombinePath(Folder, name);
    const fs::file_status own = it->symlink_status(ec);
    // Only what may be a folder or a link is looked at again: the other entries are as they seem.
    native::TEntry seen;
    seen.Kind = fs::is_regular_file(own) ? native::TEntryKind::Regular : native::TEntryKind::Other;
    if (fs::is_directory(own) || fs::is_symlink(own)) seen = Look(path, own);
    if (Visit(path, name, seen.Kind) && seen.Kind == native::TEntryKind::Folder &&
        Entered.insert(IdOf(seen.Status)).second)
      VisitBelow(path, Visit, Entered);
  }
}

}  // namespace

void VisitFolderTree(const std::string& Folder, const TFolderVisit& Visit) {
  std::set<TFileId> entered;
  if (native::TFileStatus status; native::StatusOf(Folder, status)) entered.insert(IdOf(status));
  VisitBelow(Folder, Visit, entered);
}

void ListFolderFiles(const std::string& Folder, const TWalkOptions& Options, const TNameTest& Wanted,
                     const TNameTest& SkipFolder, std::vector<std::string>& Files, std::vector<std::string>& Warnings,
                     std::vector<TSkippedEntry>* Skipped, const TSideListing* Side) {
  TFolderScanner(Folder, Options, Wanted, SkipFolder, Files, Warnings, Skipped, Side);
}

}  // namespace vex

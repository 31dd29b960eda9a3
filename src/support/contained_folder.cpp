/*
 * Reaches folders below one root by opening each part from the handle of its parent, without
 * following links. PathProblem judges only the text of a path; FolderOf opens the folders and
 * keeps the last one for the next path in it. FolderOf does not look for ".." itself, so a path
 * has to pass PathProblem first.
 */
#include "support/contained_folder.h"

#include "support/errors.h"
#include "support/path_utils.h"

#include <algorithm>
#include <cerrno>

namespace vex {

namespace {

// What the open of the folder part `name` of `folder` failed on, in words.
std::string PartProblem(std::intptr_t folder, std::string_view name, int error) {
  native::TEntry entry;
  // The error alone does not tell a link from a plain file, so the entry itself is looked at.
  if ((error == ELOOP || error == ENOTDIR) && native::LookAt(folder, name, entry)) {
    if (entry.Kind == native::TEntryKind::Link) return "a symbolic link";
    if (entry.Kind != native::TEntryKind::Folder) return "not a folder";
  }
  return WithCause("open failed", error);
}

}  // namespace

TContainedFolder::TContainedFolder(std::string path)
    : path_(std::move(path)), folder_(native::OpenFolderAt(native::kCurrentFolder, path_, /*followLink=*/true)) {}

TContainedFolder::~TContainedFolder() {
  DropCached();
  native::CloseFolder(folder_);
}

void TContainedFolder::DropCached() {
  native::CloseFolder(cached_);
  cached_ = native::kNoFolder;
  cachedFolder_.clear();
}

std::string TContainedFolder::PathProblem(std::string_view rel) {
  if (rel.empty()) return "an empty path";
  if (Utf8Path(rel).has_root_path()) return "an absolute path";
  // A trailing delimiter is caught too: "a/" leaves an empty part at offset 2.
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(rel.find_first_of(kPathDelims, start), rel.size());
    const std::string_view part = rel.substr(start, end - start);
    if (part.empty()) return "an empty folder name";
    if (part == "." || part == "..") return "a \"" + std::string(part) + "\" part";
    if (end == rel.size()) return {};
    start = end + 1;
  }
}

// The handle returned stays owned by this object, and a call for another folder may close it. For
// "a/b/c.txt" it opens a, then b inside a, closes a and caches b as "a/b".
std::intptr_t TContainedFolder::FolderOf(std::string_view rel, std::string& problem) {
  const std::size_t slash = rel.find_last_of(kPathDelims);
  const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : rel.substr(0, slash);
  if (folder.empty()) return folder_;
  if (cached_ != native::kNoFolder && folder == cachedFolder_) return cached_;
  DropCached();
  std::intptr_t at = folder_;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(folder.find_first_of(kPathDelims, start), folder.size());
    const std::string_view part = folder.substr(start, end - start);
    const std::intptr_t next = native::OpenFolderAt(at, part, /*followLink=*/false);
    // Saved at once, because the calls below may change errno before the caller reads it.
    const int error = errno;
    if (next == native::kNoFolder) problem = std::string(folder.substr(0, end)) + ": " + PartProblem(at, part, error);
    if (at != folder_) native::CloseFolder(at);
    if (next == native::kNoFolder) {
      errno = error;
      return native::kNoFolder;
    }
    at = next;
    if (end == folder.size()) break;
    start = end + 1;
  }
  cachedFolder_ = folder;
  cached_ = at;
  return at;
}

}  // namespace vex

// Files below one folder, reached the way tar and git extract: every folder on the way is
// opened without following links, so a symbolic link anywhere on a path is refused instead of
// followed, and a relative path names nothing outside the folder.  The folder itself may lie
// behind links: its path is the caller's choice.
#pragma once

#include "support/native_files.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

class TContainedFolder {
 public:
  explicit TContainedFolder(std::string path);
  ~TContainedFolder();
  TContainedFolder(const TContainedFolder&) = delete;
  TContainedFolder& operator=(const TContainedFolder&) = delete;

  // False when the folder could not be opened (errno says why).
  bool IsOpen() const { return folder_ != native::kNoFolder; }
  const std::string& Path() const { return path_; }
  std::intptr_t Handle() const { return folder_; }

  // Why a relative path cannot name a file below a folder: it is empty or absolute, or has an
  // empty, "." or ".." part.  Empty when it can.
  static std::string PathProblem(std::string_view rel);
  // The open folder that holds `rel` (a path PathProblem accepts), reached part by part without
  // following links; kNoFolder with the problem ("sub/x: a symbolic link") when a part is a
  // link, no folder or cannot be opened (errno says why: ENOENT for a missing one).  The handle
  // stays the object's and serves the next call for the same folder (the files of one folder
  // come one after another).
  std::intptr_t FolderOf(std::string_view rel, std::string& problem);

 private:
  void DropCached();

  std::string path_;
  std::intptr_t folder_ = native::kNoFolder;
  std::string cachedFolder_;  // relative folder of cached_
  std::intptr_t cached_ = native::kNoFolder;
};

}  // namespace vex

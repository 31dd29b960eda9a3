// Files below one folder, reached the way tar and git extract: every folder on the way is
// opened with O_NOFOLLOW, so a symbolic link anywhere on a path is refused instead of followed,
// and a relative path names nothing outside the folder.  The folder itself may lie behind
// links: its path is the caller's choice.
#pragma once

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
  bool IsOpen() const { return fd_ >= 0; }
  const std::string& Path() const { return path_; }
  int Fd() const { return fd_; }

  // Why a relative path cannot name a file below a folder: it is empty or absolute, or has an
  // empty, "." or ".." part.  Empty when it can.
  static std::string PathProblem(std::string_view rel);
  // The open folder that holds `rel` (a path PathProblem accepts), reached part by part without
  // following links; -1 with the problem ("sub/x: a symbolic link") when a part is a link, no
  // folder or cannot be opened.  The descriptor stays the object's and serves the next call for
  // the same folder (the files of one folder come one after another).
  int FolderOf(std::string_view rel, std::string& problem);

 private:
  void DropCached();

  std::string path_;
  int fd_ = -1;
  std::string cachedFolder_;  // relative folder of cachedFd_
  int cachedFd_ = -1;
};

}  // namespace vex

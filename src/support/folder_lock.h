// Keeps two runs from working on one folder at the same time.  The lock is an advisory lock
// (flock) on a file in the folder: the kernel drops it when the holding process ends, however
// it ends, so a crashed run never leaves the folder locked; the next run simply takes it.
#pragma once

#include <string>
#include <string_view>

namespace vex {

inline constexpr std::string_view kLockFileName = ".vexmigrate.lock";

class TFolderLock {
 public:
  // Takes the lock of `folder`.  Throws EFileError naming the folder when another run holds
  // it, or naming the lock file when it cannot be created.
  explicit TFolderLock(std::string_view folder);
  // Removes the lock file, then releases the lock.
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

 private:
  std::string path_;
  int fd_ = -1;
};

}  // namespace vex

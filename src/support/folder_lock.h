// Keeps two runs from working on one folder at the same time.  The lock is a lock on a file in
// the folder (flock; LockFileEx on Windows): the system drops it when the holding process ends,
// however it ends, so a crashed run never leaves the folder locked; the next run simply takes it.
#pragma once

#include <cstdint>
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
  std::intptr_t handle_ = -1;  // native::LockFile's
};

}  // namespace vex

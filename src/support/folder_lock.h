// Keeps two runs from working on one tree at the same time.  The lock is a lock on a file in
// the run's folder (flock; LockFileEx on Windows): the system drops it when the holding process
// ends, however it ends, so a crashed run never leaves the folder locked; the next run simply
// takes it.
//
// Runs on nested folders exclude each other too: after taking its own lock a run looks at the
// lock files of the folders above its folder and below it; one held by another run stops it,
// naming that run's folder.  Each run takes its own lock before it looks, so of two runs that
// start together at least one sees the other; a run below that sees one above gives way at
// once, and the one above waits a moment for it to do so, so that exactly one of them goes on.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

inline constexpr std::string_view kLockFileName = ".vexmigrate.lock";

class TFolderLock {
 public:
  // Takes the lock of `folder`.  Throws EFileError naming the folder when another run holds
  // it or the lock of a folder above it, or naming the lock file when it cannot be created.
  explicit TFolderLock(std::string_view folder);
  // Removes the lock file, then releases the lock.
  ~TFolderLock();
  TFolderLock(const TFolderLock&) = delete;
  TFolderLock& operator=(const TFolderLock&) = delete;

  // Throws EFileError naming the folder when another run holds the lock of a folder below the
  // locked one (links are not followed).  Called before the run changes anything.
  void ExcludeRunsBelow() const;

 private:
  std::string folder_;
  std::string path_;
  std::intptr_t handle_ = -1;  // native::LockFile's
};

}  // namespace vex

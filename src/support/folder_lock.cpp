#include "support/folder_lock.h"

#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/path_utils.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vex {

namespace {
EFileError LockFileError(const std::string& path) {
  return EFileError("Failed to create lock file: " + std::string(std::strerror(errno)) + ".", path);
}
}  // namespace

TFolderLock::TFolderLock(std::string_view folder) : path_(CombinePath(folder, kLockFileName)) {
  // The file may be removed by the holder between our open and our lock; a lock on a file
  // that is no longer the one in the folder locks nothing, so it is taken again.
  for (;;) {
    if (!FileOperationAllowed("lock", path_)) throw LockFileError(path_);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd_ < 0) throw LockFileError(path_);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
      throw EFileError("Another migration run is working on this folder; try again when it has finished.",
                       std::string(folder));
    }
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::stat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev)
      break;
    ::close(fd_);
    fd_ = -1;
  }
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::write(fd_, pid.data(), pid.size());
  }
}

TFolderLock::~TFolderLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

}  // namespace vex

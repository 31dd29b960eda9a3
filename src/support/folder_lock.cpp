#include "support/folder_lock.h"

#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/path_utils.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace vex {

namespace {

constexpr std::string_view kAnotherRun = "Another migration run is working on this folder; try again when it has finished.";

EFileError LockFileError(const std::string& path) { return EFileError::FromErrno("Failed to create lock file.", path); }

// The folder with links resolved and without a trailing separator, as far as it exists.
std::string RealFolder(std::string_view folder) {
  std::error_code ec;
  std::filesystem::path real = std::filesystem::weakly_canonical(std::filesystem::absolute(folder, ec), ec);
  std::string text = real.lexically_normal().string();
  while (text.size() > 1 && text.back() == kPathDelim) text.pop_back();
  return text;
}

// Whether another run holds the lock of `folder` now: its lock file is there and locked.
bool HeldByAnotherRun(const std::string& folder) {
  const std::string path = CombinePath(folder, kLockFileName);
  const int fd = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also drops the shared lock taken when it was free
  return held;
}

}  // namespace

TFolderLock::TFolderLock(std::string_view folder)
    : folder_(folder), path_(CombinePath(folder, kLockFileName)), real_(RealFolder(folder)) {
  // The file may be removed by the holder between our open and our lock; a lock on a file
  // that is no longer the one in the folder locks nothing, so it is taken again.
  for (;;) {
    if (!FileOperationAllowed("lock", path_)) throw LockFileError(path_);
    fd_ = ::open(path_.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd_ < 0) throw LockFileError(path_);
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd_);
      fd_ = -1;
      throw EFileError(std::string(kAnotherRun), std::string(folder));
    }
    struct stat held {}, named {};
    if (::fstat(fd_, &held) == 0 && ::lstat(path_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev)
      break;
    ::close(fd_);
    fd_ = -1;
  }
  std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd_, 0) == 0) {
    [[maybe_unused]] ssize_t written = ::write(fd_, pid.data(), pid.size());
  }
  // A run on a folder above works on this one too.  It took its lock before it looked below,
  // so this run gives way at once.
  for (std::string above = real_; above != "/" && !above.empty();) {
    above = above.substr(0, std::max<std::size_t>(above.rfind(kPathDelim), 1));
    if (HeldByAnotherRun(above)) {
      ::unlink(path_.c_str());
      ::close(fd_);
      fd_ = -1;
      throw EFileError(std::string(kAnotherRun), above);
    }
  }
}

TFolderLock::~TFolderLock() {
  if (fd_ < 0) return;
  ::unlink(path_.c_str());
  ::close(fd_);
}

void TFolderLock::ExcludeRunsBelow() const {
  namespace fs = std::filesystem;
  std::error_code ec;
  const auto options = fs::directory_options::skip_permission_denied;
  for (fs::recursive_directory_iterator it(folder_, options, ec), end; !ec && it != end; it.increment(ec)) {
    if (it->path().filename() != kLockFileName || it.depth() == 0) continue;
    const std::string folder = it->path().parent_path().string();
    // A run below that started with this one gives way when it sees this lock: wait for that.
    for (int tries = 0; HeldByAnotherRun(folder); ++tries) {
      if (tries == 30) throw EFileError(std::string(kAnotherRun), folder);
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace vex

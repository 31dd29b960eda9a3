#include "support/folder_lock.h"

#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/folder_walk.h"
#include "support/native_files.h"
#include "support/path_utils.h"
#include "support/platform.h"

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <thread>
#include <vector>

namespace vex {

namespace {

constexpr std::string_view kAnotherRun =
    "Another migration run is working on this folder; try again when it has finished.";

EFileError LockFileError(const std::string& path) { return EFileError::FromErrno("Failed to create lock file.", path); }

// The folder with links resolved and without a trailing separator, as far as it exists.
std::string RealFolder(std::string_view folder) {
  std::string real = native::RealPath(folder);
  std::error_code ec;
  if (real.empty())
    real = std::filesystem::weakly_canonical(std::filesystem::absolute(Utf8Path(folder), ec), ec).string();
  while (real.size() > 1 && real.back() == kPathDelim) real.pop_back();
  return real;
}

}  // namespace

TFolderLock::TFolderLock(std::string_view folder) : folder_(folder), path_(CombinePath(folder, kLockFileName)) {
  if (!FileOperationAllowed("lock", path_)) throw LockFileError(path_);
  switch (native::LockFile(path_, handle_)) {
    case native::TLockResult::Taken:
      break;
    case native::TLockResult::HeldByOther:
      throw EFileError(std::string(kAnotherRun), std::string(folder));
    case native::TLockResult::Failed:
      throw LockFileError(path_);
  }
  native::WriteLockOwner(handle_, std::to_string(CurrentProcessId()) + "\n");
  // A run on a folder above works on this one too.  It took its lock before it looked below, so
  // this run gives way at once.
  const std::string real = RealFolder(folder);
  for (std::size_t end = real.rfind(kPathDelim); end != std::string::npos && end > 0;
       end = real.rfind(kPathDelim, end - 1)) {
    const std::string above = real.substr(0, end);
    if (native::LockFileHeld(CombinePath(above, kLockFileName))) {
      native::ReleaseLockFile(handle_, path_);
      handle_ = native::kNoLock;
      throw EFileError(std::string(kAnotherRun), above);
    }
  }
}

TFolderLock::~TFolderLock() { native::ReleaseLockFile(handle_, path_); }

void TFolderLock::ExcludeRunsBelow() const {
  // The walk of the runs themselves: links to folders are not followed, and each folder is
  // looked at once, so that it ends on every system, whatever loops the tree holds.
  std::vector<std::string> locks, unreadable;
  ListFolderFiles(
      folder_, {.IncludeSubDirs = true}, [](std::string_view name) { return name == kLockFileName; },
      [](std::string_view) { return false; }, locks, unreadable);
  for (const std::string& lock : locks) {
    if (lock == path_) continue;
    // A run below that started with this one gives way when it sees this lock: wait for that.
    for (int tries = 0; native::LockFileHeld(lock); ++tries) {
      if (tries == 30)
        throw EFileError(std::string(kAnotherRun), lock.substr(0, lock.size() - kLockFileName.size() - 1));
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
}

}  // namespace vex

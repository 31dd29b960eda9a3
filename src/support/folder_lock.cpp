#include "support/folder_lock.h"

#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/native_files.h"
#include "support/path_utils.h"
#include "support/platform.h"

#include <cerrno>
#include <cstring>

namespace vex {

namespace {
EFileError LockFileError(const std::string& path) {
  return EFileError("Failed to create lock file: " + std::string(std::strerror(errno)) + ".", path);
}
}  // namespace

TFolderLock::TFolderLock(std::string_view folder) : path_(CombinePath(folder, kLockFileName)) {
  if (!FileOperationAllowed("lock", path_)) throw LockFileError(path_);
  switch (native::LockFile(path_, handle_)) {
    case native::TLockResult::Taken: break;
    case native::TLockResult::HeldByOther:
      throw EFileError("Another migration run is working on this folder; try again when it has finished.",
                       std::string(folder));
    case native::TLockResult::Failed: throw LockFileError(path_);
  }
  native::WriteLockOwner(handle_, std::to_string(CurrentProcessId()) + "\n");
}

TFolderLock::~TFolderLock() { native::ReleaseLockFile(handle_, path_); }

}  // namespace vex

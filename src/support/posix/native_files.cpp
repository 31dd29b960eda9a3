/*
 * Carries out file, folder and lock operations with POSIX and Linux system calls. TNativeFile
 * wraps one descriptor, while the free functions take either a path or the descriptor of an open
 * folder, against which names are then resolved. Failures come back as return values with the
 * reason in errno, so several functions save errno around their own clean-up. FromStat is the one
 * place where a stat result becomes a TFileStatus. A lock lasts from LockFile to ReleaseLockFile,
 * which needs the same path and handle.
 */
#include "support/native_files.h"

#include "support/string_utils.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace vex::native {

namespace fs = std::filesystem;

static_assert(kCurrentFolder == AT_FDCWD, "kCurrentFolder is the process's folder of the *at calls");

namespace {

int OpenFlags(TOpenMode mode) {
  switch (mode) {
    // Without O_NONBLOCK the open of a FIFO waits for a writer; the reader then refuses it.
    case TOpenMode::Read:
      return O_RDONLY | O_NONBLOCK | O_NOCTTY;
    case TOpenMode::ReadNoFollow:
      return O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY;
    case TOpenMode::CreateNew:
      // O_EXCL makes the open fail when the name exists already, even as a dangling link.
      return O_WRONLY | O_CREAT | O_EXCL;
    case TOpenMode::CreateOrTruncate:
      return O_WRONLY | O_CREAT | O_TRUNC;
  }
  return O_RDONLY;
}

void FromStat(const struct stat& st, TFileStatus& status) {
  status.Directory = S_ISDIR(st.st_mode);
  status.Regular = S_ISREG(st.st_mode);
  status.Size = st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
  status.Attributes = {.Mode = static_cast<unsigned>(st.st_mode & 07777), .Uid = st.st_uid, .Gid = st.st_gid};
  // Read-only means that no write bit is set for owner, group or others: 0444 is read-only, 0644
  // is not.
  status.ReadOnly = (st.st_mode & 0222) == 0;
  status.Device = static_cast<std::uint64_t>(st.st_dev);
  status.FileId = static_cast<std::uint64_t>(st.st_ino);
  status.ModifiedNs = static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec;
}

int Fd(std::intptr_t handle) { return static_cast<int>(handle); }

}  // namespace

bool TNativeFile::Open(std::string_view path, TOpenMode mode) {
  Discard();
  // The path is copied because a view need not end in a zero byte. A file created here starts with
  // at most mode 0600, private to its owner, until TakeOverAttributes sets another.
  FHandle = ::open(std::string(path).c_str(), OpenFlags(mode) | O_CLOEXEC, 0600);
  return IsOpen();
}

bool TNativeFile::OpenAt(std::intptr_t folder, std::string_view name, TOpenMode mode) {
  Discard();
  // A creating open must not write through a link that stands under the name; the reading modes
  // keep what OpenFlags gives them.
  const int noFollow = mode == TOpenMode::CreateNew || mode == TOpenMode::CreateOrTruncate ? O_NOFOLLOW : 0;
  FHandle = ::openat(Fd(folder), std::string(name).c_str(), OpenFlags(mode) | noFollow | O_CLOEXEC, 0600);
  return IsOpen();
}

void TNativeFile::Discard() {
  if (!IsOpen()) return;
  // Discard also runs after a failed call, and closing must not overwrite the errno that tells why
  // it failed.
  const int saved = errno;
  ::close(Fd(FHandle));
  errno = saved;
  FHandle = kClosed;
}

bool TNativeFile::Status(TFileStatus& status) const {
  struct stat st {};
  if (::fstat(Fd(FHandle), &st) != 0) return false;
  FromStat(st, status);
  return true;
}

std::ptrdiff_t TNativeFile::Read(char* data, std::size_t size) {
  for (;;) {
    const ssize_t n = ::read(Fd(FHandle), data, size);
    // A signal that interrupts the read only repeats it. Zero is the end of the file, and fewer
    // bytes than asked for are a normal result.
    if (n >= 0 || errno != EINTR) return n;
  }
}

bool TNativeFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(Fd(FHandle), bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    // The system may take only part of the bytes, so the loop goes on with the rest.
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

bool TNativeFile::Flush() { return ::fsync(Fd(FHandle)) == 0; }

bool TNativeFile::FlushLater() {
  StartWriteBack();
  return true;
}

// Offset 0 with length 0 covers the file to its end. This only starts the writing and does not
// wait for it, so unlike Flush it does not promise that the data is on disk.
void TNativeFile::StartWriteBack() { ::sync_file_range(Fd(FHandle), 0, 0, SYNC_FILE_RANGE_WRITE); }

bool TNativeFile::TakeOverAttributes(const TFileAttributes& attributes) {
  if (::fchown(Fd(FHandle), attributes.Uid, attributes.Gid) != 0) {
    // Only a privileged process may give a file away; a file of our own needs no change.
  }
  // The mode comes after the owner because a change of owner can clear the set-user-ID and
  // set-group-ID bits. Only this step decides the result.
  return ::fchmod(Fd(FHandle), attributes.Mode) == 0;
}

bool TNativeFile::Close() {
  const int fd = Fd(FHandle);
  // The handle is forgotten before the close, since Linux frees the descriptor even when close
  // reports an error. A later Discard could otherwise close an unrelated file that got the same
  // number.
  FHandle = kClosed;
  return ::close(fd) == 0;
}

bool StatusOf(std::string_view path, TFileStatus& status) {
  struct stat st {};
  if (::stat(std::string(path).c_str(), &st) != 0) return false;
  FromStat(st, status);
  return true;
}

std::string RealPath(std::string_view path) {
  char* real = ::realpath(std::string(path).c_str(), nullptr);
  if (!real) return {};
  std::string found(real);
  std::free(real);
  return found;
}

int ReplaceRefusal(std::string_view path, const TFileStatus* status) {
  const std::string dest(path);
  if (status) {
    // No write permission for anyone reads as "read-only", for a privileged user too.
    if (status->ReadOnly) return EACCES;
    if (::access(dest.c_str(), W_OK) != 0) return errno;
  }
  // A rename changes the folder, not the old file, so the folder must allow writing and searching.
  // A bare "Unit1.pas" has an empty parent, which stands for the current folder.
  const std::filesystem::path folder = std::filesystem::path(dest).parent_path();
  return ::access(folder.empty() ? "." : folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

TFileAttributes NewFileAttributes() {
  // umask cannot be read without setting it, so it is set to 0 and put straight back. A mask of
  // 022 gives 0666 & ~022 = 0644.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  // An owner of -1 is one fchown leaves as it is.
  return {
      .Mode = 0666u & ~static_cast<unsigned>(mask), .Uid = static_cast<unsigned>(-1), .Gid = static_cast<unsigned>(-1)};
}

bool RenameOver(std::string_view from, std::string_view to) {
  return ::rename(std::string(from).c_str(), std::string(to).c_str()) == 0;
}

bool HardLink(std::string_view existing, std::string_view link) {
  // AT_SYMLINK_FOLLOW links the file that a symbolic link points to, not the symbolic link itself.
  return ::linkat(AT_FDCWD, std::string(existing).c_str(), AT_FDCWD, std::string(link).c_str(), AT_SYMLINK_FOLLOW) == 0;
}

bool LinkRefused(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP;
}

std::string SpellingOnDisk(std::string_view path) {
  std::error_code ec;
  fs::path p(path);
  if (fs::exists(p, ec)) return std::string(path);
  // The path is rebuilt part by part: for "/Src/unit1.PAS" the root "/" is kept, "Src" is matched
  // to "src" inside it, then "unit1.PAS" to "Unit1.pas" inside "/src".
  fs::path resolved = p.is_absolute() ? p.root_path() : fs::path();
  for (const fs::path& part : p.relative_path()) {
    fs::path exact = resolved / part;
    // A directory listing leaves out "." and "..", so they could not be found by the search below.
    if (part == "." || part == ".." || fs::exists(exact, ec)) {
      resolved = exact;
      continue;
    }
    fs::path folder = resolved.empty() ? fs::path(".") : resolved;
    bool found = false;
    // A folder that cannot be read sets ec and ends the loop, and the input is then returned
    // unchanged. Of several names that differ only in case, the first one listed wins.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
      std::string name = it->path().filename().string();
      if (SameText(name, part.string())) {
        resolved /= name;
        found = true;
        break;
      }
    }
    if (!found) return std::string(path);
  }
  return resolved.string();
}

bool LastNameSpelledAsOnDisk(std::string_view) { return true; }

std::intptr_t OpenFolderAt(std::intptr_t folder, std::string_view name, bool followLink) {
  return ::openat(Fd(folder), std::string(name).c_str(),
                  O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
}

void CloseFolder(std::intptr_t folder) {
  // Negative values are skipped, which covers a failed OpenFolderAt and also kCurrentFolder, as
  // AT_FDCWD is negative.
  if (folder >= 0) ::close(Fd(folder));
}

bool LookAt(std::intptr_t folder, std::string_view name, TEntry& entry) {
  struct stat st {};
  entry = {};
  // A missing name is an answer, not a failure: the result is true and entry stays as reset above.
  // Links are described themselves, not followed.
  if (::fstatat(Fd(folder), std::string(name).c_str(), &st, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  FromStat(st, entry.Status);
  entry.Links = static_cast<unsigned>(st.st_nlink);
  entry.Kind = S_ISREG(st.st_mode)   ? TEntryKind::Regular
               : S_ISDIR(st.st_mode) ? TEntryKind::Folder
               : S_ISLNK(st.st_mode) ? TEntryKind::Link
                                     : TEntryKind::Other;
  return true;
}

int WriteRefusalAt(std::intptr_t folder, std::string_view name) {
  const std::string entry = name.empty() ? std::string(".") : std::string(name);
  // An empty name asks about the folder itself, where making or removing entries needs the search
  // right as well.
  return ::faccessat(Fd(folder), entry.c_str(), name.empty() ? W_OK | X_OK : W_OK, 0) == 0 ? 0 : errno;
}

bool RenameOverAt(std::intptr_t folder, std::string_view from, std::string_view to) {
  return ::renameat(Fd(folder), std::string(from).c_str(), Fd(folder), std::string(to).c_str()) == 0;
}

bool DeleteFileNameAt(std::intptr_t folder, std::string_view name) {
  return ::unlinkat(Fd(folder), std::string(name).c_str(), 0) == 0;
}

bool OwnedByCurrentUser(const TFileStatus& status) { return status.Attributes.Uid == ::geteuid(); }

std::uint64_t DeviceOf(std::intptr_t folder) {
  struct stat st {};
  return ::fstat(Fd(folder), &st) == 0 ? static_cast<std::uint64_t>(st.st_dev) : 0;
}

bool DeleteFileName(std::string_view path) { return ::unlink(std::string(path).c_str()) == 0; }

void ForgetCachedContent(std::string_view path) {
  const int saved = errno;
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd >= 0) {
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
  }
  errno = saved;
}

bool FlushVolume(std::string_view path) {
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::syncfs(fd) == 0;
  // The caller needs the errno of syncfs, not that of the close.
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return flushed;
}

bool OnOtherVolumes(std::string_view a, std::string_view b) {
  struct stat first {
  }, second{};
  // False also when either path cannot be examined, so it does not prove that both are on one
  // volume.
  return ::stat(std::string(a).c_str(), &first) == 0 && ::stat(std::string(b).c_str(), &second) == 0 &&
         first.st_dev != second.st_dev;
}

bool AppendToFile(std::string_view path, std::string_view text) {
  const int fd = ::open(std::string(path).c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  ::close(fd);
  return written;
}

TLockResult LockFile(std::string_view path, std::intptr_t& handle) {
  const std::string name(path);
  // The file may be removed by the holder between our open and our lock; a lock on a file
  // that is no longer the one in the folder locks nothing, so it is taken again.
  for (;;) {
    const int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) return TLockResult::Failed;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return TLockResult::HeldByOther;
    }
    struct stat held {
    }, named{};
    // Device and inode together identify a file, so this holds only when the locked file is still
    // the one under the name.
    if (::fstat(fd, &held) == 0 && ::stat(name.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      // The lock lives as long as this descriptor stays open; handle is set only when the lock is
      // taken.
      handle = fd;
      return TLockResult::Taken;
    }
    ::close(fd);
  }
}

void WriteLockOwner(std::intptr_t handle, std::string_view owner) {
  // Emptying the file first leaves no tail of a longer old text. The write starts at the
  // descriptor's position, which is 0 after LockFile.
  if (::ftruncate(Fd(handle), 0) == 0) {
    [[maybe_unused]] ssize_t written = ::write(Fd(handle), owner.data(), owner.size());
  }
}

void ReleaseLockFile(std::intptr_t handle, std::string_view path) {
  // The name is removed while the lock is still held. If the file were closed first, another
  // process could lock it and pass the check in LockFile, then lose its name to this unlink.
  if (handle == kNoLock) return;
  ::unlink(std::string(path).c_str());
  ::close(Fd(handle));
}

bool LockFileHeld(std::string_view path) {
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);  // also drops the shared lock taken when it was free
  return held;
}

}  // namespace vex::native

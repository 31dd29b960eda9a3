#include "support/file_utils.h"

#include "support/errors.h"
#include "support/fault_injection.h"

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace vex {

namespace {

// Failures leave errno at their cause, so that callers can say why a file was refused.
bool Fail(const std::error_code& ec) {
  errno = ec.value() ? ec.value() : EIO;
  return false;
}

// The name with a leading dot: hidden in a folder listing.
std::string HiddenName(std::string_view name) {
  std::string hidden(1, '.');
  hidden += name;
  return hidden;
}

// The path of `name` in the folder of `path`, for messages and the fault-injection hook.
std::string CombineDisplayPath(const std::string& path, const std::string& name) {
  return (fs::path(path).parent_path() / name).string();
}

// A hidden name for the bytes that will replace the file `name`, to be made in the target's
// own folder, so that the final rename never crosses a file system.
std::string TempNameFor(std::string_view name) {
  static std::atomic<unsigned> serial{0};
  return HiddenName(name) + std::string(kTempFileMark) + std::to_string(getpid()) + "_" + std::to_string(++serial);
}
fs::path SiblingTempName(const fs::path& path) { return path.parent_path() / TempNameFor(path.filename().string()); }

// Closes the descriptor and removes the half-made temporary file unless released.  The name is
// taken in the folder `dirFd` (AT_FDCWD for a path).
class TTempFileGuard {
 public:
  explicit TTempFileGuard(fs::path path, int dirFd = AT_FDCWD) : path_(std::move(path)), dirFd_(dirFd) {}
  ~TTempFileGuard() {
    if (fd >= 0) ::close(fd);
    if (!path_.empty()) {
      int saved = errno;
      ::unlinkat(dirFd_, path_.c_str(), 0);
      errno = saved;
    }
  }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;
  void Release() { path_.clear(); }
  int fd = -1;

 private:
  fs::path path_;
  int dirFd_;
};

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

// A link is followed, so that the file it names is replaced and the link stays a link.
fs::path ReplacementTarget(std::string_view path) {
  fs::path dest(path);
  std::error_code ec;
  if (fs::is_symlink(dest, ec)) {
    fs::path real = fs::canonical(dest, ec);
    if (!ec) return real;
  }
  return dest;
}

// Why the file at `dest` (a link already followed) may not be replaced, as an errno value; 0
// when it may.  `st`: its status, null when it is missing.
int ReplaceRefusal(const fs::path& dest, const struct stat* st) {
  if (st) {
    // No write permission for anyone reads as "read-only", for a privileged user too.
    if ((st->st_mode & 0222) == 0) return EACCES;
    if (::access(dest.c_str(), W_OK) != 0) return errno;
  }
  const fs::path folder = dest.parent_path().empty() ? fs::path(".") : dest.parent_path();
  return ::access(folder.c_str(), W_OK | X_OK) == 0 ? 0 : errno;
}

// May a file replace `dest` (CanReplaceFile)?  Sets `mode` to the permissions the replacement
// gets: those of an existing target, else `newFileMode`; `old` to the target's status.
bool MayReplace(const fs::path& dest, mode_t newFileMode, mode_t& mode, struct stat& old, bool& replacing) {
  if (!CanReplaceFile(dest.string())) return false;
  mode = newFileMode;
  replacing = ::stat(dest.c_str(), &old) == 0;
  if (replacing) mode = old.st_mode & 07777;
  return true;
}

// Gives the open replacement the owner of the file it replaces (`old`, null for a new file) and
// the permissions `mode`.
bool TakeOverAttributes(int fd, const struct stat* old, mode_t mode) {
  if (old && ::fchown(fd, old->st_uid, old->st_gid) != 0) {
    // Only a privileged process may give a file away; a file of our own needs no change.
  }
  return ::fchmod(fd, mode) == 0;
}

// Whether a failed link asks for a copy instead: the file system keeps no second names, or
// not across the two folders.
bool LinkRefused(int error) {
  return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP || error == EOPNOTSUPP;
}

// Flags every open adds: no descriptor leaks into a child process, and an open for reading
// does not wait for a FIFO's writer (ReadOpenFile then refuses it).
int ReadFlags(int flags) { return O_CLOEXEC | ((flags & O_ACCMODE) == O_RDONLY ? O_NONBLOCK | O_NOCTTY : 0); }

// A file descriptor closed at the end of its scope (keeping errno), with the status read by
// ReadOpenFile.
class TOpenFile {
 public:
  TOpenFile() = default;
  TOpenFile(std::string_view path, int flags, mode_t mode = 0) { Open(path, flags, mode); }
  ~TOpenFile() { Discard(); }
  TOpenFile(const TOpenFile&) = delete;
  TOpenFile& operator=(const TOpenFile&) = delete;
  bool Open(std::string_view path, int flags, mode_t mode = 0) {
    Discard();
    fd = ::open(std::string(path).c_str(), flags | ReadFlags(flags), mode);
    return fd >= 0;
  }
  // In a folder opened by the caller (openat).
  bool OpenAt(int dirFd, std::string_view name, int flags, mode_t mode = 0) {
    Discard();
    fd = ::openat(dirFd, std::string(name).c_str(), flags | ReadFlags(flags), mode);
    return fd >= 0;
  }
  // Closes it now; whether the close succeeded (a write can fail only there).
  bool Close() {
    const int f = fd;
    fd = -1;
    return ::close(f) == 0;
  }
  int fd = -1;
  struct stat status {};

 private:
  void Discard() {
    if (fd < 0) return;
    const int saved = errno;
    ::close(fd);
    errno = saved;
    fd = -1;
  }
};

// Reads the whole open file into `data`: sized by its status, so that it takes one read.  Only
// a regular file: a FIFO's or a device's bytes may never end.
bool ReadOpenFile(TOpenFile& file, std::string& data) {
  if (::fstat(file.fd, &file.status) != 0) return false;
  if (!S_ISREG(file.status.st_mode)) {
    errno = S_ISDIR(file.status.st_mode) ? EISDIR : kNotARegularFile;
    return false;
  }
  // One byte more than the size: the read that finds the end needs no second buffer.
  data.resize(file.status.st_size > 0 ? static_cast<std::size_t>(file.status.st_size) + 1 : 65536);
  std::size_t got = 0;
  for (;;) {
    if (got == data.size()) data.resize(data.size() * 2);
    const ssize_t n = ::read(file.fd, data.data() + got, data.size() - got);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  return true;
}

// Writes the bytes to a sibling temporary file, flushes them to the disk (TFlush::Now) and
// renames the file over `dest`: the target is at every moment either its old content or the
// new one.  An existing target keeps its permissions; one whose permissions forbid writing is
// refused.
// Writes the bytes to the new file `tmpName` of the folder `dirFd`, gives it the owner of `old`
// (the replaced file's status, null for a new file) and the permissions `mode`, flushes it
// (TFlush::Now) and renames it over `destName`.  `destPath` names the target for the
// fault-injection hook.  The temporary file never follows a link (O_EXCL).
bool WriteAndRename(int dirFd, const std::string& tmpName, const std::string& destName, const std::string& destPath,
                    std::string_view bytes, mode_t mode, const struct stat* old, TFlush flush) {
  const std::string tmpPath = dirFd == AT_FDCWD ? tmpName : CombineDisplayPath(destPath, tmpName);
  if (!FileOperationAllowed("create", tmpPath)) return false;
  TTempFileGuard tmp(tmpName, dirFd);
  tmp.fd = ::openat(dirFd, tmpName.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (tmp.fd < 0) return false;
  if (!FileOperationAllowed("write", tmpPath) || !WriteAll(tmp.fd, bytes) ||
      (flush == TFlush::Now && ::fsync(tmp.fd) != 0))
    return false;
  if (!TakeOverAttributes(tmp.fd, old, mode)) return false;
  if (::close(tmp.fd) != 0) {
    tmp.fd = -1;
    return false;
  }
  tmp.fd = -1;
  if (!FileOperationAllowed("rename", destPath) || ::renameat(dirFd, tmpName.c_str(), dirFd, destName.c_str()) != 0)
    return false;
  tmp.Release();
  return true;
}

bool ReplaceFileContents(const fs::path& dest, std::string_view bytes, mode_t newFileMode, TFlush flush) {
  mode_t mode;
  struct stat old {};
  bool replacing;
  if (!MayReplace(dest, newFileMode, mode, old, replacing)) return false;
  const fs::path tmpPath = SiblingTempName(dest);
  return WriteAndRename(AT_FDCWD, tmpPath.string(), dest.string(), dest.string(), bytes, mode,
                        replacing ? &old : nullptr, flush);
}

}  // namespace

bool ForceFolders(std::string_view path) {
  if (path.empty()) return false;
  if (!FileOperationAllowed("mkdir", path)) return false;
  std::error_code ec;
  fs::create_directories(fs::path(path), ec);
  if (ec) return Fail(ec);
  if (!fs::is_directory(fs::path(path), ec)) return Fail(ec ? ec : std::make_error_code(std::errc::not_a_directory));
  return true;
}

namespace {
// Creates a new empty folder "<parent>/<name><hex counter>", counting up while the name is taken.
std::string AllocateNumberedFolder(const fs::path& parent, const std::string& name, unsigned counter) {
  std::error_code ec;
  // The counter runs through the 16-bit unique numbers, as the temporary-name scheme does.
  for (unsigned tries = 0; tries < 0x10000; ++tries, ++counter) {
    if ((counter & 0xFFFF) == 0) counter = 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", counter & 0xFFFF);
    fs::path candidate = parent / (name + hex);
    if (fs::exists(candidate, ec)) continue;
    if (!FileOperationAllowed("mkdir", candidate.string())) return {};
    if (fs::create_directory(candidate, ec) && !ec) return candidate.string();
    if (!fs::exists(candidate, ec)) return {};
  }
  return {};
}

std::string TempFolderName(std::string_view prefix) { return std::string(prefix.substr(0, 3)); }
}  // namespace

std::string AllocateTempFolder(std::string_view prefix, unsigned counter) {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec || tmp.empty()) return {};
  return AllocateNumberedFolder(tmp, TempFolderName(prefix), counter);
}

std::string AllocateStagingFolder(std::string_view prefix, std::string_view nearFolder) {
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (ec || tmp.empty()) return {};
  struct stat temp {}, near {};
  if (::stat(tmp.c_str(), &temp) == 0 && ::stat(std::string(nearFolder).c_str(), &near) == 0 &&
      temp.st_dev != near.st_dev)
    return AllocateNumberedFolder(fs::path(nearFolder), HiddenName(TempFolderName(prefix)), 1);
  return AllocateTempFolder(prefix, 1);
}

bool IsHiddenStagingFolderName(std::string_view prefix, std::string_view name) {
  const std::string start = HiddenName(TempFolderName(prefix));
  return name.size() > start.size() && name.starts_with(start) &&
         name.find_first_not_of("0123456789ABCDEF", start.size()) == std::string_view::npos;
}

void ClearFolder(std::string_view folder) {
  if (!FileOperationAllowed("remove", folder)) return;
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

bool DeleteFolder(std::string_view folder) {
  if (folder.empty()) return false;
  ClearFolder(folder);
  if (!FileOperationAllowed("remove", folder)) return false;
  std::error_code ec;
  return fs::remove(fs::path(folder), ec) && !ec;
}

bool CopyFolder(std::string_view source, std::string_view target) {
  std::error_code ec;
  for (fs::directory_iterator it(fs::path(source), ec), end; !ec && it != end; it.increment(ec)) {
    fs::path dest = fs::path(target) / it->path().filename();
    if (it->is_directory(ec)) {
      if (!fs::is_directory(dest, ec) && !ForceFolders(dest.string())) return true;
      CopyFolder(it->path().string(), dest.string());
    } else if (!CopyFileOver(it->path().string(), dest.string())) {
      return true;  // the first failed file stops this folder
    }
  }
  return true;
}

bool CopyFileOver(std::string_view source, std::string_view target, TFlush flush) {
  std::optional<std::string> bytes = ReadWholeFile(source);
  if (!bytes) return false;
  struct stat src {};
  mode_t mode = ::stat(std::string(source).c_str(), &src) == 0 ? (src.st_mode & 07777) : 0644;
  return ReplaceFileContents(ReplacementTarget(target), *bytes, mode, flush);
}

bool BackUpFile(std::string_view source, std::string_view target, TFlush flush) {
  const std::string from(source);
  const std::string to(target);
  // Most backups go to a free name: the link made right there is the whole backup.
  if (!FileOperationAllowed("create", to)) return false;
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), AT_SYMLINK_FOLLOW) == 0) return true;
  if (errno != EEXIST) return LinkRefused(errno) && CopyFileOver(source, target, flush);
  // An older backup is there: replaced by a rename, so that it is whole until the new one is.
  const fs::path dest = ReplacementTarget(target);
  if (!CanReplaceFile(dest.string())) return false;
  const fs::path tmpPath = SiblingTempName(dest);
  if (!FileOperationAllowed("create", tmpPath.string())) return false;
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmpPath.c_str(), AT_SYMLINK_FOLLOW) != 0)
    return LinkRefused(errno) && CopyFileOver(source, target, flush);
  TTempFileGuard tmp(tmpPath);
  if (!FileOperationAllowed("rename", dest.string()) || ::rename(tmpPath.c_str(), dest.c_str()) != 0) return false;
  tmp.Release();
  return true;
}

bool FlushFileSystem(std::string_view path) {
  if (!FileOperationAllowed("flush", path)) return false;
  const int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool flushed = ::syncfs(fd) == 0;
  const int saved = errno;
  ::close(fd);
  errno = saved;
  return flushed;
}

bool CanReplaceFile(std::string_view path) {
  const fs::path dest = ReplacementTarget(path);
  struct stat st {};
  const bool exists = ::stat(dest.c_str(), &st) == 0;
  if (!exists && errno != ENOENT) return false;
  if (const int refusal = ReplaceRefusal(dest, exists ? &st : nullptr)) {
    errno = refusal;
    return false;
  }
  return true;
}

std::size_t FileSizeOrZero(std::string_view path) {
  struct stat st {};
  return ::stat(std::string(path).c_str(), &st) == 0 && st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

bool RemoveFile(std::string_view path) {
  if (!FileOperationAllowed("remove", path)) return false;
  return ::unlink(std::string(path).c_str()) == 0;
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  if (!FileOperationAllowed("read", path)) return std::nullopt;
  TOpenFile file(path, O_RDONLY);
  std::string data;
  if (file.fd < 0 || !ReadOpenFile(file, data)) return std::nullopt;
  return data;
}

std::optional<TOriginalFile> ReadOriginalFile(std::string_view path) {
  TOriginalFile original;
  // A symbolic link is seen by its open failing: the common case costs no extra call.
  TOpenFile file(path, O_RDONLY | O_NOFOLLOW);
  if (file.fd < 0 && errno == ELOOP) {
    file.Open(path, O_RDONLY);
    original.Target = ReplacementTarget(path).string();
  } else {
    original.Target = path;
  }
  if (file.fd < 0 || !ReadOpenFile(file, original.Bytes)) return std::nullopt;
  original.Mode = file.status.st_mode & 07777;
  original.Uid = file.status.st_uid;
  original.Gid = file.status.st_gid;
  original.Refusal = ReplaceRefusal(original.Target, &file.status);
  return original;
}

bool WriteReplacement(std::string_view path, std::string_view bytes, const TOriginalFile& original) {
  TOpenFile file(path, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  if (file.fd < 0) return false;
  struct stat owner {};
  owner.st_uid = original.Uid;
  owner.st_gid = original.Gid;
  if (!WriteAll(file.fd, bytes) || !TakeOverAttributes(file.fd, &owner, original.Mode)) return false;
  // Starts writing it out now, while the run converts on: the flush before the first original
  // is replaced then finds little left to write.  (Only a hint; the flush is what counts.)
  ::sync_file_range(file.fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  return file.Close();
}

bool MoveReplacementOver(std::string_view replacement, std::string_view target) {
  const std::string from(replacement);
  const std::string to(target);
  if (!FileOperationAllowed("rename", to)) return false;
  if (::rename(from.c_str(), to.c_str()) == 0) return true;
  return errno == EXDEV && CopyFileOver(replacement, target, TFlush::Now);
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes, TFlush flush) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return ReplaceFileContents(ReplacementTarget(path), bytes, 0666 & ~mask, flush);
}

bool IsTempFileName(std::string_view name) {
  const std::size_t mark = name.rfind(kTempFileMark);
  if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view serial = name.substr(mark + kTempFileMark.size());
  const std::size_t underscore = serial.find('_');
  return underscore != std::string_view::npos && underscore > 0 && underscore + 1 < serial.size() &&
         serial.find_first_not_of("0123456789_") == std::string_view::npos;
}

bool ReadRegularFileAt(int dirFd, std::string_view name, std::string_view path, std::string& bytes,
                       struct stat& status) {
  if (!FileOperationAllowed("read", path)) return false;
  TOpenFile file;
  if (!file.OpenAt(dirFd, name, O_RDONLY | O_NOFOLLOW) || !ReadOpenFile(file, bytes)) return false;
  status = file.status;
  return true;
}

bool ReplaceFileAt(int dirFd, std::string_view name, std::string_view path, std::string_view bytes, unsigned mode,
                   const struct stat* old, TFlush flush) {
  return WriteAndRename(dirFd, TempNameFor(name), std::string(name), std::string(path), bytes, mode, old, flush);
}

}  // namespace vex

#include "support/file_utils.h"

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

// A hidden name beside `path` for the bytes that will replace it: in the target's own folder,
// so that the final rename never crosses a file system.
fs::path SiblingTempName(const fs::path& path) {
  static std::atomic<unsigned> serial{0};
  return path.parent_path() /
         ("." + path.filename().string() + ".vextmp" + std::to_string(getpid()) + "_" + std::to_string(++serial));
}

// Closes the descriptor and removes the half-made temporary file unless released.
class TTempFileGuard {
 public:
  explicit TTempFileGuard(fs::path path) : path_(std::move(path)) {}
  ~TTempFileGuard() {
    if (fd >= 0) ::close(fd);
    if (!path_.empty()) {
      int saved = errno;
      ::unlink(path_.c_str());
      errno = saved;
    }
  }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;
  void Release() { path_.clear(); }
  int fd = -1;

 private:
  fs::path path_;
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

// May a file replace `dest` (CanReplaceFile)?  Sets `mode` to the permissions the replacement
// gets: those of an existing target, else `newFileMode`; `old` to the target's status.
bool MayReplace(const fs::path& dest, mode_t newFileMode, mode_t& mode, struct stat& old, bool& replacing) {
  if (!CanReplaceFile(dest.string())) return false;
  mode = newFileMode;
  replacing = ::stat(dest.c_str(), &old) == 0;
  if (replacing) mode = old.st_mode & 07777;
  return true;
}

// Gives the open replacement the target's owner and permissions.
bool TakeOverAttributes(int fd, bool replacing, const struct stat& old, mode_t mode) {
  if (replacing && ::fchown(fd, old.st_uid, old.st_gid) != 0) {
    // Only a privileged process may give a file away; a file of our own needs no change.
  }
  return ::fchmod(fd, mode) == 0;
}

// Writes the bytes to a sibling temporary file, flushes them to the disk (TFlush::Now) and
// renames the file over `dest`: the target is at every moment either its old content or the
// new one.  An existing target keeps its permissions; one whose permissions forbid writing is
// refused.
bool ReplaceFileContents(const fs::path& dest, std::string_view bytes, mode_t newFileMode, TFlush flush) {
  mode_t mode;
  struct stat old {};
  bool replacing;
  if (!MayReplace(dest, newFileMode, mode, old, replacing)) return false;
  fs::path tmpPath = SiblingTempName(dest);
  if (!FileOperationAllowed("create", tmpPath.string())) return false;
  TTempFileGuard tmp(tmpPath);
  tmp.fd = ::open(tmpPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (tmp.fd < 0) return false;
  if (!FileOperationAllowed("write", tmpPath.string()) || !WriteAll(tmp.fd, bytes) ||
      (flush == TFlush::Now && ::fsync(tmp.fd) != 0))
    return false;
  if (!TakeOverAttributes(tmp.fd, replacing, old, mode)) return false;
  if (::close(tmp.fd) != 0) {
    tmp.fd = -1;
    return false;
  }
  tmp.fd = -1;
  if (!FileOperationAllowed("rename", dest.string()) || ::rename(tmpPath.c_str(), dest.c_str()) != 0) return false;
  tmp.Release();
  return true;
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

std::string AllocateTempFolder(std::string_view prefix, unsigned counter) {
  std::error_code ec;
  fs::path tmp = fs::temp_directory_path(ec);
  if (ec || tmp.empty()) return {};
  std::string pre(prefix.substr(0, 3));
  // The counter runs through the 16-bit unique numbers, as the temporary-name scheme does.
  for (unsigned tries = 0; tries < 0x10000; ++tries, ++counter) {
    if ((counter & 0xFFFF) == 0) counter = 1;
    char hex[8];
    std::snprintf(hex, sizeof hex, "%X", counter & 0xFFFF);
    fs::path candidate = tmp / (pre + hex);
    if (fs::exists(candidate, ec)) continue;
    if (!FileOperationAllowed("mkdir", candidate.string())) return {};
    if (fs::create_directory(candidate, ec) && !ec) return candidate.string();
    if (!fs::exists(candidate, ec)) return {};
  }
  return {};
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

bool MoveFileOver(std::string_view source, std::string_view target) {
  const std::string from(source);
  const fs::path dest = ReplacementTarget(target);
  struct stat src {};
  struct stat destFolder {};
  if (::stat(from.c_str(), &src) != 0) return false;
  const fs::path folder = dest.has_parent_path() ? dest.parent_path() : fs::path(".");
  if (::stat(folder.c_str(), &destFolder) != 0 || destFolder.st_dev != src.st_dev)
    return CopyFileOver(source, target, TFlush::Now);
  mode_t mode;
  struct stat old {};
  bool replacing;
  if (!MayReplace(dest, src.st_mode & 07777, mode, old, replacing)) return false;
  if (!FileOperationAllowed("rename", dest.string())) return false;
  const int fd = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool attributes = TakeOverAttributes(fd, replacing, old, mode);
  ::close(fd);
  return attributes && ::rename(from.c_str(), dest.c_str()) == 0;
}

bool BackUpFile(std::string_view source, std::string_view target, TFlush flush) {
  const std::string from(source);
  const fs::path dest = ReplacementTarget(target);
  if (!CanReplaceFile(dest.string())) return false;
  const fs::path tmpPath = SiblingTempName(dest);
  if (!FileOperationAllowed("create", tmpPath.string())) return false;
  if (::linkat(AT_FDCWD, from.c_str(), AT_FDCWD, tmpPath.c_str(), AT_SYMLINK_FOLLOW) != 0) {
    if (errno != EXDEV && errno != EPERM && errno != EMLINK && errno != ENOTSUP && errno != EOPNOTSUPP)
      return false;
    return CopyFileOver(source, target, flush);
  }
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
  fs::path dest = ReplacementTarget(path);
  fs::path folder = dest.parent_path().empty() ? fs::path(".") : dest.parent_path();
  struct stat st {};
  if (::stat(dest.c_str(), &st) == 0) {
    // No write permission for anyone reads as "read-only", for a privileged user too.
    if ((st.st_mode & 0222) == 0) {
      errno = EACCES;
      return false;
    }
    if (::access(dest.c_str(), W_OK) != 0) return false;
  } else if (errno != ENOENT) {
    return false;
  }
  return ::access(folder.c_str(), W_OK | X_OK) == 0;
}

bool RemoveFile(std::string_view path) {
  if (!FileOperationAllowed("remove", path)) return false;
  return ::unlink(std::string(path).c_str()) == 0;
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  if (!FileOperationAllowed("read", path)) return std::nullopt;
  int fd = ::open(std::string(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  std::string data;
  struct stat st {};
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    errno = EISDIR;
    return std::nullopt;
  }
  if (st.st_size > 0) data.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      int saved = errno;
      ::close(fd);
      errno = saved;
      return std::nullopt;
    }
    data.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

bool WriteScratchFile(std::string_view path, std::string_view bytes) {
  const std::string name(path);
  if (!FileOperationAllowed("create", name)) return false;
  const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  const bool written = FileOperationAllowed("write", name) && WriteAll(fd, bytes);
  const int saved = errno;
  const bool closed = ::close(fd) == 0;
  if (!written) errno = saved;
  return written && closed;
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes, TFlush flush) {
  mode_t mask = ::umask(0);
  ::umask(mask);
  return ReplaceFileContents(ReplacementTarget(path), bytes, 0666 & ~mask, flush);
}

}  // namespace vex

#include "support/contained_folder.h"

#include "support/errors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vex {

namespace {

// What an openat of one folder part failed on, in words.
std::string PartProblem(int dirFd, const std::string& part, int error) {
  struct stat st {};
  if ((error == ELOOP || error == ENOTDIR) && ::fstatat(dirFd, part.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0) {
    if (S_ISLNK(st.st_mode)) return "a symbolic link";
    if (!S_ISDIR(st.st_mode)) return "not a folder";
  }
  return "open failed (" + ErrorCause(error) + ")";
}

}  // namespace

TContainedFolder::TContainedFolder(std::string path) : path_(std::move(path)) {
  fd_ = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

TContainedFolder::~TContainedFolder() {
  DropCached();
  if (fd_ >= 0) ::close(fd_);
}

void TContainedFolder::DropCached() {
  if (cachedFd_ >= 0 && cachedFd_ != fd_) ::close(cachedFd_);
  cachedFd_ = -1;
  cachedFolder_.clear();
}

std::string TContainedFolder::PathProblem(std::string_view rel) {
  if (rel.empty()) return "an empty path";
  if (rel.front() == '/') return "an absolute path";
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(rel.find('/', start), rel.size());
    const std::string_view part = rel.substr(start, end - start);
    if (part.empty()) return "an empty folder name";
    if (part == "." || part == "..") return "a \"" + std::string(part) + "\" part";
    if (end == rel.size()) return {};
    start = end + 1;
  }
}

int TContainedFolder::FolderOf(std::string_view rel, std::string& problem) {
  const std::size_t slash = rel.rfind('/');
  const std::string_view folder = slash == std::string_view::npos ? std::string_view{} : rel.substr(0, slash);
  if (folder.empty()) return fd_;
  if (cachedFd_ >= 0 && folder == cachedFolder_) return cachedFd_;
  DropCached();
  int dir = fd_;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(folder.find('/', start), folder.size());
    const std::string part(folder.substr(start, end - start));
    const int next = ::openat(dir, part.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) problem = std::string(folder.substr(0, end)) + ": " + PartProblem(dir, part, errno);
    if (dir != fd_) ::close(dir);
    if (next < 0) return -1;
    dir = next;
    if (end == folder.size()) break;
    start = end + 1;
  }
  cachedFolder_ = folder;
  cachedFd_ = dir;
  return dir;
}

}  // namespace vex

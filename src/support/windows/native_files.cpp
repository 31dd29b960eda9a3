#include "support/native_files.h"

#include "support/windows/wide_text.h"

#include <windows.h>

#include <cerrno>
#include <filesystem>

namespace vex::native {

namespace {

// Every file is opened so that others may read, write, rename and delete it meanwhile, as a
// POSIX file is: the run's own renames over a file another program holds open then work.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
// The attributes a replacement takes over; others (compressed, encrypted...) are the folder's.
// Read-only is not among them: a read-only original is refused before it is replaced, and a
// read-only staged copy or backup could be neither removed nor replaced by the run itself.
constexpr DWORD kCarriedAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;
// FILETIME counts 100 ns from 1601; the stamps count nanoseconds from 1970.
constexpr std::int64_t kFileTimeOf1970 = 116'444'736'000'000'000;

HANDLE Handle(std::intptr_t handle) { return reinterpret_cast<HANDLE>(handle); }
std::intptr_t Stored(HANDLE handle) {
  return handle == INVALID_HANDLE_VALUE ? -1 : reinterpret_cast<std::intptr_t>(handle);
}

HANDLE OpenWide(const std::wstring& path, DWORD access, DWORD disposition, DWORD flags) {
  return ::CreateFileW(path.c_str(), access, kShareAll, nullptr, disposition, flags, nullptr);
}

HANDLE OpenHandle(std::string_view path, DWORD access, DWORD disposition, DWORD flags) {
  return OpenWide(Widen(path), access, disposition, flags);
}

// An open folder (OpenFolderAt): its handle and its path, by which the names in it are reached.
struct TOpenFolder {
  HANDLE Handle;
  std::wstring Path;
};

TOpenFolder* OpenFolder(std::intptr_t folder) { return reinterpret_cast<TOpenFolder*>(folder); }

// The path of the entry `name` of an open folder; with kCurrentFolder, `name` is the path.
std::wstring PathIn(std::intptr_t folder, std::string_view name) {
  if (folder == kCurrentFolder) return Widen(name);
  std::wstring path = OpenFolder(folder)->Path;
  if (!name.empty()) {
    if (path.back() != L'\\' && path.back() != L'/') path += L'\\';
    path += Widen(name);
  }
  return path;
}

bool StatusOfHandle(HANDLE handle, TFileStatus& status) {
  BY_HANDLE_FILE_INFORMATION info{};
  if (!::GetFileInformationByHandle(handle, &info)) return FailWithLastError();
  status.Directory = (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
  status.Size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
  status.Attributes = {.Mode = info.dwFileAttributes & kCarriedAttributes};
  status.ReadOnly = (info.dwFileAttributes & FILE_ATTRIBUTE_READONLY) != 0;
  status.Device = info.dwVolumeSerialNumber;
  status.FileId = (static_cast<std::uint64_t>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
  const std::int64_t written = static_cast<std::int64_t>(
      (static_cast<std::uint64_t>(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime);
  status.ModifiedNs = (written - kFileTimeOf1970) * 100;
  return true;
}

// Whether `path`, opened as `handle` on the reparse point itself, is a symbolic link or a
// junction; other reparse points (placeholders of cloud files, deduplicated files) are files.
// Wine opens a POSIX symbolic link through to its target even so, but gives the path the
// reparse point attribute: a reparse point the handle does not show is such a link.
bool IsLink(const std::wstring& path, HANDLE handle) {
  FILE_ATTRIBUTE_TAG_INFO tag{};
  if (!::GetFileInformationByHandleEx(handle, FileAttributeTagInfo, &tag, sizeof tag)) return false;
  if (tag.FileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
    return tag.ReparseTag == IO_REPARSE_TAG_SYMLINK || tag.ReparseTag == IO_REPARSE_TAG_MOUNT_POINT;
  const DWORD attributes = ::GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

// A link named by `path` is followed: the file it names is the one linked or replaced.
std::wstring Followed(std::string_view path) {
  const std::filesystem::path p(Widen(path));
  std::error_code ec;
  if (std::filesystem::is_symlink(p, ec)) {
    std::filesystem::path real = std::filesystem::canonical(p, ec);
    if (!ec) return real.wstring();
  }
  return p.wstring();
}

bool FileExistsHere(std::string_view path) {
  return ::GetFileAttributesW(Widen(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

}  // namespace

bool TNativeFile::Open(std::string_view path, TOpenMode mode) { return OpenAt(kCurrentFolder, path, mode); }

bool TNativeFile::OpenAt(std::intptr_t folder, std::string_view name, TOpenMode mode) {
  Discard();
  const std::wstring path = PathIn(folder, name);
  // FILE_FLAG_BACKUP_SEMANTICS opens a folder too, so that reading one fails as EISDIR.
  switch (mode) {
    case TOpenMode::Read:
      FHandle = Stored(OpenWide(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS));
      break;
    case TOpenMode::ReadNoFollow: {
      HANDLE h = OpenWide(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
      if (h != INVALID_HANDLE_VALUE && IsLink(path, h)) {
        ::CloseHandle(h);
        errno = ELOOP;
        return false;
      }
      FHandle = Stored(h);
      break;
    }
    case TOpenMode::CreateNew:
      FHandle = Stored(OpenWide(path, GENERIC_WRITE, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
      break;
    case TOpenMode::CreateOrTruncate: {
      // A link in its place is refused, not written through.
      const DWORD existing = ::GetFileAttributesW(path.c_str());
      if (existing != INVALID_FILE_ATTRIBUTES && (existing & FILE_ATTRIBUTE_REPARSE_POINT)) {
        errno = ELOOP;
        return false;
      }
      FHandle = Stored(OpenWide(path, GENERIC_WRITE, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL));
      break;
    }
  }
  return IsOpen() || FailWithLastError();
}

void TNativeFile::Discard() {
  if (!IsOpen()) return;
  const int saved = errno;
  ::CloseHandle(Handle(FHandle));
  errno = saved;
  FHandle = kClosed;
}

bool TNativeFile::Status(TFileStatus& status) const { return StatusOfHandle(Handle(FHandle), status); }

std::ptrdiff_t TNativeFile::Read(char* data, std::size_t size) {
  DWORD got = 0;
  const DWORD chunk = size > (1u << 30) ? (1u << 30) : static_cast<DWORD>(size);
  if (!::ReadFile(Handle(FHandle), data, chunk, &got, nullptr)) {
    FailWithLastError();
    return -1;
  }
  return static_cast<std::ptrdiff_t>(got);
}

bool TNativeFile::WriteAll(std::string_view bytes) {
  while (!bytes.empty()) {
    DWORD written = 0;
    const DWORD chunk = bytes.size() > (1u << 30) ? (1u << 30) : static_cast<DWORD>(bytes.size());
    if (!::WriteFile(Handle(FHandle), bytes.data(), chunk, &written, nullptr)) return FailWithLastError();
    bytes.remove_prefix(written);
  }
  return true;
}

bool TNativeFile::Flush() { return ::FlushFileBuffers(Handle(FHandle)) || FailWithLastError(); }

bool TNativeFile::FlushLater() { return Flush(); }

void TNativeFile::StartWriteBack() {}

bool TNativeFile::TakeOverAttributes(const TFileAttributes& attributes) {
  // 0: the attributes the system gave the new file stay.
  if (attributes.Mode == 0) return true;
  FILE_BASIC_INFO info{};
  info.FileAttributes = attributes.Mode;
  return ::SetFileInformationByHandle(Handle(FHandle), FileBasicInfo, &info, sizeof info) || FailWithLastError();
}

bool TNativeFile::Close() {
  const HANDLE h = Handle(FHandle);
  FHandle = kClosed;
  return ::CloseHandle(h) || FailWithLastError();
}

bool StatusOf(std::string_view path, TFileStatus& status) {
  const HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
  const bool found = StatusOfHandle(h, status);
  const int saved = errno;
  ::CloseHandle(h);
  errno = saved;
  return found;
}

int ReplaceRefusal(std::string_view path, const TFileStatus* status) {
  // A read-only file is refused, as Windows would refuse to write it.  Whether the folder's
  // access list lets this user create files shows only when the run creates one there.
  if (status && status->ReadOnly) return EACCES;
  std::filesystem::path folder = std::filesystem::path(Widen(path)).parent_path();
  if (folder.empty()) folder = L".";
  const DWORD attributes = ::GetFileAttributesW(folder.c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(::GetLastError());
  return attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : ENOTDIR;
}

TFileAttributes NewFileAttributes() { return {}; }

bool RenameOver(std::string_view from, std::string_view to) {
  // Write-through: the rename itself is on the disk when the call returns.
  return ::MoveFileExW(Widen(from).c_str(), Widen(to).c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         FailWithLastError();
}

bool HardLink(std::string_view existing, std::string_view link) {
  return ::CreateHardLinkW(Widen(link).c_str(), Followed(existing).c_str(), nullptr) || FailWithLastError();
}

bool LinkRefused(int error) { return error == EXDEV || error == EPERM || error == EMLINK || error == ENOTSUP; }

std::string SpellingOnDisk(std::string_view path) {
  const std::filesystem::path p(Widen(path));
  std::filesystem::path resolved = p.root_path();
  for (const std::filesystem::path& part : p.relative_path()) {
    const std::wstring name = part.wstring();
    // A wildcard would match other names; "." and ".." are no names on disk.
    if (name == L"." || name == L".." || name.find_first_of(L"*?") != std::wstring::npos) {
      resolved /= part;
      continue;
    }
    WIN32_FIND_DATAW found;
    const HANDLE search = ::FindFirstFileW((resolved / part).c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return std::string(path);
    ::FindClose(search);
    resolved /= found.cFileName;
  }
  return Narrow(resolved.wstring());
}

bool LastNameSpelledAsOnDisk(std::string_view path) {
  const std::filesystem::path p(Widen(path));
  WIN32_FIND_DATAW found;
  const HANDLE search = ::FindFirstFileW(p.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return false;
  ::FindClose(search);
  return p.filename().wstring() == found.cFileName;
}

std::string RealPath(std::string_view path) {
  const HANDLE h = OpenHandle(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS);
  if (h == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return {};
  }
  // The size it asks for counts the final null; the length it gives does not.
  std::wstring real(MAX_PATH, L'\0');
  DWORD n;
  while ((n = ::GetFinalPathNameByHandleW(h, real.data(), static_cast<DWORD>(real.size()), FILE_NAME_NORMALIZED)) >=
         real.size())
    real.resize(n);
  const bool found = n > 0 || FailWithLastError();
  ::CloseHandle(h);
  if (!found) return {};
  real.resize(n);
  // The system's own form (\\?\C:\..., \\?\UNC\server\...) as a user writes it.
  if (real.starts_with(LR"(\\?\UNC\)")) return Narrow(LR"(\\)" + real.substr(8));
  if (real.starts_with(LR"(\\?\)")) return Narrow(std::wstring_view(real).substr(4));
  return Narrow(real);
}

bool DeleteFileName(std::string_view path) { return ::DeleteFileW(Widen(path).c_str()) || FailWithLastError(); }

void ForgetCachedContent(std::string_view) {}

bool FlushVolume(std::string_view path) {
  // Flushing a volume takes an administrator.  For anyone else (or where the system refuses it)
  // every file written for a later flush was flushed on its own (FlushLater) and every rename
  // was written through, so only the names of new hard links wait for the system's own flush.
  wchar_t root[MAX_PATH + 1];
  if (!::GetVolumePathNameW(Widen(path).c_str(), root, MAX_PATH + 1)) return true;
  std::wstring device = L"\\\\.\\" + std::wstring(root);
  if (device.back() == L'\\') device.pop_back();
  const HANDLE volume = ::CreateFileW(device.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                      OPEN_EXISTING, 0, nullptr);
  if (volume != INVALID_HANDLE_VALUE) {
    ::FlushFileBuffers(volume);
    ::CloseHandle(volume);
  }
  return true;
}

bool OnOtherVolumes(std::string_view a, std::string_view b) {
  TFileStatus first, second;
  return StatusOf(a, first) && StatusOf(b, second) && first.Device != second.Device;
}

bool AppendToFile(std::string_view path, std::string_view text) {
  const HANDLE h = OpenHandle(path, FILE_APPEND_DATA, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) return FailWithLastError();
  DWORD written = 0;
  const bool whole =
      ::WriteFile(h, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) && written == text.size();
  ::CloseHandle(h);
  return whole;
}

std::intptr_t OpenFolderAt(std::intptr_t folder, std::string_view name, bool followLink) {
  const std::wstring path = PathIn(folder, name);
  // Shared for deletion too: the run removes folders it holds open (its staging folder).  So a
  // folder can be renamed while open, and each name is reached again by its path: the check
  // that no part is a link is made as each part is opened, not kept as a POSIX descriptor keeps it.
  const HANDLE h = ::CreateFileW(path.c_str(), FILE_READ_ATTRIBUTES, kShareAll, nullptr, OPEN_EXISTING,
                                 FILE_FLAG_BACKUP_SEMANTICS | (followLink ? 0 : FILE_FLAG_OPEN_REPARSE_POINT), nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    FailWithLastError();
    return kNoFolder;
  }
  TFileStatus status;
  const bool link = !followLink && IsLink(path, h);
  if (link || !StatusOfHandle(h, status) || !status.Directory) {
    ::CloseHandle(h);
    errno = link ? ELOOP : ENOTDIR;
    return kNoFolder;
  }
  return reinterpret_cast<std::intptr_t>(new TOpenFolder{h, path});
}

void CloseFolder(std::intptr_t folder) {
  if (folder == kNoFolder || folder == kCurrentFolder) return;
  ::CloseHandle(OpenFolder(folder)->Handle);
  delete OpenFolder(folder);
}

bool LookAt(std::intptr_t folder, std::string_view name, TEntry& entry) {
  entry = {};
  const std::wstring path = PathIn(folder, name);
  const HANDLE h =
      OpenWide(path, FILE_READ_ATTRIBUTES, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS | FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) {
    const DWORD error = ::GetLastError();
    errno = ErrnoOf(error);
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  BY_HANDLE_FILE_INFORMATION info{};
  const bool seen = StatusOfHandle(h, entry.Status) && ::GetFileInformationByHandle(h, &info);
  const bool link = IsLink(path, h);
  ::CloseHandle(h);
  if (!seen) return false;
  entry.Links = info.nNumberOfLinks;
  entry.Kind = link ? TEntryKind::Link : entry.Status.Directory ? TEntryKind::Folder : TEntryKind::Regular;
  return true;
}

int WriteRefusalAt(std::intptr_t folder, std::string_view name) {
  // As ReplaceRefusal: the read-only attribute; the access lists show when the run writes.
  const DWORD attributes = ::GetFileAttributesW(PathIn(folder, name).c_str());
  if (attributes == INVALID_FILE_ATTRIBUTES) return ErrnoOf(::GetLastError());
  if (name.empty()) return attributes & FILE_ATTRIBUTE_DIRECTORY ? 0 : ENOTDIR;
  return attributes & FILE_ATTRIBUTE_READONLY ? EACCES : 0;
}

bool RenameOverAt(std::intptr_t folder, std::string_view from, std::string_view to) {
  return ::MoveFileExW(PathIn(folder, from).c_str(), PathIn(folder, to).c_str(),
                       MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) ||
         FailWithLastError();
}

bool DeleteFileNameAt(std::intptr_t folder, std::string_view name) {
  return ::DeleteFileW(PathIn(folder, name).c_str()) || FailWithLastError();
}

// Files belong to their folder's access list on Windows, not to an owner that a run must match.
bool OwnedByCurrentUser(const TFileStatus&) { return true; }

std::uint64_t DeviceOf(std::intptr_t folder) {
  TFileStatus status;
  if (folder == kCurrentFolder) return StatusOf(".", status) ? status.Device : 0;
  return StatusOfHandle(OpenFolder(folder)->Handle, status) ? status.Device : 0;
}

TLockResult LockFile(std::string_view path, std::intptr_t& handle) {
  // The holder deletes the file when it lets go (ReleaseLockFile): all open it sharing deletion.
  const HANDLE h = OpenHandle(path, GENERIC_READ | GENERIC_WRITE | DELETE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL);
  if (h == INVALID_HANDLE_VALUE) {
    // A lock file that is there but cannot be opened is one its holder is deleting right now.
    const DWORD error = ::GetLastError();
    if (error == ERROR_ACCESS_DENIED && FileExistsHere(path)) return TLockResult::HeldByOther;
    errno = ErrnoOf(error);
    return TLockResult::Failed;
  }
  OVERLAPPED whole{};
  if (!::LockFileEx(h, LOCKFILE_EXCLUSIVE_LOCK | LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole)) {
    ::CloseHandle(h);
    return TLockResult::HeldByOther;
  }
  handle = Stored(h);
  return TLockResult::Taken;
}

void WriteLockOwner(std::intptr_t handle, std::string_view owner) {
  const HANDLE h = Handle(handle);
  DWORD written = 0;
  if (::SetFilePointer(h, 0, nullptr, FILE_BEGIN) != INVALID_SET_FILE_POINTER && ::SetEndOfFile(h))
    ::WriteFile(h, owner.data(), static_cast<DWORD>(owner.size()), &written, nullptr);
}

bool LockFileHeld(std::string_view path) {
  const HANDLE h = OpenHandle(path, GENERIC_READ, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT);
  if (h == INVALID_HANDLE_VALUE) return false;
  OVERLAPPED whole{};
  const bool free = ::LockFileEx(h, LOCKFILE_FAIL_IMMEDIATELY, 0, MAXDWORD, MAXDWORD, &whole);
  ::CloseHandle(h);  // also drops the shared lock taken when it was free
  return !free;
}

void ReleaseLockFile(std::intptr_t handle, std::string_view) {
  if (handle == kNoLock) return;
  // Deleted through the holder's own handle, so that it is the locked file that goes.
  FILE_DISPOSITION_INFO dispose{};
  dispose.DeleteFile = TRUE;
  ::SetFileInformationByHandle(Handle(handle), FileDispositionInfo, &dispose, sizeof dispose);
  ::CloseHandle(Handle(handle));
}

}  // namespace vex::native

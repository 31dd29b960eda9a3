// The operating system's file calls under the file helpers (file_utils.h, folder_lock.h): one
// implementation per platform, in posix/ and windows/.  Paths are UTF-8 (on Windows they are
// passed to the system as UTF-16); failures return false and leave errno at their cause, the
// system's own error codes translated to errno values.  Nothing here asks the fault-injection
// hook: the helpers above do, once per operation of the product.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vex::native {

// What a replacement takes over from the file it replaces.  POSIX: the permission bits, owner
// and group.  Windows: the file attributes (hidden, system, archive...); no owner.
struct TFileAttributes {
  unsigned Mode = 0;
  unsigned Uid = 0, Gid = 0;
};

struct TFileStatus {
  bool Directory = false;
  bool Regular = true;  // false for a FIFO, device, socket (and a folder)
  std::uint64_t Size = 0;
  TFileAttributes Attributes;
  // Which file it is: device and inode; volume serial number and file index on Windows.
  std::uint64_t Device = 0, FileId = 0;
  std::int64_t ModifiedNs = 0;  // the last write, nanoseconds since 1970 UTC
  bool ReadOnly = false;        // no write permission for anyone; on Windows the read-only attribute
};

enum class TOpenMode {
  Read,          // an existing file, a symbolic link followed; a FIFO's open does not wait
  ReadNoFollow,  // the same, but a symbolic link fails with ELOOP
  CreateNew,     // a new file, readable only by its owner until TakeOverAttributes; EEXIST if taken
  CreateOrTruncate,
};

// An open file, closed at the end of its scope (keeping errno).
class TNativeFile {
 public:
  TNativeFile() = default;
  TNativeFile(std::string_view path, TOpenMode mode) { Open(path, mode); }
  ~TNativeFile() { Discard(); }
  TNativeFile(const TNativeFile&) = delete;
  TNativeFile& operator=(const TNativeFile&) = delete;

  bool Open(std::string_view path, TOpenMode mode);
  // The same for the file `name` of an open folder (OpenFolderAt); a link is never followed in
  // the creating modes.
  bool OpenAt(std::intptr_t folder, std::string_view name, TOpenMode mode);
  bool IsOpen() const { return FHandle != kClosed; }
  bool Status(TFileStatus& status) const;
  // Up to `size` bytes; 0 at the end, -1 on failure.
  std::ptrdiff_t Read(char* data, std::size_t size);
  bool WriteAll(std::string_view bytes);
  // Its bytes on the disk.
  bool Flush();
  // What a file whose flush comes later (FlushVolume) needs now.  POSIX: a hint to start
  // writing it out, without waiting.  Windows, where only an administrator may flush a whole
  // volume: its own flush, as FlushVolume cannot be relied on to reach it.
  bool FlushLater();
  // A hint to start writing its bytes out now, without waiting, so that a flush of the volume
  // later finds them written (POSIX).  Windows has no such hint: nothing.
  void StartWriteBack();
  // Gives it the attributes of the file it will replace.
  bool TakeOverAttributes(const TFileAttributes& attributes);
  // Closes it now; whether the close succeeded (a write can fail only there).
  bool Close();

 private:
  static constexpr std::intptr_t kClosed = -1;
  void Discard();
  std::intptr_t FHandle = kClosed;  // a descriptor, or a HANDLE
};

// The status of the file a path names, a symbolic link followed; false (errno) when it has none.
bool StatusOf(std::string_view path, TFileStatus& status);
// Why a file with `status` (null: a missing file) at `path` may not be replaced by a new file
// renamed over it, as an errno value: it is read-only, or its folder takes no new files.  0 when
// it may.
int ReplaceRefusal(std::string_view path, const TFileStatus* status);
// The attributes a new file gets where no file is replaced (its owner left as it is).
TFileAttributes NewFileAttributes();
// Renames `from` over `to` in one step, replacing an existing `to`; EXDEV across volumes.
bool RenameOver(std::string_view from, std::string_view to);
// Gives the file `existing` (a symbolic link followed) the second name `link`; EEXIST if taken.
bool HardLink(std::string_view existing, std::string_view link);
// Whether a failed HardLink asks for a copy instead: the file system keeps no second names, or
// not across the two folders.
bool LinkRefused(int error);
bool DeleteFileName(std::string_view path);
// A hint that the cached content of the file at path is not wanted any more (POSIX: its clean
// pages leave the cache now, not when it is replaced).  Changes nothing on the disk; nothing
// on Windows.
void ForgetCachedContent(std::string_view path);
// The path with each component spelled as on disk, found without regard to case (path_utils.h
// ResolvePathCase).  POSIX: an exact match is taken as it is, else each component is looked for
// in its folder.  Windows: the file system finds it, and says how it spells each component.
// The input when nothing matches.
std::string SpellingOnDisk(std::string_view path);
// Whether the last component of an existing path is spelled as on disk: always on a
// case-sensitive file system, where the path would not exist otherwise.
bool LastNameSpelledAsOnDisk(std::string_view path);
// The absolute path of the file or folder `path` names, with every link on the way resolved;
// empty (errno) when it cannot be found.  Where std::filesystem::canonical sees no links
// (MinGW-w64's library), this one still does.
std::string RealPath(std::string_view path);
// Flushes every written byte and name of the file system that holds `path`.
bool FlushVolume(std::string_view path);
// Whether the two paths both exist and lie on different file systems (a rename between them
// would fail).
bool OnOtherVolumes(std::string_view a, std::string_view b);
// Appends the text to the file (created if missing) in one write, so that a line is whole even
// if the process dies right after.
bool AppendToFile(std::string_view path, std::string_view text);

// Open folders, for reaching files below a folder without following links (TContainedFolder).
// kCurrentFolder stands for the process's folder: a name is then a path.
inline constexpr std::intptr_t kCurrentFolder = -100;
inline constexpr std::intptr_t kNoFolder = -1;
// Opens the folder `name` of `folder` (a path with kCurrentFolder, links followed); a name
// that is a symbolic link or no folder fails (ELOOP, ENOTDIR) unless `followLink`.
std::intptr_t OpenFolderAt(std::intptr_t folder, std::string_view name, bool followLink);
void CloseFolder(std::intptr_t folder);
// What the entry `name` of an open folder is, a symbolic link not followed.
enum class TEntryKind { Missing, Regular, Folder, Link, Other };
struct TEntry {
  TEntryKind Kind = TEntryKind::Missing;
  TFileStatus Status;
  unsigned Links = 1;  // its number of names (hard links)
};
// False (errno) when it cannot be looked at; a missing entry is a Missing one.
bool LookAt(std::intptr_t folder, std::string_view name, TEntry& entry);
// Whether a file may be written there: the entry `name` (empty: the folder itself takes new
// files); 0, or the errno value of the refusal.
int WriteRefusalAt(std::intptr_t folder, std::string_view name);
bool RenameOverAt(std::intptr_t folder, std::string_view from, std::string_view to);
bool DeleteFileNameAt(std::intptr_t folder, std::string_view name);
// Whether the user running the program owns the file (on Windows: always).
bool OwnedByCurrentUser(const TFileStatus& status);
// The file system (device) that holds an open folder.
std::uint64_t DeviceOf(std::intptr_t folder);

// The folder lock's file (folder_lock.h): opened or created and locked at once, without waiting.
enum class TLockResult { Taken, HeldByOther, Failed };
inline constexpr std::intptr_t kNoLock = -1;
TLockResult LockFile(std::string_view path, std::intptr_t& handle);
// Replaces the locked file's text with `owner` (who holds it); best effort.
void WriteLockOwner(std::intptr_t handle, std::string_view owner);
// Whether another process holds the lock of the lock file at `path` now (a missing file: no).
bool LockFileHeld(std::string_view path);
// Removes the file, then releases the lock; nothing when `handle` is kNoLock.
void ReleaseLockFile(std::intptr_t handle, std::string_view path);

}  // namespace vex::native

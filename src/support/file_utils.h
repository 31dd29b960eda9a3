// File and folder helpers of the runs.  None of them throws: they report success as bool and
// leave errno at the cause of a failure.  Every file operation of the product goes through
// here (or through FileOperationAllowed), so that the fault-injection hook sees all of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "support/native_files.h"

namespace vex {

// What the hidden temporary file beside a file being replaced has in its name, after the
// file's own name: ".Unit1.pas.vextmp<process>_<serial>".
inline constexpr std::string_view kTempFileMark = ".vextmp";
// A new such name for a file's replacement (to be made in the file's own folder, so that the
// final rename never crosses a file system), and whether a name is one.
std::string TempFileNameFor(std::string_view name);
bool IsTempFileName(std::string_view name);
// Removes what killed runs left below a folder: hidden temporary files beside the files they
// were replacing, and hidden staging folders (prefix as for AllocateStagingFolder).  Only for a
// run holding the tree's lock (TFolderLock), which proves that no live run owns them.  Links are
// not followed; failures are ignored.
void RemoveLeftovers(std::string_view folder, std::string_view stagingPrefix);
// Removes the hidden temporary files beside one file (TempFileNameFor's names of it) that killed
// runs left while writing it: for a file a run writes outside its tree, which RemoveLeftovers
// does not reach.  Only for a run that holds the lock of the tree it writes the file for.
void RemoveLeftoverTempFilesOf(std::string_view path);

// Creates every missing folder of the path; an existing folder counts as success.
bool ForceFolders(std::string_view path);
// Creates a new empty folder "<tmp>/<prefix><hex counter>" in the system's temporary folder,
// counting up while the name is taken; returns its path, or empty on failure.
std::string AllocateTempFolder(std::string_view prefix, unsigned counter);
// Creates the staging folder of a run on the files below `nearFolder`: a temporary folder
// (AllocateTempFolder) when the system's temporary folder lies on nearFolder's file system, so
// that every staged copy is renamed over its original; otherwise a new hidden folder
// "<nearFolder>/.<prefix><hex counter>" on that file system, rather than a copy and a flush per
// file at the end.  Empty when the system has no temporary folder or none could be made.
std::string AllocateStagingFolder(std::string_view prefix, std::string_view nearFolder);
// A run's staging folder (AllocateStagingFolder), removed when the object goes.  While it exists
// its run keeps a lock file in it locked, so that a later run tells the folder of a run that is
// gone (killed) from a live one's: such folders in the temporary folder are removed when the
// next staging folder is made there.
class TStagingFolder {
 public:
  TStagingFolder(std::string_view prefix, std::string_view nearFolder);
  ~TStagingFolder();
  TStagingFolder(const TStagingFolder&) = delete;
  TStagingFolder& operator=(const TStagingFolder&) = delete;
  // Empty when none could be made.
  const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::intptr_t lock_ = native::kNoLock;
};
// Whether a folder's name is one that AllocateStagingFolder gives a hidden staging folder.
bool IsHiddenStagingFolderName(std::string_view prefix, std::string_view name);
// Deletes every file and subfolder of the folder; failures are ignored.
void ClearFolder(std::string_view folder);
// ClearFolder, then removes the folder; whether that removal succeeded.
bool DeleteFolder(std::string_view folder);
// Copies the tree `source` over `target` (see the runs for what a failure stops); true.
bool CopyFolder(std::string_view source, std::string_view target);
// When the bytes of a written file reach the disk.  Now: flushed before the file is renamed into
// place, so it survives a crash on its own.  Later: the caller flushes the whole file system
// with FlushFileSystem before anything relies on the file (one flush for a batch of files, as
// the runs do), or the file is scratch that a crash makes worthless anyway (the staging folder).
enum class TFlush { Now, Later };

// Copies a file over another, atomically: the copy is made beside the target, in its own
// folder, and renamed over it, so a crash or a full disk leaves the target whole, old or new.
// The target keeps its permissions; a target without write permission is refused (EACCES);
// a symbolic link is followed.  Whether it succeeded.
bool CopyFileOver(std::string_view source, std::string_view target, TFlush flush = TFlush::Now);
// Makes `target` a backup of `source`: a second name (hard link) of the source's file when both
// are on one file system, so no byte is copied; the backup keeps the bytes when the source is
// later replaced by a rename (CopyFileOver, MoveReplacementOver, WriteFileAtomic never write a
// file in place).  Otherwise, when the file system refuses links or the source's file has other
// names already, CopyFileOver: a backup has no name but its own.  An existing
// target is replaced atomically; a symbolic link source is followed.
bool BackUpFile(std::string_view source, std::string_view target, TFlush flush);
// Flushes every written byte and name of the file system that holds `path` to the disk.
bool FlushFileSystem(std::string_view path);
// Whether CopyFileOver and WriteFileAtomic may replace the file: it has write permission (or
// is missing) and its folder takes new files.  Lets a run refuse before it replaces anything.
bool CanReplaceFile(std::string_view path);
// The size of a file in bytes; 0 when it has none or cannot be reached.
std::size_t FileSizeOrZero(std::string_view path);
// Deletes a file; whether it succeeded.
bool RemoveFile(std::string_view path);

// Whole-file reads and writes.  ReadWholeFile returns nullopt when the file cannot be read.
std::optional<std::string> ReadWholeFile(std::string_view path);

// What tells one version of a file from another without reading it: the file (device and
// inode: an editor that saves by renaming a new file over the old one makes a new inode), its
// size and its modification time.
struct TFileStamp {
  std::uint64_t Device = 0, Inode = 0, Size = 0;
  std::int64_t ModifiedNs = 0;  // nanoseconds since 1970 UTC
  bool operator==(const TFileStamp&) const = default;
};

// An original as a replace run reads it: its bytes, and what its replacement needs to know.
struct TOriginalFile {
  std::string Bytes;
  std::string Target;  // the file a replacement goes to: the one a symbolic link names, else the path
  native::TFileAttributes Attributes;  // taken over by the replacement (permissions and owner)
  int Refusal = 0;     // why CanReplaceFile refuses the file (an errno value); 0 when it may be replaced
  TFileStamp Stamp;    // the file as it was read
  std::int64_t ReadAtNs = 0;  // when it was read (the system's clock, nanoseconds since 1970 UTC)
};
// Reads an original on any thread.  Asks no FileOperationAllowed: the run asks for "read" itself,
// on its own thread and in list order, before it hands the file to a reader, so that the count
// of file operations does not depend on threads.
std::optional<TOriginalFile> ReadOriginalFile(std::string_view path);
// Whether the file at `path` (an original's Target) is still the original as read: the same
// file, size and modification time, and, when that time lies too close to the read to rule out
// a later write, the same bytes (`hash`: ContentHash of the bytes read).  Asks
// FileOperationAllowed for a "check" (and a "read" when it reads the bytes); CheckFailed leaves
// errno at the cause.
enum class TSinceRead { Unchanged, Changed, CheckFailed };
TSinceRead CheckSinceRead(std::string_view path, const TOriginalFile& original, std::uint64_t hash);
// Writes the replacement of an original into a run's staging folder, with the original's owner
// and permissions, so that MoveReplacementOver is a rename.  Scratch: created or truncated in
// place, without a temporary name and without a flush; a crash can leave it half-written, which
// does no harm, as nothing uses the staged copies of a run that did not finish.  Asks no
// FileOperationAllowed either: the run asks for "create" and "write" when it takes the file back.
bool WriteReplacement(std::string_view path, std::string_view bytes, const TOriginalFile& original);
// Moves a replacement (WriteReplacement) over its original's Target: a rename, or when the two
// lie on different file systems a copy (CopyFileOver, flushed).  The replacement's bytes must
// already be on the disk (FlushFileSystem), and the original must have been found replaceable.
bool MoveReplacementOver(std::string_view replacement, std::string_view target);
// Writes the bytes beside the target, flushes them and renames them over it, so the target is
// either its old content or the new one, never half-written; the same rules as CopyFileOver.
bool WriteFileAtomic(std::string_view path, std::string_view bytes, TFlush flush = TFlush::Now);

// A new hidden temporary file that bytes are appended to, removed when this goes unless Kept.
// After a failure (false, errno) every later call fails too.
class TAppendedTempFile {
 public:
  explicit TAppendedTempFile(std::string path);
  ~TAppendedTempFile();
  TAppendedTempFile(const TAppendedTempFile&) = delete;
  TAppendedTempFile& operator=(const TAppendedTempFile&) = delete;
  bool Append(std::string_view bytes);
  // Fails later calls with the errno of a failure outside Append; false.
  bool Fail();
  int Error() const { return FError; }  // 0, or the errno of the failure
  const std::string& Path() const { return FPath; }
  native::TNativeFile& File() { return FFile; }
  void Keep() { FPath.clear(); }  // it has another name now

 private:
  std::string FPath;
  native::TNativeFile FFile;
  int FError = 0;
};

// A file written in pieces under WriteFileAtomic's rules: the pieces go to a temporary file
// beside `path`, which Commit flushes (TFlush::Now) and renames over it; without a Commit it is
// removed.
class TAtomicFileWriter {
 public:
  explicit TAtomicFileWriter(std::string_view path);
  bool Append(std::string_view bytes);
  // What is appended so far starts on its way to the disk (TNativeFile::StartWriteBack).
  void StartWriteBack();
  const std::string& Target() const { return FDest; }
  bool Commit(TFlush flush);

 private:
  std::string FDest;
  native::TFileAttributes FAttributes;
  std::optional<TAppendedTempFile> FTemp;  // none when the target may not be replaced
  int FRefusal = 0;                        // why it may not
};

// Scratch bytes kept in a temporary file beside `nearPath` (hidden, its name marked as
// temporary, so that one a killed run left is RemoveLeftovers' to take): appended as they come
// and read back once complete, for what is too large to hold in memory until then.  Removed
// when this goes.
class TScratchFile {
 public:
  explicit TScratchFile(std::string_view nearPath);
  bool Append(std::string_view bytes);
  // Opens it for the next ReadBack, so that the file operation is the caller's and the reading
  // may happen on another thread; a failure is that ReadBack's.
  void OpenForReadBack();
  // Hands its bytes from the start to Out, a piece at a time; false when reading or Out fails.
  bool ReadBack(const std::function<bool(std::string_view)>& Out) const;
  int Error() const { return FFile.Error(); }

 private:
  TAppendedTempFile FFile;
  std::uint64_t FSize = 0;
  bool OpenReader() const;
  mutable native::TNativeFile FReader;  // opened ahead for ReadBack
  int FReaderError = 0;                 // of that opening
};

// The same inside a folder opened by TContainedFolder, never through a link.  Reads the regular
// file `name` of `folder` with its status; false with errno ELOOP for a symbolic link,
// kNotARegularFile for a FIFO, device or socket.  `path` names it for the fault-injection hook.
bool ReadRegularFileAt(std::intptr_t folder, std::string_view name, std::string_view path, std::string& bytes,
                       native::TFileStatus& status);
// Replacing many files below a folder with one flush for all, as the runs do: each file's new
// bytes are staged beside it under a hidden temporary name (their writing out started), the
// file system is flushed once (FlushFileSystem), and each staged file is renamed over its file;
// at every moment a file is whole, old or new.  StageFileAt gives the staged file the
// attributes and returns its name in `folder` (empty on failure); the caller renames it
// (native::RenameOverAt, having asked FileOperationAllowed); DiscardStagedFileAt removes one
// not needed.
std::string StageFileAt(std::intptr_t folder, std::string_view name, std::string_view path, std::string_view bytes,
                        const native::TFileAttributes& attributes);
void DiscardStagedFileAt(std::intptr_t folder, const std::string& staged);

}  // namespace vex

#include "support/file_utils.h"

#include "support/content_hash.h"
#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/folder_walk.h"

#include "support/native_files.h"
#include "support/path_utils.h"
#include "support/platform.h"
#include "support/scope_guard.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <system_error>

namespace fs = std::filesystem;

namespace vex {

using native::TFileStatus;
using native::TNativeFile;
using native::TOpenMode;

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

// A hidden name beside `path` for the bytes that will replace it: in the target's own folder,
// so that the final rename never crosses a file system.
fs::path SiblingTempName(const fs::path& path) {
  return path.parent_path() / Utf8Path(TempFileNameFor(path.filename().string()));
}

// Removes the half-made temporary file unless released (a name in `folder`, a path's own with
// kCurrentFolder).
class TTempFileGuard {
 public:
  explicit TTempFileGuard(fs::path path, std::intptr_t folder = native::kCurrentFolder)
      : path_(std::move(path)), folder_(folder) {}
  ~TTempFileGuard() {
    // The failure that left the file is what errno tells, not the clean-up.
    const int saved = errno;
    if (file.IsOpen()) file.Close();
    if (!path_.empty()) native::DeleteFileNameAt(folder_, path_.string());
    errno = saved;
  }
  TTempFileGuard(const TTempFileGuard&) = delete;
  TTempFileGuard& operator=(const TTempFileGuard&) = delete;
  void Release() { path_.clear(); }
  TNativeFile file;

 private:
  fs::path path_;
  std::intptr_t folder_;
};

// A link is followed, so that the file it names is replaced and the link stays a link.
fs::path ReplacementTarget(std::string_view path) {
  fs::path dest = Utf8Path(path);
  std::error_code ec;
  if (fs::is_symlink(dest, ec)) {
    fs::path real = fs::canonical(dest, ec);
    if (!ec) return real;
  }
  return dest;
}

// May a file replace `dest` (CanReplaceFile)?  Sets `attributes` to those the replacement
// gets: those of an existing target, else `newFile`.
bool MayReplace(const fs::path& dest, const native::TFileAttributes& newFile, native::TFileAttributes& attributes) {
  if (!CanReplaceFile(dest.string())) return false;
  TFileStatus old;
  attributes = native::StatusOf(dest.string(), old) ? old.Attributes : newFile;
  return true;
}

TFileStamp StampOf(const TFileStatus& status) { return {status.Device, status.FileId, status.Size, status.ModifiedNs}; }

std::int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Reads the whole open file into `data`: sized by its status, so that it takes one read.  Only a
// regular file: a FIFO's or a device's bytes may never end.
bool ReadOpenFile(TNativeFile& file, TFileStatus& status, std::string& data) {
  if (!file.Status(status)) return false;
  if (!status.Regular) {
    errno = status.Directory ? EISDIR : kNotARegularFile;
    return false;
  }
  // One byte more than the size: the read that finds the end needs no second buffer.
  data.resize(status.Size > 0 ? static_cast<std::size_t>(status.Size) + 1 : 65536);
  std::size_t got = 0;
  for (;;) {
    if (got == data.size()) data.resize(data.size() * 2);
    const std::ptrdiff_t n = file.Read(data.data() + got, data.size() - got);
    if (n == 0) break;
    if (n < 0) return false;
    got += static_cast<std::size_t>(n);
  }
  data.resize(got);
  return true;
}

// The path of the file `name` that stands beside `destPath`, for the fault-injection hook.
std::string PathBeside(const std::string& destPath, const std::string& name) {
  return (Utf8Path(destPath).parent_path() / Utf8Path(name).filename()).string();
}

// Writes the bytes to the new file `tmpName` of the folder `folder` (a path's own with
// kCurrentFolder) and gives it the attributes; flushed (TFlush::Now), or its writing out started
// (TFlush::Later).  `destPath` names the file it will replace, for the fault-injection hook.  On
// failure the file is removed again.
bool WriteTempFile(std::intptr_t folder, const std::string& tmpName, const std::string& destPath,
                   std::string_view bytes, const native::TFileAttributes& attributes, TFlush flush) {
  const std::string tmpPath = PathBeside(destPath, tmpName);
  if (!FileOperationAllowed("create", tmpPath)) return false;
  TTempFileGuard tmp(tmpName, folder);
  if (!tmp.file.OpenAt(folder, tmpName, TOpenMode::CreateNew)) return false;
  if (!FileOperationAllowed("write", tmpPath) || !tmp.file.WriteAll(bytes)) return false;
  if (!(flush == TFlush::Now ? tmp.file.Flush() : tmp.file.FlushLater())) return false;
  if (!tmp.file.TakeOverAttributes(attributes) || !tmp.file.Close()) return false;
  tmp.Release();
  return true;
}

// Renames the temporary file over `destName`; removes it when that fails.
bool RenameTempFile(std::intptr_t folder, const std::string& tmpName, const std::string& destName,
                    const std::string& destPath) {
  TTempFileGuard tmp(tmpName, folder);
  if (!FileOperationAllowed("rename", destPath) || !native::RenameOverAt(folder, tmpName, destName)) return false;
  tmp.Release();
  return true;
}

// WriteTempFile, then RenameTempFile.
bool WriteAndRename(std::intptr_t folder, const std::string& tmpName, const std::string& destName,
                    const std::string& destPath, std::string_view bytes, const native::TFileAttributes& attributes,
                    TFlush flush) {
  return WriteTempFile(folder, tmpName, destPath, bytes, attributes, flush) &&
         RenameTempFile(folder, tmpName, destName, destPath);
}

// Writes the bytes to a sibling temporary file, flushes them to the disk (TFlush::Now) and
// renames the file over `dest`: the target is at every moment either its old content or the
// new one.  An existing target keeps its attributes; one that forbids writing is refused.
bool ReplaceFileContents(const fs::path& dest, std::string_view bytes, const native::TFileAttributes& newFile,
                         TFlush flush) {
  native::TFileAttributes attributes;
  if (!MayReplace(dest, newFile, attributes)) return false;
  return WriteAndRename(native::kCurrentFolder, SiblingTempName(dest).string(), dest.string(), dest.string(), bytes,
                        attributes, flush);
}

}  // namespace

bool ForceFolders(std::string_view path) {
  if (path.empty()) return false;
  if (!FileOperationAllowed("mkdir", path)) return false;
  std::error_code ec;
  fs::create_directories(Utf8Path(path), ec);
  if (ec) return Fail(ec);
  if (!fs::is_directory(Utf8Path(path), ec)) return Fail(ec ? ec : std::make_error_code(std::errc::not_a_directory));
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
    fs::path candidate = parent / Utf8Path(name + hex);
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

namespace {

// The lock file a run keeps locked in its staging folder.
std::string OwnerFileOf(const fs::path& stagingFolder) { return (stagingFolder / ".vexmigrate.owner").string(); }

// Removes the staging folders in the temporary folder whose run is gone: their owner file is
// there, unlocked, and older than a run takes between making the file and locking it.
void RemoveOrphanedStagingFolders(const fs::path& tmp, std::string_view prefix) {
  const std::string start = TempFolderName(prefix);
  const std::int64_t settled = NowNs() - 10'000'000'000;
  std::error_code ec;
  for (fs::directory_iterator it(tmp, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.starts_with(start) || name.find_first_not_of("0123456789ABCDEF", start.size()) != std::string::npos)
      continue;
    const std::string owner = OwnerFileOf(it->path());
    TFileStatus status;
    if (native::StatusOf(owner, status) && status.ModifiedNs < settled && !native::LockFileHeld(owner))
      DeleteFolder(it->path().string());
  }
}

}  // namespace

std::string AllocateStagingFolder(std::string_view prefix, std::string_view nearFolder) {
  std::error_code ec;
  const fs::path tmp = fs::temp_directory_path(ec);
  if (ec || tmp.empty()) return {};
  if (native::OnOtherVolumes(tmp.string(), nearFolder))
    return AllocateNumberedFolder(Utf8Path(nearFolder), HiddenName(TempFolderName(prefix)), 1);
  RemoveOrphanedStagingFolders(tmp, prefix);
  return AllocateTempFolder(prefix, 1);
}

TStagingFolder::TStagingFolder(std::string_view prefix, std::string_view nearFolder)
    : path_(AllocateStagingFolder(prefix, nearFolder)) {
  // Without its lock the folder is still a staging folder; only a later run cannot remove it
  // should this one be killed.
  if (!path_.empty() && native::LockFile(OwnerFileOf(path_), lock_) != native::TLockResult::Taken)
    lock_ = native::kNoLock;
}

TStagingFolder::~TStagingFolder() {
  if (path_.empty()) return;
  DeleteFolder(path_);
  native::ReleaseLockFile(lock_, OwnerFileOf(path_));
  // On Windows the folder could not go while its owner file was open: it goes now, empty.
  std::error_code ec;
  fs::remove(Utf8Path(path_), ec);
}

std::string TempFileNameFor(std::string_view name) {
  static std::atomic<unsigned> serial{0};
  return HiddenName(name) + std::string(kTempFileMark) + std::to_string(CurrentProcessId()) + "_" +
         std::to_string(++serial);
}

bool IsTempFileName(std::string_view name) {
  const std::size_t mark = name.rfind(kTempFileMark);
  if (!name.starts_with('.') || mark == std::string_view::npos || mark < 2) return false;
  const std::string_view serial = name.substr(mark + kTempFileMark.size());
  const std::size_t underscore = serial.find('_');
  return underscore != std::string_view::npos && underscore > 0 && underscore + 1 < serial.size() &&
         serial.find_first_not_of("0123456789_") == std::string_view::npos;
}

bool IsHiddenStagingFolderName(std::string_view prefix, std::string_view name) {
  const std::string start = HiddenName(TempFolderName(prefix));
  return name.size() > start.size() && name.starts_with(start) &&
         name.find_first_not_of("0123456789ABCDEF", start.size()) == std::string_view::npos;
}

void RemoveLeftovers(std::string_view folder, std::string_view stagingPrefix) {
  VisitFolderTree(std::string(folder),
                  [stagingPrefix](const std::string& path, std::string_view name, native::TEntryKind kind) {
                    if (!name.starts_with('.')) return true;
                    if (kind == native::TEntryKind::Folder && IsHiddenStagingFolderName(stagingPrefix, name)) {
                      DeleteFolder(path);
                      return false;
                    }
                    if (kind == native::TEntryKind::Regular && IsTempFileName(name)) RemoveFile(path);
                    return true;
                  });
}

void RemoveLeftoverTempFilesOf(std::string_view path) {
  const fs::path file = Utf8Path(path);
  const std::string start = HiddenName(file.filename().string()) + std::string(kTempFileMark);
  std::error_code ec;
  for (fs::directory_iterator it(file.parent_path(), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    std::error_code ignored;
    if (name.starts_with(start) && IsTempFileName(name) && it->symlink_status(ignored).type() == fs::file_type::regular)
      RemoveFile(it->path().string());
  }
}

void ClearFolder(std::string_view folder) {
  if (!FileOperationAllowed("remove", folder)) return;
  std::error_code ec;
  for (fs::directory_iterator it(Utf8Path(folder), ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code ignored;
    fs::remove_all(it->path(), ignored);
  }
}

bool DeleteFolder(std::string_view folder) {
  if (folder.empty()) return false;
  ClearFolder(folder);
  if (!FileOperationAllowed("remove", folder)) return false;
  std::error_code ec;
  return fs::remove(Utf8Path(folder), ec) && !ec;
}

bool CopyFolder(std::string_view source, std::string_view target) {
  std::error_code ec;
  for (fs::directory_iterator it(Utf8Path(source), ec), end; !ec && it != end; it.increment(ec)) {
    fs::path dest = Utf8Path(target) / it->path().filename();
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
  // A new target gets the source's permissions, not its owner.
  native::TFileAttributes attributes = native::NewFileAttributes();
  if (TFileStatus src; native::StatusOf(source, src)) attributes.Mode = src.Attributes.Mode;
  return ReplaceFileContents(ReplacementTarget(target), *bytes, attributes, flush);
}

bool BackUpFile(std::string_view source, std::string_view target, TFlush flush) {
  // Most backups go to a free name: the link made right there is the whole backup.
  if (!FileOperationAllowed("create", target)) return false;
  // Unless the file has other names (a tree copied with "cp -al"): they would still share the
  // backup's bytes once the original is replaced, so an edit through one changes the backup, and a
  // restore cannot tell such a backup from one linked to a file it must not read.
  if (native::TEntry entry;
      native::LookAt(native::kCurrentFolder, ReplacementTarget(source).string(), entry) && entry.Links > 1)
    return CopyFileOver(source, target, flush);
  if (native::HardLink(source, target)) return true;
  if (errno != EEXIST) return native::LinkRefused(errno) && CopyFileOver(source, target, flush);
  // An older backup is there: replaced by a rename, so that it is whole until the new one is.
  const fs::path dest = ReplacementTarget(target);
  // Unless it is the source's own file already (an original put back from its backup keeps that
  // second name): a rename of one name of a file over another does nothing and would leave the
  // temporary name behind.
  TFileStatus from, to;
  if (native::StatusOf(source, from) && native::StatusOf(dest.string(), to) && from.Device == to.Device &&
      from.FileId == to.FileId)
    return true;
  if (!CanReplaceFile(dest.string())) return false;
  const fs::path tmpPath = SiblingTempName(dest);
  if (!FileOperationAllowed("create", tmpPath.string())) return false;
  if (!native::HardLink(source, tmpPath.string()))
    return native::LinkRefused(errno) && CopyFileOver(source, target, flush);
  TTempFileGuard tmp(tmpPath);
  if (!FileOperationAllowed("rename", dest.string()) || !native::RenameOver(tmpPath.string(), dest.string()))
    return false;
  tmp.Release();
  return true;
}

bool FlushFileSystem(std::string_view path) {
  if (!FileOperationAllowed("flush", path)) return false;
  return native::FlushVolume(path);
}

bool CanReplaceFile(std::string_view path) {
  const fs::path dest = ReplacementTarget(path);
  TFileStatus st;
  const bool exists = native::StatusOf(dest.string(), st);
  if (!exists && errno != ENOENT) return false;
  if (const int refusal = native::ReplaceRefusal(dest.string(), exists ? &st : nullptr)) {
    errno = refusal;
    return false;
  }
  return true;
}

std::size_t FileSizeOrZero(std::string_view path) {
  TFileStatus st;
  return native::StatusOf(path, st) ? static_cast<std::size_t>(st.Size) : 0;
}

bool RemoveFile(std::string_view path) {
  if (!FileOperationAllowed("remove", path)) return false;
  return native::DeleteFileName(path);
}

std::optional<std::string> ReadWholeFile(std::string_view path) {
  if (!FileOperationAllowed("read", path)) return std::nullopt;
  TNativeFile file(path, TOpenMode::Read);
  TFileStatus status;
  std::string data;
  if (!file.IsOpen() || !ReadOpenFile(file, status, data)) return std::nullopt;
  return data;
}

std::optional<TOriginalFile> ReadOriginalFile(std::string_view path) {
  TOriginalFile original;
  const std::int64_t readAt = NowNs();
  // A symbolic link is seen by its open failing: the common case costs no extra call.
  TNativeFile file(path, TOpenMode::ReadNoFollow);
  if (!file.IsOpen() && errno == ELOOP) {
    file.Open(path, TOpenMode::Read);
    original.Target = ReplacementTarget(path).string();
  } else {
    original.Target = path;
  }
  TFileStatus status;
  if (!file.IsOpen() || !ReadOpenFile(file, status, original.Bytes)) return std::nullopt;
  original.Attributes = status.Attributes;
  original.Refusal = native::ReplaceRefusal(original.Target, &status);
  original.Stamp = StampOf(status);
  original.ReadAtNs = readAt;
  return original;
}

TSinceRead CheckSinceRead(std::string_view path, const TOriginalFile& original, std::uint64_t hash) {
  if (!FileOperationAllowed("check", path)) return TSinceRead::CheckFailed;
  TFileStatus status;
  if (!native::StatusOf(path, status)) return errno == ENOENT ? TSinceRead::Changed : TSinceRead::CheckFailed;
  if (StampOf(status) != original.Stamp) return TSinceRead::Changed;
  // A write moves a file's time on by at least one tick of the file system's clock, so a time
  // more than a tick older than the read proves that nothing wrote the file since.  A tick is a
  // few milliseconds where times carry nanoseconds, up to two seconds (FAT) where they are
  // whole seconds; a time in the future (another machine's clock) proves nothing either.
  const std::int64_t modified = original.Stamp.ModifiedNs;
  const std::int64_t tick = modified % 1'000'000'000 == 0 ? 2'000'000'000 : 50'000'000;
  if (modified + tick < original.ReadAtNs) return TSinceRead::Unchanged;
  // This read is part of the check above, not an operation of its own: whether it happens
  // depends on the clock, and the run's count of operations must not (fault injection).
  const std::optional<TOriginalFile> now = ReadOriginalFile(path);
  if (!now) return TSinceRead::CheckFailed;
  return ContentHash(now->Bytes) == hash ? TSinceRead::Unchanged : TSinceRead::Changed;
}

bool WriteReplacement(std::string_view path, std::string_view bytes, const TOriginalFile& original) {
  TNativeFile file(path, TOpenMode::CreateOrTruncate);
  if (!file.IsOpen()) return false;
  if (!file.WriteAll(bytes) || !file.TakeOverAttributes(original.Attributes)) return false;
  // Starts writing it out now, while the run converts on: the flush before the first original
  // is replaced then finds little left to write.
  return file.FlushLater() && file.Close();
}

bool MoveReplacementOver(std::string_view replacement, std::string_view target) {
  if (!FileOperationAllowed("rename", target)) return false;
  if (native::RenameOver(replacement, target)) return true;
  return errno == EXDEV && CopyFileOver(replacement, target, TFlush::Now);
}

bool WriteFileAtomic(std::string_view path, std::string_view bytes, TFlush flush) {
  return ReplaceFileContents(ReplacementTarget(path), bytes, native::NewFileAttributes(), flush);
}

TAppendedTempFile::TAppendedTempFile(std::string path) : FPath(std::move(path)) {
  if (!FileOperationAllowed("create", FPath) || !FFile.Open(FPath, TOpenMode::CreateNew)) {
    FError = errno;
    FPath.clear();  // not ours to remove
    return;
  }
  if (!FileOperationAllowed("write", FPath)) FError = errno;
}

TAppendedTempFile::~TAppendedTempFile() {
  if (FPath.empty()) return;
  const int saved = errno;  // the failure that leaves it is what errno tells, not the clean-up
  if (FFile.IsOpen()) FFile.Close();
  native::DeleteFileNameAt(native::kCurrentFolder, FPath);
  errno = saved;
}

bool TAppendedTempFile::Append(std::string_view bytes) {
  if (FError == 0 && !FFile.WriteAll(bytes)) FError = errno;
  errno = FError;
  return FError == 0;
}

bool TAppendedTempFile::Fail() {
  if (FError == 0) FError = errno ? errno : EIO;
  errno = FError;
  return false;
}

TAtomicFileWriter::TAtomicFileWriter(std::string_view path) {
  const fs::path dest = ReplacementTarget(path);
  FDest = dest.string();
  if (MayReplace(dest, native::NewFileAttributes(), FAttributes))
    FTemp.emplace(SiblingTempName(dest).string());
  else
    FRefusal = errno;
}

bool TAtomicFileWriter::Append(std::string_view bytes) {
  if (FTemp) return FTemp->Append(bytes);
  errno = FRefusal;
  return false;
}

void TAtomicFileWriter::StartWriteBack() {
  if (FTemp && FTemp->File().IsOpen()) FTemp->File().StartWriteBack();
}

bool TAtomicFileWriter::Commit(TFlush flush) {
  if (!FTemp || FTemp->Error() != 0) return Append({});
  TNativeFile& file = FTemp->File();
  if (!(flush == TFlush::Now ? file.Flush() : file.FlushLater()) || !file.TakeOverAttributes(FAttributes) ||
      !file.Close() || !FileOperationAllowed("rename", FDest) || !native::RenameOver(FTemp->Path(), FDest))
    return FTemp->Fail();
  FTemp->Keep();
  return true;
}

TScratchFile::TScratchFile(std::string_view nearPath) : FFile(SiblingTempName(Utf8Path(nearPath)).string()) {}

bool TScratchFile::Append(std::string_view bytes) {
  if (!FFile.Append(bytes)) return false;
  FSize += bytes.size();
  return true;
}

bool TScratchFile::OpenReader() const {
  return FileOperationAllowed("read", FFile.Path()) && FReader.Open(FFile.Path(), TOpenMode::Read);
}

void TScratchFile::OpenForReadBack() {
  FReaderError = 0;
  if (FFile.Error() == 0 && !OpenReader()) FReaderError = errno;
}

bool TScratchFile::ReadBack(const std::function<bool(std::string_view)>& Out) const {
  if (FFile.Error() != 0 || FReaderError != 0) {
    errno = FFile.Error() != 0 ? FFile.Error() : FReaderError;
    return false;
  }
  // Read from the start, through the file opened ahead or one opened now; closed after.
  if (!FReader.IsOpen() && !OpenReader()) return false;
  const TScopeExit close([this] {
    const int failure = errno;
    FReader.Close();
    errno = failure;
  });
  std::string piece(std::min<std::uint64_t>(FSize, 1 << 18), '\0');
  for (std::uint64_t left = FSize; left > 0;) {
    const std::ptrdiff_t n = FReader.Read(piece.data(), std::min<std::uint64_t>(left, piece.size()));
    if (n <= 0) {
      if (n == 0) errno = EIO;  // shorter than what was written
      return false;
    }
    if (!Out(std::string_view(piece.data(), static_cast<std::size_t>(n)))) return false;
    left -= static_cast<std::uint64_t>(n);
  }
  return true;
}

bool ReadRegularFileAt(std::intptr_t folder, std::string_view name, std::string_view path, std::string& bytes,
                       native::TFileStatus& status) {
  if (!FileOperationAllowed("read", path)) return false;
  TNativeFile file;
  return file.OpenAt(folder, name, TOpenMode::ReadNoFollow) && ReadOpenFile(file, status, bytes);
}

std::string StageFileAt(std::intptr_t folder, std::string_view name, std::string_view path, std::string_view bytes,
                        const native::TFileAttributes& attributes) {
  std::string staged = TempFileNameFor(name);
  if (!WriteTempFile(folder, staged, std::string(path), bytes, attributes, TFlush::Later)) return {};
  return staged;
}

void DiscardStagedFileAt(std::intptr_t folder, const std::string& staged) { TTempFileGuard discard(staged, folder); }

}  // namespace vex

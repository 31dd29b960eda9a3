// The restore run: copies every backup listed in an undo file back over its file.
//
// An undo file may come from an archive or a colleague, so it is read as untrusted input, the
// way tar and git treat the paths of what they extract:
// - every file it names must lie below the run's root, the folder that holds the backup folder
//   (the undo file's folder), and every backup below that backup folder; a path with a ".."
//   part, or one elsewhere, is refused.  A backup folder of the user's choice elsewhere has the
//   run's folder as root when that folder's log, written by the user running the restore, says
//   that its run wrote this undo file;
// - a moved or copied project restores where its undo file now is: the paths are taken
//   relative to the folders they were written in and resolved below the undo file's;
// - the folders on the way are opened without following links (TContainedFolder), a target or
//   backup that is a link or no regular file is refused, a backup with other names (hard links)
//   too, unless it is the target's own file (nothing to restore then);
// - what is written gets the permission bits of the file it replaces, or of the backup without
//   the set-user-ID, set-group-ID and sticky bits.
// A check pass looks at every entry before anything is written: one refused entry, or one
// missing backup, prevents every copy, and each refused entry is named.  The copies reach the
// disk in one flush per file system at the end.
#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "support/contained_folder.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/folder_lock.h"
#include "support/path_utils.h"
#include "support/scope_guard.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace vex {

namespace {

// One entry of the undo file, resolved.
struct TRestoreEntry {
  std::string Target;     // the file as the undo file names it
  std::string TargetRel;  // below the root
  std::string BackupRel;  // below the backup folder
};

// The folder that holds `path` (no trailing separator; "/" stays "/").
std::string ParentOf(std::string_view path) {
  while (path.size() > 1 && path.back() == kPathDelim) path.remove_suffix(1);
  const std::size_t slash = path.rfind(kPathDelim);
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

// `path` relative to the folder `base`, when it lies below it as written; nullopt otherwise.
std::optional<std::string> Below(std::string_view path, std::string_view base) {
  const std::string prefix = CombinePath(base, "");
  if (!path.starts_with(prefix)) return std::nullopt;
  return std::string(path.substr(prefix.size()));
}

// The folder the backups were written in when the undo file was: the undo file's own folder
// unless the project was moved or copied since.  Then it is the deepest folder common to all
// backups (or one of its parents, one named as the undo file's folder first) below which the
// first backup is found in the undo file's folder.
std::string WrittenBackupFolder(const std::vector<std::string_view>& backups, const std::string& backupFolder) {
  bool allBelow = true;
  for (std::string_view b : backups) allBelow = allBelow && Below(b, backupFolder).has_value();
  if (allBelow || backups.empty()) return backupFolder;
  std::string common = ParentOf(backups.front());
  for (std::string_view b : backups)
    while (!common.empty() && common != "/" && !Below(b, common)) common = ParentOf(common);
  std::vector<std::string> candidates;
  for (std::string c = common; !c.empty() && c != "/"; c = ParentOf(c)) candidates.push_back(c);
  std::stable_partition(candidates.begin(), candidates.end(), [&](const std::string& c) {
    return ExtractFileName(c) == ExtractFileName(backupFolder);
  });
  for (const std::string& c : candidates) {
    struct stat st {};
    if (::lstat(CombinePath(backupFolder, *Below(backups.front(), c)).c_str(), &st) == 0) return c;
  }
  return backupFolder;
}

// What refuses a file found at `name` of the folder `dirFd`, or empty; `st` its status.
std::string FileProblem(int dirFd, const std::string& name, struct stat& st, bool& exists) {
  exists = ::fstatat(dirFd, name.c_str(), &st, AT_SYMLINK_NOFOLLOW) == 0;
  if (!exists) return errno == ENOENT ? std::string{} : "lstat failed (" + ErrorCause(errno) + ")";
  if (S_ISLNK(st.st_mode)) return "a symbolic link";
  if (!S_ISREG(st.st_mode)) return "not a regular file";
  return {};
}

// The folder of the run that wrote the undo file `undoPath` when its backup folder lies outside
// that folder (a backup folder of the user's choice): the deepest folder holding every file the
// undo file names, or one above it, whose log says that its run wrote this undo file.  Only a
// run of this user can have put that line there, so an undo file cannot name a root of its own
// choosing.
// Empty when there is none.
std::string RunFolderByLog(const std::vector<std::string_view>& targets, const std::string& undoPath, int codePage) {
  if (targets.empty()) return {};
  std::string common = ParentOf(targets.front());
  for (std::string_view t : targets)
    while (!common.empty() && common != "/" && !Below(t, common)) common = ParentOf(common);
  const std::string line = res::Format(res::sBackupFile, undoPath) + "\r\n";
  const std::string ansiLine = Encode(line, TTextEncoding{TEncodingKind::Default, codePage});
  for (std::string folder = common; !folder.empty(); folder = ParentOf(folder)) {
    TContainedFolder dir(folder);
    std::string log;
    struct stat st {};
    if (dir.IsOpen() && ReadRegularFileAt(dir.Fd(), res::sLogFileName, CombinePath(folder, res::sLogFileName), log, st) &&
        st.st_uid == ::geteuid() && (log.find(line) != std::string::npos || log.find(ansiLine) != std::string::npos))
      return folder;
    if (folder == "/") break;
  }
  return {};
}

bool SameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

}  // namespace

bool TComponentReplacer::PerformRestore(const std::string& UndoFile) {
  TScopeExit clearUnits([this] { FUnitList.clear(); });
  FRestoredFiles.clear();
  FRestoreProblems.clear();
  // Read as a string list reads a text file: the mark selects the encoding, else the ANSI page.
  FUnitList = SplitLines(ReadTextFile(ReadFileBytes(UndoFile), FReplaceOptions.CodePage, UndoFile).Text);
  if (FUnitList.empty()) return false;

  std::error_code ec;
  const std::string undoPath = std::filesystem::absolute(UndoFile, ec).lexically_normal().string();
  const std::string backupFolder = ParentOf(undoPath);
  auto refuse = [this](std::string_view file, const std::string& cause) {
    FRestoreProblems.push_back(std::string(file) + ": " + cause);
  };

  // Each name restores the backup of its first line (names compared without regard to case);
  // a line without "=" has no name, and no backup.
  std::unordered_map<std::string_view, std::string_view, TTextHash, TSameText> firstBackup;
  std::vector<std::string_view> backups;
  for (const std::string& line : FUnitList) {
    if (line.find('=') == std::string::npos) continue;
    if (firstBackup.try_emplace(TNameValueList::NameOf(line), TNameValueList::ValueOf(line)).second)
      backups.push_back(TNameValueList::ValueOf(line));
  }
  const std::string writtenBackups = WrittenBackupFolder(backups, backupFolder);
  std::string root = ParentOf(backupFolder);
  std::string writtenRoot = ParentOf(writtenBackups);
  std::vector<std::string_view> targets;
  for (const auto& [target, backup] : firstBackup) targets.push_back(target);
  if (!std::all_of(targets.begin(), targets.end(), [&](std::string_view t) { return Below(t, writtenRoot); }))
    if (std::string runFolder = RunFolderByLog(targets, undoPath, FReplaceOptions.CodePage); !runFolder.empty())
      root = writtenRoot = std::move(runFolder);

  // The lock of the root keeps a replace run on the tree (or above or below it) out meanwhile;
  // a dry run writes nothing and takes none.
  std::optional<TFolderLock> lock;
  if (!FReplaceOptions.DryRun && !root.empty()) lock.emplace(root);
  if (lock) lock->ExcludeRunsBelow();

  TContainedFolder tree(root), store(backupFolder);
  if (!tree.IsOpen()) throw EFileError::FromErrno("Cannot open the folder to restore into.", root);
  if (!store.IsOpen()) throw EFileError::FromErrno("Cannot open the backup folder.", backupFolder);

  // Check pass: every entry resolved and looked at before anything is written.
  std::vector<TRestoreEntry> entries;
  bool missingBackup = false;
  for (const std::string& line : FUnitList) {
    if (line.find('=') == std::string::npos) {
      refuse(line, "no \"=\" between the file and its backup");
      continue;
    }
    const std::string_view target = TNameValueList::NameOf(line);
    const std::string_view backup = firstBackup.at(target);
    const std::optional<std::string> rel = Below(target, writtenRoot);
    if (!rel) {
      refuse(target, "lies outside the folder " + root + " that holds the backup folder");
      continue;
    }
    if (const std::string problem = TContainedFolder::PathProblem(*rel); !problem.empty()) {
      refuse(target, "its path has " + problem);
      continue;
    }
    const std::optional<std::string> backupRel = Below(backup, writtenBackups);
    if (!backupRel) {
      refuse(target, "its backup " + std::string(backup) + " lies outside the backup folder " + backupFolder);
      continue;
    }
    if (const std::string problem = TContainedFolder::PathProblem(*backupRel); !problem.empty()) {
      refuse(target, "the path of its backup has " + problem);
      continue;
    }
    std::string problem;
    const int targetDir = tree.FolderOf(*rel, problem);
    if (targetDir < 0) {
      refuse(target, problem);
      continue;
    }
    struct stat targetStatus {}, backupStatus {};
    bool targetExists = false, backupExists = false;
    if (problem = FileProblem(targetDir, ExtractFileName(*rel), targetStatus, targetExists); !problem.empty()) {
      refuse(target, problem);
      continue;
    }
    // As the replace run does: no write permission for anyone reads as read-only, for a
    // privileged user too.
    int denied = 0;
    if (targetExists && (targetStatus.st_mode & 0222) == 0)
      denied = EACCES;
    else if (::faccessat(targetDir, ".", W_OK | X_OK, 0) != 0 ||
             (targetExists && ::faccessat(targetDir, ExtractFileName(*rel).c_str(), W_OK, 0) != 0))
      denied = errno;
    if (denied != 0) {
      refuse(target, "cannot be written (" + ErrorCause(denied) + ")");
      continue;
    }
    const int backupDir = store.FolderOf(*backupRel, problem);
    if (backupDir < 0) {
      refuse(target, "its backup " + CombinePath(backupFolder, *backupRel) + ": " + problem);
      continue;
    }
    problem = FileProblem(backupDir, ExtractFileName(*backupRel), backupStatus, backupExists);
    if (problem.empty() && !backupExists) {
      problem = "missing";
      missingBackup = true;
    }
    if (problem.empty() && backupStatus.st_nlink > 1 && !(targetExists && SameFile(targetStatus, backupStatus)))
      problem = "it has other names (hard links)";
    if (!problem.empty()) {
      refuse(target, "its backup " + CombinePath(backupFolder, *backupRel) + " is " + problem);
      continue;
    }
    entries.push_back({std::string(target), *rel, *backupRel});
  }
  if (!FRestoreProblems.empty() || missingBackup) return false;

  // Copy pass: the first failed copy stops it, leaving the files before restored.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  std::map<dev_t, std::string> fileSystems;  // a folder written on each, for the final flush
  for (const TRestoreEntry& entry : entries) {
    std::string problem;
    const int targetDir = tree.FolderOf(entry.TargetRel, problem);
    const int backupDir = targetDir < 0 ? -1 : store.FolderOf(entry.BackupRel, problem);
    if (backupDir < 0) {
      refuse(entry.Target, problem);
      return false;
    }
    const std::string name = ExtractFileName(entry.TargetRel);
    const std::string backupPath = CombinePath(backupFolder, entry.BackupRel);
    struct stat targetStatus {}, backupStatus {};
    bool targetExists = false;
    if (problem = FileProblem(targetDir, name, targetStatus, targetExists); !problem.empty()) {
      refuse(entry.Target, problem);
      return false;
    }
    const std::string path = CombinePath(root, entry.TargetRel);
    FRestoredFiles.push_back(path);
    if (FReplaceOptions.DryRun) continue;
    std::string bytes;
    if (!ReadRegularFileAt(backupDir, ExtractFileName(entry.BackupRel), backupPath, bytes, backupStatus)) {
      refuse(entry.Target, "reading its backup " + backupPath + " failed (" + ErrorCause(errno) + ")");
      return false;
    }
    // A target that is the backup's own file (a run stopped before replacing it) holds it already.
    if (targetExists && SameFile(targetStatus, backupStatus)) continue;
    const mode_t mode = targetExists ? targetStatus.st_mode & 0777 : backupStatus.st_mode & 0777 & ~mask;
    if (!ReplaceFileAt(targetDir, name, path, bytes, mode, targetExists ? &targetStatus : nullptr,
                       TFlush::Later)) {
      refuse(entry.Target, "writing it failed (" + ErrorCause(errno) + ")");
      return false;
    }
    struct stat folderStatus {};
    if (::fstat(targetDir, &folderStatus) == 0) fileSystems.try_emplace(folderStatus.st_dev, ExtractFilePath(path));
  }
  for (const auto& [device, folder] : fileSystems)
    if (!FlushFileSystem(folder)) {
      refuse(folder, "flushing the restored files to the disk failed (" + ErrorCause(errno) + ")");
      return false;
    }
  return true;
}

}  // namespace vex

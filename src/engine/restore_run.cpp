// The restore run: copies every backup listed in an undo file back over its file.
//
// An undo file may come from an archive or a colleague, so it is read as untrusted input, the
// way tar and git treat the paths of what they extract:
// - every file it names must lie below the run's root, the folder that holds the backup folder
//   (the undo file's folder), and every backup below that backup folder; a path with a ".."
//   part, or one elsewhere, is refused.  A backup folder of the user's choice elsewhere has the
//   run's folder as root when that folder's log, written by the user running the restore, says
//   that its run wrote this undo file, or, once a later run of that folder wrote a log of its
//   own, when the journal beside the undo file names that folder as the run's and the folder
//   holds a log of this user (then every entry must be one the journal lists, and a file that is
//   there);
// - a moved or copied project restores where its undo file now is: the paths are taken
//   relative to the folders they were written in and resolved below the undo file's; so does
//   one carried between Linux and Windows, its paths read with this system's separator;
// - the folders on the way are opened without following links (TContainedFolder), a target or
//   backup that is a link or no regular file is refused, a backup with other names (hard links)
//   too, unless it is the target's own file (nothing to restore then) or holds the original's
//   bytes as the run journal recorded them (the run's own backup given a name elsewhere, as by a
//   copy of the tree made with "cp -al"): the bytes copied are those the journal vouches for;
// - what is written gets the permission bits of the file it replaces, or of the backup without
//   the set-user-ID, set-group-ID and sticky bits.
// - a file whose bytes are neither the converted ones the run journal recorded nor the original
//   ones was edited since: it is refused, unless Force, which saves it as "<name>.~edited" first.
// A check pass looks at every entry before anything is written: one refused entry, or one
// missing backup, prevents every copy, and each refused entry is named.  The copies reach the
// disk in one flush per file system at the end.  The journal beside the undo file says whether
// there is anything to put back, and is marked restored at the end.
#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "engine/run_journal.h"
#include "support/contained_folder.h"
#include "support/content_hash.h"
#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/file_utils.h"
#include "support/folder_lock.h"
#include "support/path_utils.h"
#include "support/scope_guard.h"
#include "support/string_utils.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

namespace vex {

namespace {

// One entry of the undo file, resolved.
struct TRestoreEntry {
  std::string Target;     // the file as the undo file names it
  std::string TargetRel;  // below the root
  std::string BackupRel;  // below the backup folder
  bool Edited = false;    // edited since the run: saved as "<name>.~edited" first (Force)
  // A backup with other names: the hash of the original's bytes the journal recorded, which
  // the bytes copied must have.
  std::optional<std::uint64_t> VouchedHash;
};

// What an edited file is saved as, after its own name, before a forced restore replaces it.
constexpr std::string_view kEditedSuffix = ".~edited";

using native::TEntry;
using native::TEntryKind;

// The folder that holds `path` (no trailing separator; "/" stays "/").
std::string ParentOf(std::string_view path) {
  while (path.size() > 1 && path.back() == kPathDelim) path.remove_suffix(1);
  const std::size_t slash = path.rfind(kPathDelim);
  if (slash == std::string_view::npos) return {};
  return std::string(path.substr(0, slash == 0 ? 1 : slash));
}

// Whether `path` is an absolute path as the other system writes it: a tree carried between
// Linux and Windows (Wine, WSL) brings undo files and journals written there.
bool WrittenByTheOtherSystem(std::string_view path) {
  if constexpr (kPathDelim == '/') {
    const bool drive =
        path.size() > 2 && ((path[0] | 0x20) >= 'a' && (path[0] | 0x20) <= 'z') && path[1] == ':' && path[2] == '\\';
    return drive || path.starts_with("\\\\");
  } else {
    return path.starts_with('/');
  }
}

// `text` with the other system's separator turned into this one's ("Z:\tmp\app" reads as
// "Z:/tmp/app" on Linux, "/tmp/app" as "\tmp\app" on Windows): the paths are then taken relative
// to the folders they were written in, as those of a moved project are.
void ToThisSystemsSeparators(std::string& text) {
  std::replace(text.begin(), text.end(), kPathDelim == '/' ? '\\' : '/', kPathDelim);
}

// The top folder, above which ParentOf goes no further.
bool IsRoot(std::string_view path) { return path.size() == 1 && path.front() == kPathDelim; }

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
    while (!common.empty() && !IsRoot(common) && !Below(b, common)) common = ParentOf(common);
  std::vector<std::string> candidates;
  for (std::string c = common; !c.empty() && !IsRoot(c); c = ParentOf(c)) candidates.push_back(c);
  std::stable_partition(candidates.begin(), candidates.end(),
                        [&](const std::string& c) { return ExtractFileName(c) == ExtractFileName(backupFolder); });
  for (const std::string& c : candidates) {
    TEntry entry;
    if (native::LookAt(native::kCurrentFolder, CombinePath(backupFolder, *Below(backups.front(), c)), entry) &&
        entry.Kind != TEntryKind::Missing)
      return c;
  }
  return backupFolder;
}

// What refuses the entry `name` of an open folder as a file to read or replace, or empty.
std::string FileProblem(std::intptr_t folder, std::string_view name, TEntry& entry) {
  if (!native::LookAt(folder, name, entry)) return WithCause("lstat failed", errno);
  if (entry.Kind == TEntryKind::Link) return "a symbolic link";
  if (entry.Kind != TEntryKind::Regular && entry.Kind != TEntryKind::Missing) return "not a regular file";
  return {};
}

// The log in `folder` when a run of this user wrote it (the file is this user's); nullopt
// otherwise.
std::optional<std::string> OwnLogIn(const std::string& folder) {
  TContainedFolder dir(folder);
  std::string log;
  native::TFileStatus status;
  if (dir.IsOpen() &&
      ReadRegularFileAt(dir.Handle(), res::sLogFileName, CombinePath(folder, res::sLogFileName), log, status) &&
      native::OwnedByCurrentUser(status))
    return log;
  return std::nullopt;
}

// The folder of the run that wrote the undo file `undoPath` when its backup folder lies outside
// that folder (a backup folder of the user's choice): the deepest folder holding every file the
// undo file names, or one above it, whose log says that its run wrote this undo file.  Only a
// run of this user can have put that line there, so an undo file cannot name a root of its own
// choosing.
// Empty when there is none.
// Whether the log names the undo file as its run's or an earlier run's, in UTF-8 or in the ANSI
// code page.
bool LogNamesUndoFile(const std::optional<std::string>& log, const std::string& undoPath, int codePage) {
  if (!log) return false;
  for (std::string_view format : {res::sBackupFile, res::sEarlierBackupFile}) {
    const std::string line = res::Format(format, undoPath) + "\r\n";
    if (log->find(line) != std::string::npos ||
        log->find(Encode(line, TTextEncoding{TEncodingKind::Default, codePage})) != std::string::npos)
      return true;
  }
  return false;
}

std::string RunFolderByLog(const std::vector<std::string_view>& targets, const std::string& undoPath, int codePage) {
  if (targets.empty()) return {};
  std::string common = ParentOf(targets.front());
  for (std::string_view t : targets)
    while (!common.empty() && !IsRoot(common) && !Below(t, common)) common = ParentOf(common);
  for (std::string folder = common; !folder.empty(); folder = ParentOf(folder)) {
    if (LogNamesUndoFile(OwnLogIn(folder), undoPath, codePage)) return folder;
    if (folder == "/") break;
  }
  return {};
}

// The run's root as its journal recorded it (Written) and where that folder is now (Now).
struct TRunRoot {
  std::string Now, Written;
};

// The root of the run that wrote the undo file, by its journal, when no log names the undo file
// any more: a later run of the same tree (converting it kind by kind) wrote a log of its own.
// The root is the one recorded, or, for a backup folder that lay inside it, the folder that now
// holds the backup folder as the root held it then (the tree was moved since).  Accepted only
// when every file the undo file names lies below the recorded root and the root holds a log of
// this user's runs that names the undo file (where it is, or where it was), as its run's or an
// earlier run's: the journal comes with the undo file, but only a run of this user can have
// written that log.
std::optional<TRunRoot> RunRootByJournal(const TRunJournal& journal, const std::vector<std::string_view>& targets,
                                         const std::string& writtenBackups, const std::string& backupFolder,
                                         const std::string& undoPath, int codePage) {
  TRunRoot root{journal.Root, journal.Root};
  if (root.Written.empty() ||
      !std::all_of(targets.begin(), targets.end(), [&](std::string_view t) { return Below(t, root.Written); }))
    return std::nullopt;
  if (const std::optional<std::string> rel = Below(writtenBackups, root.Written)) {
    const std::string tail = std::string(1, kPathDelim) + *rel;
    if (!backupFolder.ends_with(tail)) return std::nullopt;
    root.Now = backupFolder.substr(0, backupFolder.size() - tail.size());
  }
  // A root the other system wrote names no folder here unless it is mapped as above.
  if (!Utf8Path(root.Now).is_absolute()) return std::nullopt;
  const std::optional<std::string> log = OwnLogIn(root.Now);
  if (!LogNamesUndoFile(log, undoPath, codePage) &&
      !LogNamesUndoFile(log, CombinePath(writtenBackups, journal.UndoFileName), codePage))
    return std::nullopt;
  return root;
}

// The run whose log is in the root, when it is a later run than the one restored: its undo file
// and journal tell the files it converted since, which a restore of the earlier run would take
// from it.
struct TLaterRun {
  std::string UndoFile;
  TRunJournal Journal;
};

// The later run the log in `root` names, when its undo file is not `undoPath` and its journal
// says it was not restored; nullopt otherwise.
std::optional<TLaterRun> LaterRunOf(const std::string& root, const std::string& undoPath, int codePage) {
  const std::optional<std::string> log = OwnLogIn(root);
  if (!log) return std::nullopt;
  const std::string prefix = res::Format(res::sBackupFile, "");
  for (std::string& line : SplitLines(ReadTextFile(*log, codePage).Text)) {
    if (!line.starts_with(prefix) || line == prefix + undoPath) continue;
    std::string undo = line.substr(prefix.size());
    try {
      std::optional<TRunJournal> journal = ReadJournal(JournalPath(ExtractFilePath(undo)));
      if (journal && journal->UndoFileName == ExtractFileName(undo) && journal->State != TRunState::Restored)
        return TLaterRun{std::move(undo), std::move(*journal)};
    } catch (const EFileError&) {
    }
    return std::nullopt;
  }
  return std::nullopt;
}

// A restored file's copy staged beside it.
struct TStaged {
  const TRestoreEntry* Entry;
  std::string Copy, Edited;  // the staged names in the file's folder (Edited: with Force)
};

// Renames the first `count` staged copies over their files (and the saved edits beside them),
// the folders shared out among threads; each folder's files stay with one thread, which opens
// its folders on its own.  The errno of each rename that failed, 0 for the others.
std::vector<int> RenameStaged(const std::string& root, const std::vector<TStaged>& staged, std::size_t count) {
  std::vector<int> errors(count, 0);
  std::vector<std::size_t> folderStarts;  // where each folder's run of files begins
  for (std::size_t k = 0; k < count; ++k)
    if (k == 0 || ExtractFilePath(staged[k].Entry->TargetRel) != ExtractFilePath(staged[k - 1].Entry->TargetRel))
      folderStarts.push_back(k);
  folderStarts.push_back(count);
  const std::size_t threads =
      std::min<std::size_t>({8, std::max(1u, std::thread::hardware_concurrency()), folderStarts.size() - 1});
  auto work = [&](std::size_t first) {
    TContainedFolder tree(root);
    for (std::size_t f = first; f + 1 < folderStarts.size(); f += threads)
      for (std::size_t k = folderStarts[f]; k < folderStarts[f + 1]; ++k) {
        const TRestoreEntry& entry = *staged[k].Entry;
        const std::string name = ExtractFileName(entry.TargetRel);
        std::string problem;
        const std::intptr_t folder = tree.FolderOf(entry.TargetRel, problem);
        const bool done = folder != native::kNoFolder &&
                          (staged[k].Edited.empty() ||
                           native::RenameOverAt(folder, staged[k].Edited, name + std::string(kEditedSuffix))) &&
                          native::RenameOverAt(folder, staged[k].Copy, name);
        if (!done) errors[k] = errno ? errno : EIO;
      }
  };
  std::vector<std::thread> workers;
  for (std::size_t t = 1; t < threads; ++t) workers.emplace_back(work, t);
  work(0);
  for (std::thread& worker : workers) worker.join();
  return errors;
}

bool SameFile(const native::TFileStatus& a, const native::TFileStatus& b) {
  return a.Device == b.Device && a.FileId == b.FileId;
}

}  // namespace

bool TComponentReplacer::PerformRestore(const std::string& UndoFile) {
  TScopeExit clearUnits([this] { FUnitList.clear(); });
  FRestoredFiles.clear();
  FRestoreProblems.clear();
  const std::string journalFile = JournalPath(ExtractFilePath(UndoFile));
  std::optional<TRunJournal> journal = ReadJournal(journalFile);
  if (journal && journal->UndoFileName != ExtractFileName(UndoFile)) journal.reset();  // another run's
  if (journal && WrittenByTheOtherSystem(journal->Root)) {
    ToThisSystemsSeparators(journal->Root);
    for (TJournalFile& file : journal->Files) {
      ToThisSystemsSeparators(file.Path);
      ToThisSystemsSeparators(file.Backup);
    }
  }
  // A run that replaced no original, or whose originals are back already, leaves nothing to put
  // back; copying its backups now would overwrite what was saved since.
  if (journal && (journal->State == TRunState::Started || journal->State == TRunState::Restored)) return true;
  // Read as a string list reads a text file: the mark selects the encoding, else the ANSI page.
  FUnitList = SplitLines(
      OnFile(UndoFile, [&] { return ReadTextFile(ReadFileBytes(UndoFile), FReplaceOptions.CodePage); }).Text);
  if (FUnitList.empty()) return true;
  for (std::string& line : FUnitList)
    if (WrittenByTheOtherSystem(line)) ToThisSystemsSeparators(line);

  const std::string undoPath = AbsolutePath(UndoFile);
  const std::string backupFolder = ParentOf(undoPath);
  auto refuse = [this](std::string_view file, const std::string& cause) {
    FRestoreProblems.push_back(std::string(file) + ": " + cause);
  };
  // Every line of an undo file names a file and its backup: a file with a line that does not
  // is another file, named once, whatever its size.
  if (const auto bad = std::find_if(FUnitList.begin(), FUnitList.end(),
                                    [](const std::string& line) { return line.find('=') == std::string::npos; });
      bad != FUnitList.end()) {
    refuse(undoPath, "not an undo file: line " + std::to_string(bad - FUnitList.begin() + 1) +
                         " has no \"=\" between the file and its backup");
    return false;
  }

  // Each name restores the backup of its first line (names compared without regard to case).
  std::unordered_map<std::string_view, std::string_view, TTextHash, TSameText> firstBackup;
  std::vector<std::string_view> backups;
  for (const std::string& line : FUnitList) {
    if (firstBackup.try_emplace(TNameValueList::NameOf(line), TNameValueList::ValueOf(line)).second)
      backups.push_back(TNameValueList::ValueOf(line));
  }
  const std::string writtenBackups = WrittenBackupFolder(backups, backupFolder);
  std::string root = ParentOf(backupFolder);
  std::string writtenRoot = ParentOf(writtenBackups);
  std::vector<std::string_view> targets;
  for (const auto& [target, backup] : firstBackup) targets.push_back(target);
  bool rootByJournal = false;  // then every entry must be one the journal lists
  if (!std::all_of(targets.begin(), targets.end(), [&](std::string_view t) { return Below(t, writtenRoot); })) {
    if (std::string runFolder = RunFolderByLog(targets, undoPath, FReplaceOptions.CodePage); !runFolder.empty()) {
      root = writtenRoot = std::move(runFolder);
    } else if (const std::optional<TRunRoot> runRoot =
                   journal ? RunRootByJournal(*journal, targets, writtenBackups, backupFolder, undoPath,
                                              FReplaceOptions.CodePage)
                           : std::nullopt) {
      root = runRoot->Now;
      writtenRoot = runRoot->Written;
      rootByJournal = true;
    }
  }
  // What the journal knows of each backup: the hashes of its original and of the converted file.
  std::unordered_map<std::string_view, const TJournalFile*> journalOf;
  if (journal)
    for (const TJournalFile& file : journal->Files) journalOf.emplace(file.Backup, &file);

  // The lock of the root keeps a replace run on the tree (or above or below it) out meanwhile;
  // a dry run writes nothing and takes none.
  std::optional<TFolderLock> lock;
  if (!FReplaceOptions.DryRun && !root.empty()) lock.emplace(root);
  if (lock) {
    lock->ExcludeRunsBelow();
    RemoveLeftovers(root, res::sTempFolderPrefix);
    if (!Below(backupFolder, root)) RemoveLeftovers(backupFolder, res::sTempFolderPrefix);
  }

  TContainedFolder tree(root), store(backupFolder);
  if (!tree.IsOpen()) throw EFileError::FromErrno("Cannot open the folder to restore into.", root);
  if (!store.IsOpen()) throw EFileError::FromErrno("Cannot open the backup folder.", backupFolder);

  // The files of the backup folder that this undo file names (names compared without regard to case).
  std::unordered_set<std::string, TTextHash, TSameText> runRecord{undoPath, JournalPath(backupFolder)};
  for (std::string_view b : backups)
    if (const std::optional<std::string> rel = Below(b, writtenBackups))
      runRecord.insert(CombinePath(backupFolder, *rel));

  // Check pass: every entry resolved and looked at before anything is written.
  std::vector<TRestoreEntry> entries;
  bool missingBackup = false;
  std::optional<std::string> checkedFolder;  // the folder whose write permission folderRefusal holds
  int folderRefusal = 0;
  bool laterRunRead = false;  // the later run, read when the first edited file asks for it
  std::optional<TLaterRun> laterRun;
  for (const std::string& line : FUnitList) {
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
    // No run writes its own record: an entry that does would overwrite a backup, the only copy of
    // an original, or the undo file or journal.
    if (runRecord.contains(CombinePath(root, *rel))) {
      refuse(target, "is a backup or the record of the run in the backup folder " + backupFolder);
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
    const std::intptr_t targetDir = tree.FolderOf(*rel, problem);
    if (targetDir == native::kNoFolder) {
      refuse(target, problem);
      continue;
    }
    const std::string name = ExtractFileName(*rel);
    TEntry targetEntry, backupEntry;
    if (problem = FileProblem(targetDir, name, targetEntry); !problem.empty()) {
      refuse(target, problem);
      continue;
    }
    const bool targetExists = targetEntry.Kind == TEntryKind::Regular;
    // As the replace run does: no write permission for anyone reads as read-only, for a
    // privileged user too.
    if (std::string folder = ExtractFilePath(*rel); folder != checkedFolder) {
      checkedFolder = std::move(folder);
      folderRefusal = native::WriteRefusalAt(targetDir, {});  // once per folder: the files come by folder
    }
    int denied = folderRefusal;
    if (denied == 0 && targetExists)
      denied = targetEntry.Status.ReadOnly ? EACCES : native::WriteRefusalAt(targetDir, name);
    if (denied != 0) {
      refuse(target, WithCause("cannot be written", denied));
      continue;
    }
    const std::intptr_t backupDir = store.FolderOf(*backupRel, problem);
    if (backupDir == native::kNoFolder && errno != ENOENT) {
      refuse(target, "its backup " + CombinePath(backupFolder, *backupRel) + ": " + problem);
      continue;
    }
    problem = backupDir == native::kNoFolder ? std::string()
                                             : FileProblem(backupDir, ExtractFileName(*backupRel), backupEntry);
    if (problem.empty() && backupEntry.Kind == TEntryKind::Missing) {
      problem = "missing";
      missingBackup = true;
    }
    const auto known = journalOf.find(*backupRel);
    // The journal that names the root comes with the undo file: it may only give back files that
    // are there, whose bytes the check below finds to be what it recorded.
    if (rootByJournal && (known == journalOf.end() || known->second->Path != *rel)) {
      refuse(target, "the run journal that names the folder " + root + " does not list it with its backup");
      continue;
    }
    if (rootByJournal && !targetExists) {
      refuse(target, "missing; a restore into the folder its run journal names puts back only files that are there");
      continue;
    }
    std::optional<std::uint64_t> vouched;
    std::string bytes;
    native::TFileStatus status;
    if (problem.empty() && backupEntry.Links > 1 &&
        !(targetExists && SameFile(targetEntry.Status, backupEntry.Status))) {
      if (known != journalOf.end() &&
          ReadRegularFileAt(backupDir, ExtractFileName(*backupRel), CombinePath(backupFolder, *backupRel), bytes,
                            status) &&
          ContentHash(bytes) == known->second->OriginalHash)
        vouched = known->second->OriginalHash;
      else
        problem = "a file with other names (hard links) whose bytes are not the original's the run journal recorded";
    }
    if (!problem.empty()) {
      refuse(target, "its backup " + CombinePath(backupFolder, *backupRel) + " is " + problem);
      continue;
    }
    // A backup whose bytes are not the original's the journal recorded was damaged or replaced
    // since: copied back, it would take the place of the original for good.
    if (known != journalOf.end() && !vouched) {
      const std::string backupPath = CombinePath(backupFolder, *backupRel);
      if (!ReadRegularFileAt(backupDir, ExtractFileName(*backupRel), backupPath, bytes, status)) {
        refuse(target, WithCause("reading its backup " + backupPath + " failed", errno));
        continue;
      }
      if (ContentHash(bytes) != known->second->OriginalHash) {
        refuse(target,
               "its backup " + backupPath + " is damaged: its bytes are not those of the original the run backed up");
        continue;
      }
    }
    TRestoreEntry& entry = entries.emplace_back(TRestoreEntry{std::string(target), *rel, *backupRel, false, vouched});
    // A file that is neither what the run made of it nor its original was edited since.
    if (!targetExists || known == journalOf.end() || SameFile(targetEntry.Status, backupEntry.Status)) continue;
    if (!ReadRegularFileAt(targetDir, name, CombinePath(root, *rel), bytes, status)) {
      refuse(target, WithCause("reading it failed", errno));
      continue;
    }
    const std::uint64_t hash = ContentHash(bytes);
    if (hash == known->second->ConvertedHash || hash == known->second->OriginalHash) continue;
    if (FReplaceOptions.Force) {
      entry.Edited = true;
      continue;
    }
    if (!std::exchange(laterRunRead, true)) laterRun = LaterRunOf(root, undoPath, FReplaceOptions.CodePage);
    const std::string path = CombinePath(root, *rel);
    const bool convertedLater =
        laterRun && std::any_of(laterRun->Journal.Files.begin(), laterRun->Journal.Files.end(), [&](const auto& f) {
          return f.ConvertedHash == hash && CombinePath(laterRun->Journal.Root, f.Path) == path;
        });
    refuse(target, (convertedLater ? "converted since by the run of " + laterRun->UndoFile + ": restore that first"
                                   : std::string("edited since the conversion")) +
                       "; restore --force saves it as " + name + std::string(kEditedSuffix) + " and restores it");
  }
  if (!FRestoreProblems.empty() || missingBackup) return false;

  // Copy pass, in three steps so that the bytes reach the disk in one flush per file system, as
  // a replace run's do: every backup is staged beside its file, the file systems are flushed,
  // then each staged copy is renamed over its file.  A failure before the renames leaves every
  // file as it was; the first failed rename stops them, leaving the files before it restored.
  std::vector<TStaged> staged;
  std::map<std::uint64_t, std::string> fileSystems;  // a folder written on each, for the flushes
  auto discardStaged = [&] {
    for (const TStaged& s : staged) {
      std::string ignored;
      const std::intptr_t folder = tree.FolderOf(s.Entry->TargetRel, ignored);
      if (folder == native::kNoFolder) continue;
      DiscardStagedFileAt(folder, s.Copy);
      if (!s.Edited.empty()) DiscardStagedFileAt(folder, s.Edited);
    }
  };
  auto flush = [&] {
    for (const auto& [device, folder] : fileSystems)
      if (!FlushFileSystem(folder)) {
        refuse(folder, WithCause("flushing the restored files to the disk failed", errno));
        return false;
      }
    return true;
  };
  const native::TFileAttributes newFile = native::NewFileAttributes();
  for (const TRestoreEntry& entry : entries) {
    std::string problem;
    const std::intptr_t targetDir = tree.FolderOf(entry.TargetRel, problem);
    const std::intptr_t backupDir =
        targetDir == native::kNoFolder ? targetDir : store.FolderOf(entry.BackupRel, problem);
    const std::string name = ExtractFileName(entry.TargetRel);
    const std::string path = CombinePath(root, entry.TargetRel);
    TEntry target;
    if (problem.empty()) problem = FileProblem(targetDir, name, target);
    if (!problem.empty()) {
      refuse(entry.Target, problem);
      discardStaged();
      return false;
    }
    FRestoredFiles.push_back(path);
    if (FReplaceOptions.DryRun) continue;
    std::string bytes;
    native::TFileStatus backup;
    const std::string backupPath = CombinePath(backupFolder, entry.BackupRel);
    if (!ReadRegularFileAt(backupDir, ExtractFileName(entry.BackupRel), backupPath, bytes, backup)) {
      refuse(entry.Target, WithCause("reading its backup " + backupPath + " failed", errno));
      discardStaged();
      return false;
    }
    // Changed through one of its other names since the check pass.
    if (entry.VouchedHash && ContentHash(bytes) != *entry.VouchedHash) {
      refuse(entry.Target, "its backup " + backupPath + " changed since it was checked");
      discardStaged();
      return false;
    }
    const bool targetExists = target.Kind == TEntryKind::Regular;
    // A target that is the backup's own file (a run stopped before replacing it) holds it already.
    if (targetExists && SameFile(target.Status, backup)) continue;
    // Never a set-user-ID, set-group-ID or sticky bit.
    native::TFileAttributes attributes = targetExists ? target.Status.Attributes : newFile;
    attributes.Mode = (targetExists ? attributes.Mode : backup.Attributes.Mode & newFile.Mode) & 0777;
    TStaged& copy = staged.emplace_back(TStaged{&entry, StageFileAt(targetDir, name, path, bytes, attributes), {}});
    if (!copy.Copy.empty() && entry.Edited) {
      std::string edited;
      native::TFileStatus status;
      const std::string savedName = name + std::string(kEditedSuffix);
      if (ReadRegularFileAt(targetDir, name, path, edited, status))
        copy.Edited =
            StageFileAt(targetDir, savedName, CombinePath(ExtractFilePath(path), savedName), edited, attributes);
      if (copy.Edited.empty()) {
        refuse(entry.Target, WithCause("saving its edited bytes failed", errno));
        discardStaged();
        return false;
      }
    }
    if (copy.Copy.empty()) {
      refuse(entry.Target, WithCause("writing it failed", errno));
      staged.pop_back();
      discardStaged();
      return false;
    }
    fileSystems.try_emplace(native::DeviceOf(targetDir), ExtractFilePath(path));
  }
  if (FReplaceOptions.DryRun) return true;
  if (!flush()) {
    discardStaged();
    return false;
  }
  // The renames: asked for in list order on this thread (the fault-injection count), the first
  // refused one stopping the rest; then done on several threads, one folder per thread at a
  // time, as a file system frees the replaced files' blocks far faster in parallel.
  std::size_t allowed = 0;
  for (; allowed < staged.size(); ++allowed) {
    const std::string path = CombinePath(root, staged[allowed].Entry->TargetRel);
    if ((!staged[allowed].Edited.empty() && !FileOperationAllowed("rename", path + std::string(kEditedSuffix))) ||
        !FileOperationAllowed("rename", path))
      break;
  }
  const int refusedRename = errno;  // why the fault-injection hook refused one, if it did
  const std::vector<int> renameErrors = RenameStaged(root, staged, allowed);
  bool renamed = true;
  std::vector<TStaged> left;  // the staged copies no rename took: removed
  for (std::size_t k = 0; k < staged.size(); ++k) {
    if (k < allowed && renameErrors[k] == 0) continue;
    if (renamed) {
      refuse(staged[k].Entry->Target, WithCause("replacing it failed", k < allowed ? renameErrors[k] : refusedRename));
      renamed = false;
    }
    left.push_back(staged[k]);
  }
  staged = std::move(left);
  discardStaged();
  if (!renamed) return false;
  // The new names on the disk before the restore says it is done.
  if (!flush()) return false;
  // The next run may use the backup folder again.  An undo file of an older version gets a
  // journal of its own that says so.
  if (!journal) journal = TRunJournal{TRunState::Restored, {}, ExtractFileName(UndoFile), {}, {}};
  journal->State = TRunState::Restored;
  if (!WriteJournal(journalFile, *journal, TFlush::Now))
    throw EFileError::FromErrno(res::sJournalWriteFailed, journalFile);
  return true;
}

}  // namespace vex

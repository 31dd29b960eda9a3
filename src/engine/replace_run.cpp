// The replace run: collect the files, convert each into a staging folder, back up every
// original that changed, write the undo file, then replace the changed originals one by one
// (each atomically), and log the run.
//
// Where files go:
// - staged copies: in folder mode a file below the folder keeps its relative path under
//   "tree" in the staging folder; every other file (project mode, or a form outside the
//   folder) gets a folder of its own under "files", so two files of the same name never share
//   a staged copy;
// - backups: in folder mode below the backup folder under the file's relative path; in project
//   mode (and for a file outside the folder) directly in the backup folder, where a name that
//   another original of the run already took moves to a numbered subfolder.
#include "engine/replacer.h"

#include "engine/conversion_pool.h"
#include "engine/folder_scan.h"

#include "engine/expert_res.h"
#include "engine/run_journal.h"
#include "forms/form_parser.h"
#include "host/wait_cursor.h"
#include "support/content_hash.h"
#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/file_utils.h"
#include "support/folder_lock.h"
#include "support/path_utils.h"
#include "support/platform.h"
#include "support/scope_guard.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <filesystem>
#include <map>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace vex {

namespace {

// Whether lexical normalisation leaves the path as it is: no "." or ".." part and no empty one
// (but for the root's and a trailing separator).
bool IsPlainPath(std::string_view Path) {
  const auto delim = [](char c) { return kPathDelims.find(c) != std::string_view::npos; };
  if (!Path.empty() && delim(Path.front())) Path.remove_prefix(1);
  if (!Path.empty() && delim(Path.back())) Path.remove_suffix(1);
  if (Path.empty()) return false;
  for (std::size_t start = 0;;) {
    const std::size_t end = std::min(Path.find_first_of(kPathDelims, start), Path.size());
    const std::string_view part = Path.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    if (end == Path.size()) return true;
    start = end + 1;
  }
}

// Why the undo file cannot hold the file's name, or empty: a line break ends its line, an "="
// is where its reader splits the line into the file and its backup.
std::string UndoNameProblem(std::string_view FileName) {
  if (FileName.find_first_of("\r\n") != std::string_view::npos) return "its name holds a line break";
  if (FileName.find('=') != std::string_view::npos) return "its path holds an \"=\"";
  return {};
}

// The undo file's bytes: one "file=backup" line each, in the ANSI code page; UTF-8 with its
// mark when a path has characters the code page cannot hold (the reader tells them apart).
std::string UndoFileBytes(const TNameValueList& Undo, int CodePage) {
  std::string text;
  for (const std::string& line : Undo.Lines) (text += line) += "\r\n";
  const TTextEncoding ansi{TEncodingKind::Default, CodePage};
  std::string bytes = Encode(text, ansi);
  if (Decode(bytes, ansi) == text) return bytes;
  return std::string(ByteOrderMark(TEncodingKind::UTF8)) + text;
}

std::string RestoreCommand(const std::string& UndoFile) {
  return res::Format(res::sRestoreCommand, ShellQuoted(UndoFile));
}

// The path relative to a folder ("sub/Unit2.pas", "../x.pas").  The scan's names are the
// folder's name and plain names below it: their relative path is what follows the folder,
// without the cost of a lexical path comparison for every file.
std::string PathBelow(const std::string& Path, const std::string& Folder) {
  const std::string base = CombinePath(Folder, "");
  if (IsPlainPath(base) && Path.starts_with(base) && IsPlainPath(std::string_view(Path).substr(base.size())))
    return Path.substr(base.size());
  return RelativePath(Path, base);
}

// The undo file of the run the backup folder holds when that run was not restored, else empty:
// its backups are the only copies of its originals, and a run that backs files up there would
// overwrite them.  A run that stopped while it was replacing stops this one at once: its tree is
// part converted, part not, and only its restore puts it right.
std::string UnrestoredRunOf(const std::string& BackupDir) {
  const std::string undo = CombinePath(BackupDir, res::sUndoFileName);
  if (const std::optional<TRunJournal> journal = ReadJournal(JournalPath(BackupDir))) {
    if (journal->State == TRunState::Replacing)
      throw EFileError(res::Format(res::sHalfReplacedRun, RestoreCommand(undo)), undo);
    return journal->State == TRunState::Committed ? undo : std::string();
  }
  // An undo file without a journal is an older version's: whether it was restored is not known,
  // so one that lists files counts as not restored.
  if (!FileExists(undo)) return {};
  const std::optional<std::string> bytes = ReadWholeFile(undo);
  if (!bytes) throw EFileError::FromErrno(res::sCannotReadFile, undo);
  return bytes->find('=') != std::string::npos ? undo : std::string();
}

}  // namespace

// The paths of one run.
class TComponentReplacer::TReplaceRun {
 public:
  TReplaceRun(const TReplaceOptions& Options, const std::string& Root, std::string StagingFolder)
      : JournalFile(JournalPath(Options.BackupDir)),
        FOptions(Options),
        FFolderMode(Options.Dest == sdDirectory),
        FBase(CombinePath(Options.Directory, "")),
        FStaging(std::move(StagingFolder)) {
    Journal.Root = Root;
    Journal.UndoFileName = res::sUndoFileName;
    Journal.Started = JournalTimeNow();
  }

  // The staging copy of entry Index of the unit list.
  std::string StagedFileName(std::size_t Index, const std::string& FileName) const {
    if (const auto rel = InsideRelativePath(FileName)) return CombinePath(CombinePath(FStaging, "tree"), *rel);
    return CombinePath(CombinePath(CombinePath(FStaging, "files"), std::to_string(Index)), ExtractFileName(FileName));
  }

  // Copies the original to its backup file and returns that file's path.  Raises when the
  // copy fails, or when a folder-mode name is taken by another file of the run: no original
  // may be replaced without its own backup.
  std::string BackUp(const std::string& FileName) {
    if (!FJournalStarted) {
      // Before the first backup: the backup folder holds this run's files from here on, and its
      // journal says that no original is replaced yet.
      if (!WriteJournal(JournalFile, Journal, TFlush::Later))
        throw EFileError::FromErrno(res::sJournalWriteFailed, JournalFile);
      FJournalStarted = true;
    }
    std::string backup;
    if (const auto rel = InsideRelativePath(FileName)) {
      backup = MakeBackupFileName(CombinePath(FOptions.BackupDir, *rel));
      if (const auto taken = FBackupOwners.find(backup); taken != FBackupOwners.end() && taken->second != FileName)
        throw EFileError(std::string(res::sBackupNameTaken), FileName);
    } else {
      const std::string& folder = FOptions.BackupDir;
      const std::string name = ExtractFileName(MakeBackupFileName(FileName));
      backup = CombinePath(folder, name);
      for (int k = 2;; ++k) {
        const auto taken = FBackupOwners.find(backup);
        if (taken == FBackupOwners.end() || taken->second == FileName) break;
        backup = CombinePath(CombinePath(folder, std::to_string(k)), name);
      }
    }
    FBackupOwners.emplace(backup, FileName);
    MakeFolder(ExtractFilePath(backup));
    // Flushed in one batch with the undo file before the first original is replaced.
    if (!BackUpFile(FileName, backup, TFlush::Later)) throw EFileError::FromErrno(res::sBackupCopyFailed, FileName);
    return backup;
  }

  // Creates a folder for backups or staged copies, once per run.
  void MakeFolder(const std::string& Folder) {
    if (FMadeFolders.contains(Folder)) return;
    if (!ForceFolders(Folder)) throw EFileError(std::string(res::sFailedToCreateDirectory), Folder);
    FMadeFolders.insert(Folder);
  }

  // Each changed file's original as it was read (ChangedFiles' order, its bytes dropped): where
  // the replacement goes, why it may not, and what tells it from a version saved since.
  struct TReplacement {
    TOriginalFile Original;
    std::uint64_t OriginalHash = 0;
  };
  std::vector<TReplacement> Replacements;
  bool Staging() const { return !FStaging.empty(); }

  // Records a changed file and its backup in the journal.
  void Record(const TChangedFile& Changed, const TReplacement& Replacement, std::uint64_t ConvertedHash) {
    const TFileStamp& stamp = Replacement.Original.Stamp;
    Journal.Files.push_back({PathBelow(Changed.FileName, Journal.Root), stamp.Size, stamp.ModifiedNs,
                             Replacement.OriginalHash, ConvertedHash,
                             PathBelow(Changed.BackupFileName, FOptions.BackupDir)});
  }

  // The record of the run, beside its undo file (with backups).
  TRunJournal Journal;
  const std::string JournalFile;
  // The undo file of an earlier run in the backup folder that was not restored, or empty.
  std::string UnrestoredUndoFile;

 private:
  // The path below the folder in folder mode; nullopt in project mode and for files outside.
  std::optional<std::string> InsideRelativePath(const std::string& FileName) const {
    if (!FFolderMode) return std::nullopt;
    std::string rel = PathBelow(FileName, FBase);
    if (rel.empty() || rel == FileName || rel == ".." || rel.starts_with("../") || rel.starts_with('/'))
      return std::nullopt;
    return rel;
  }

  const TReplaceOptions& FOptions;
  bool FFolderMode;
  std::string FBase;  // the folder with a trailing separator
  std::string FStaging;
  std::map<std::string, std::string> FBackupOwners;  // backup file -> the original it holds
  std::unordered_set<std::string> FMadeFolders;       // folders of backups and staged copies
  bool FJournalStarted = false;
};

std::string TComponentReplacer::ReadFileBytes(const std::string& FileName) {
  auto bytes = ReadWholeFile(FileName);
  if (!bytes) throw EFileError::FromErrno(res::sCannotReadFile, FileName);
  return std::move(*bytes);
}

void TComponentReplacer::LogChanges(int Changes) {
  FLog.WriteLine(Changes == 0 ? std::string(res::sNoChanges) : std::to_string(Changes) + std::string(res::sChangesSuffix));
}

TNameValueList TComponentReplacer::DatabaseAliasesOf(std::string_view Bytes, const std::string& FileName) const {
  // Only a form that holds a TDatabase records an alias, and the class name stands in its bytes
  // as it is in every format (text in one byte per character, a binary stream's short string)
  // but UTF-16 text: the others are not decoded, as every form of the run is read here first.
  TNameValueList aliases;
  constexpr std::string_view kClass = "TDatabase";
  constexpr std::string_view kWideClass{"T\0D\0a\0t\0a\0b\0a\0s\0e\0", 18};
  const bool wide = Bytes.starts_with("\xFF\xFE");
  if (Bytes.find(wide ? kWideClass : kClass) == std::string_view::npos) return aliases;
  OnFile(FileName, [&] {
    TFormFile file = ReadFormFile(Bytes, FReplaceOptions.CodePage, FileName);
    CollectDatabaseAliasesFromText(std::string_view(file.Text).substr(0, file.Text.find('\0')), aliases);
  });
  return aliases;
}

void TComponentReplacer::CollectDatabaseAliases(std::size_t UnitCount) {
  // With some units selected, the TDatabase of a form not converted in this run (a data module
  // converted in a run of its own) still defines the aliases the converted datasets name.  Its
  // form is the one beside its unit; the forms of the run come after, so theirs prevail.
  std::vector<std::string> forms;
  if (FReplaceOptions.Dest == sdProject && FProjectModules) {
    std::unordered_set<std::string> listed(FUnitList.begin(),
                                           FUnitList.begin() + static_cast<std::ptrdiff_t>(UnitCount));
    for (int i = 0, count = FProjectModules->GetUnitCount(); i < count; ++i) {
      const std::string unit = FProjectModules->GetUnitName(i);
      if (unit.empty() || listed.contains(unit) || !IsUnitFile(unit)) continue;
      for (const char* ext : {".dfm", ".nfm"})
        if (const std::string form = ResolvePathCase(ChangeFileExt(unit, ext)); FileExists(form)) forms.push_back(form);
    }
  }
  forms.insert(forms.end(), FUnitList.begin() + static_cast<std::ptrdiff_t>(UnitCount), FUnitList.end());
  // Each form is read and scanned on a worker; its read is asked for here, in form order, and
  // the aliases go into the list in form order, as one thread would have put them.
  std::vector<TNameValueList> aliases(forms.size());
  std::vector<std::exception_ptr> errors(forms.size());
  for (std::size_t k = 0; k < forms.size(); ++k)
    if (!FileOperationAllowed("read", forms[k]))
      errors[k] = std::make_exception_ptr(EFileError(WithCause(res::sCannotReadFile), forms[k]));
  std::atomic<std::size_t> next{0};
  auto work = [&] {
    for (std::size_t k; (k = next++) < forms.size();) {
      if (errors[k]) continue;
      try {
        const std::optional<TOriginalFile> original = ReadOriginalFile(forms[k]);
        if (!original) throw EFileError(WithCause(res::sCannotReadFile), forms[k]);
        aliases[k] = DatabaseAliasesOf(original->Bytes, forms[k]);
      } catch (...) {
        errors[k] = std::current_exception();
      }
    }
  };
  {
    std::vector<std::jthread> workers;
    const unsigned count = static_cast<unsigned>(
        std::min<std::size_t>(TConversionPool::WorkerCount(FReplaceOptions.Jobs), forms.size() / 8 + 1));
    for (unsigned w = 1; w < count; ++w) workers.emplace_back(work);
    work();
  }
  for (std::size_t k = 0; k < forms.size(); ++k) {
    if (errors[k]) {
      AddRunProblem(errors[k]);
      continue;
    }
    for (const std::string& line : aliases[k].Lines) {
      const std::size_t eq = line.find('=');
      const std::string_view alias = std::string_view(line).substr(0, eq),
                             connection = std::string_view(line).substr(eq + 1);
      FDBList.SetValue(alias, connection);
      FAliases.Declare(alias, std::string(connection), forms[k]);
    }
  }
}

void TComponentReplacer::ConvertFileBytes(TFileConversion& Job, TFormParser& Parser) {
  const int codePage = FReplaceOptions.CodePage;
  TConvertedText converted;
  if (IsUnitFile(Job.FileName)) {
    const TFormFile file = ReadTextFile(Job.Original.Bytes, codePage);
    converted = ConvertSourceText(file.Text, Job.FileName, &Job.Forms, FCollectReport ? &Job.Report : nullptr);
    Job.Changes = converted.Changes;
    Job.Stage = !converted.Unchanged;
    if (Job.Stage) Job.Staged = TextFileBytes(converted.Text, file.Encoding);
    if (Job.Stage && FReplaceOptions.CollectDiff) DiffFile(Job, file, file.Text, converted.Text, converted.Edits);
  } else {
    const TFormFile file = ReadFormFile(Job.Original.Bytes, codePage, Job.FileName);
    // The form text ends at a NUL byte; what follows is no form text, but it is the user's
    // bytes: it is written back after the converted text as it was, not dropped.
    const std::size_t nul = file.Text.find('\0');
    const std::string_view text = std::string_view(file.Text).substr(0, nul);
    // Its datasets' aliases resolve to the declaration nearest to it, chosen once per alias:
    // the datasets of a form mostly name the same one.  The report reads the choices.
    std::vector<TChosenAlias>& chosen = Job.Report.Aliases;
    auto lookUp = [this, &chosen, &form = Job.FileName](std::string_view, std::string_view Alias) {
      for (const TChosenAlias& c : chosen)
        if (SameText(c.Alias, Alias)) return c.Connection;
      return chosen.emplace_back(ConnectionOfAlias(Alias, form)).Connection;
    };
    // The lookup names this file's job: the parser's own comes back after it.
    auto ownLookUp = std::exchange(Parser.Setup.OnGetPropertyValue, lookUp);
    TScopeExit restoreLookUp([&] { Parser.Setup.OnGetPropertyValue = std::move(ownLookUp); });
    converted = ConvertFormText(text, Parser, FCollectReport ? &Job.Report : nullptr);
    Job.Changes = converted.Changes;
    Job.Stage = converted.Changes > 0;
    if (Job.Stage && nul != std::string::npos) converted.Text.append(file.Text, nul);
    if (Job.Stage) Job.Staged = FormFileBytes(converted.Text, file, Job.FileName);
    Job.Report.IsForm = true;
    Job.Report.Binary = file.IsResource;
    // A binary form, or one in UTF-16, is shown as the diff of its text, up to the NUL byte.
    const bool asText = file.IsResource || file.Encoding.Kind == TEncodingKind::Unicode;
    const std::size_t tail = file.Text.size() - text.size();
    if (Job.Stage && FReplaceOptions.CollectDiff)
      DiffFile(Job, file, asText ? text : std::string_view(file.Text),
               std::string_view(converted.Text).substr(0, converted.Text.size() - (asText ? tail : 0)),
               converted.Edits);
  }
}

void TComponentReplacer::ConvertFile(TFileConversion& Job, TFormParser& Parser) {
  std::optional<TOriginalFile> original = ReadOriginalFile(Job.FileName);
  if (!original) throw EFileError::FromErrno(res::sCannotReadFile, Job.FileName);
  Job.Original = std::move(*original);
  // A text the decoder, the grammar or the translations cannot read stops the run naming the file.
  OnFile(Job.FileName, [&] { ConvertFileBytes(Job, Parser); });
  RenderReport(Job);
  if (Job.Stage && !Job.StagedFileName.empty()) {
    // What the run checks the original against before replacing it, and what the journal records.
    Job.OriginalHash = ContentHash(Job.Original.Bytes);
    Job.ConvertedHash = ContentHash(Job.Staged);
  }
  std::string().swap(Job.Original.Bytes);
  if (Job.Stage && !Job.StagedFileName.empty() && !Job.StagingError &&
      !WriteReplacement(Job.StagedFileName, Job.Staged, Job.Original))
    Job.StagingErrno = errno;
  // Written or not needed: the bytes go, so that a file waiting for its turn holds no memory.
  std::string().swap(Job.Staged);
}

std::optional<int> TComponentReplacer::CommitFile(TFileConversion& Job, std::unordered_set<std::string>& Listed) {
  FLog.WriteLine(res::Format(res::sProcessingFile, Job.FileName));
  if (Job.Error) {
    AddRunProblem(Job.Error);
    return std::nullopt;
  }
  // A form that several units name is converted once: a second conversion would read the
  // original again, back it up over its own backup and replace it a second time.
  for (std::string& form : Job.Forms)
    if (Listed.insert(form).second) FUnitList.push_back(std::move(form));
  LogChanges(Job.Changes);
  CommitReport(Job);
  if (!Job.Stage) return std::nullopt;
  if (!Job.StagedFileName.empty()) {
    // The worker wrote the staged copy; its operations count here, in list order.
    if (Job.StagingError) std::rethrow_exception(Job.StagingError);
    const std::string& staged = Job.StagedFileName;
    if (!FileOperationAllowed("create", staged) || !FileOperationAllowed("write", staged)) Job.StagingErrno = errno;
    if (Job.StagingErrno != 0) {
      errno = Job.StagingErrno;
      throw EFileError::FromErrno(res::sCannotWriteFile, staged);
    }
  }
  ++FChangedFilesCount;
  return Job.Changes;
}

void TComponentReplacer::BuildUnitList() {
  const TReplaceOptions& options = FReplaceOptions;
  FLog.WriteLine(res::sInitializingUnitList);
  if (options.Dest == sdProject) {
    // The selected units by name; each that the project holds becomes the module's full path.
    FUnitList = SplitLines(options.ModuleList);
    for (int i = 0, count = FProjectModules->GetUnitCount(); i < count; ++i) {
      const std::string unit = FProjectModules->GetUnitName(i);
      if (unit.empty() || !SameText(ExtractFileExt(unit), ".PAS")) continue;
      const std::string name = ExtractFileName(unit);
      const auto entry =
          std::find_if(FUnitList.begin(), FUnitList.end(), [&](const std::string& e) { return SameText(e, name); });
      if (entry != FUnitList.end()) *entry = unit;
    }
  } else {
    ScanFolder(options.Directory, {options.IncludeSubDirs, options.FollowLinks}, FUnitList, FWarnings, &FWalkSkipped,
               ReportWanted() ? &FWalkForms : nullptr);
  }
  FFormParser->Setup = FormParserSetup();  // the options' AnyDAC files of this run
}

std::unordered_set<std::string> TComponentReplacer::ConvertFiles(TReplaceRun& Run, bool Backups) {
  // Units first; the forms they name are then scanned for database aliases
  // before any of them is converted, so the alias list is complete for the first form.
  FDBList.Lines.clear();
  FAliases.Clear();
  const std::size_t unitCount = FUnitList.size();
  // The alias pass runs in folder mode too: a dataset's alias names a TDatabase of any form.  A
  // run that leaves TDatabase as it is has no connection for an alias to name.
  bool aliasPassPending = FindPair("TDatabase").has_value();

  // Files are read ahead in list order and converted on the workers; everything else happens
  // here, file by file in list order, as if one thread did it all.
  std::vector<std::unique_ptr<TFormParser>> parsers;
  std::vector<TFormParser*> workerParsers{FFormParser.get()};
  if (const unsigned workers = TConversionPool::WorkerCount(FReplaceOptions.Jobs); workers > 1) {
    workerParsers.clear();
    for (unsigned k = 0; k < workers; ++k) workerParsers.push_back(parsers.emplace_back(MakeFormParser()).get());
  }
  TConversionPool pool(workerParsers, [this](TFileConversion& Job, TFormParser& Parser) { ConvertFile(Job, Parser); });
  // The undo list's line of each file by name: a run can change thousands of files, and a search
  // of the list for each of them would cost time quadratic in their number.
  std::unordered_map<std::string, std::size_t> undoLines;
  auto setUndo = [&](const std::string& FileName, const std::string& Backup) {
    const auto [at, added] = undoLines.try_emplace(UpperCase(FileName), FUndoList.Lines.size());
    std::string line = FileName + "=" + Backup;
    if (added)
      FUndoList.Lines.push_back(std::move(line));
    else
      FUndoList.Lines[at->second] = std::move(line);
  };
  // The run asks for each file's read, and makes its staged copy's folder, when it submits the
  // file; a worker then reads, converts and stages it.
  std::size_t submitted = 0;
  std::unordered_set<std::string> listed(FUnitList.begin(), FUnitList.end());
  auto readAhead = [&] {
    const std::size_t readable = aliasPassPending ? std::min(unitCount, FUnitList.size()) : FUnitList.size();
    while (submitted < readable && pool.WantsMore()) {
      auto job = std::make_unique<TFileConversion>();
      job->FileName = FUnitList[submitted];
      if (FileOperationAllowed("read", job->FileName)) {
        job->Size = FileSizeOrZero(job->FileName);
      } else {
        job->Error = std::make_exception_ptr(EFileError::FromErrno(res::sCannotReadFile, job->FileName));
      }
      if (Run.Staging()) {
        job->StagedFileName = Run.StagedFileName(submitted, job->FileName);
        try {
          Run.MakeFolder(ExtractFilePath(job->StagedFileName));
        } catch (const EFileError&) {
          job->StagingError = std::current_exception();  // raised if the file turns out changed
        }
      }
      ++submitted;
      pool.Submit(std::move(job));
    }
  };

  std::vector<std::uint64_t> convertedHashes;  // of the changed files, for the journal
  for (std::size_t i = 0; i < FUnitList.size(); ++i) {
    if (aliasPassPending && i >= unitCount) {
      CollectDatabaseAliases(unitCount);
      aliasPassPending = false;
    }
    readAhead();
    const std::unique_ptr<TFileConversion> job = pool.Take();
    if (OnProgress) OnProgress(i, FUnitList.size(), job->FileName);
    if (const auto changes = CommitFile(*job, listed)) {
      FChangedFiles.push_back(TChangedFile{job->FileName, job->StagedFileName, {}, *changes});
      Run.Replacements.emplace_back(TReplaceRun::TReplacement{std::move(job->Original), job->OriginalHash});
      convertedHashes.push_back(job->ConvertedHash);
    }
  }
  // Backups are made once every file is converted and none is refused, so that a run that
  // refuses leaves no backup behind.
  bool restorable = true;
  if (!FReplaceOptions.DryRun) {
    std::vector<int> refusals;
    for (const auto& replacement : Run.Replacements) refusals.push_back(replacement.Original.Refusal);
    CheckReplaceable(refusals);
    if (Backups) restorable = CheckRestoreRoot(Run.Journal.Root);
  }
  // Over an earlier run that was not restored only a run that changes nothing goes on: it backs
  // nothing up and leaves that run's files as they are.
  if (const std::string& undo = Run.UnrestoredUndoFile;
      !undo.empty() && (!FChangedFiles.empty() || !FRunProblems.empty()))
    throw EFileError(res::Format(res::sUnrestoredRun, RestoreCommand(undo)), undo);
  RefuseRunProblems(restorable ? std::string_view() : res::sOutsideRestoreRootAdvice);
  if (!FReplaceOptions.DryRun) {
    if (Backups) RefuseUnrepresentableNames();
    // From here on the run changes files: its log replaces the one of the run before it.
    if (!FChangedFiles.empty() && FLog.IsOpen()) {
      FLog.Keep();
      FLogFileName = FLog.FileName();
    }
  }
  if (!Backups) return listed;
  for (std::size_t k = 0; k < FChangedFiles.size(); ++k) {
    TChangedFile& changed = FChangedFiles[k];
    changed.BackupFileName = Run.BackUp(changed.FileName);
    setUndo(changed.FileName, changed.BackupFileName);
    Run.Record(changed, Run.Replacements[k], convertedHashes[k]);
  }
  return listed;
}

void TComponentReplacer::LogStop(std::string_view Reason) noexcept {
  // A log that cannot take the line has nothing to add to the error that stopped the run.
  try {
    const std::vector<std::string> lines = SplitLines(Reason);
    for (std::size_t k = 0; k < lines.size(); ++k)
      FLog.WriteLine(k == 0 ? res::Format(res::sRunStopped, lines[k]) : lines[k]);
  } catch (const std::exception&) {
  }
}

void TComponentReplacer::RefuseUnrepresentableNames() const {
  // The undo file names its files without regard to case: a restore would put one back twice.
  std::unordered_map<std::string, const std::string*> byName;
  for (const TChangedFile& changed : FChangedFiles) {
    const std::string& file = changed.FileName;
    std::string problem = UndoNameProblem(file);
    if (problem.empty() && FReplaceOptions.BackupDir.find_first_of("\r\n") != std::string::npos)
      problem = "the backup folder's path holds a line break";
    const auto [twin, added] = byName.try_emplace(UpperCase(file), &file);
    if (problem.empty() && !added) problem = "its name differs only in letter case from " + *twin->second;
    if (!problem.empty()) throw EFileError(std::string(res::sUndoCannotHoldName) + " (" + problem + ")", file);
  }
}

bool TComponentReplacer::CopyBackChangedFiles(TReplaceRun& Run, bool Backups) {
  const TReplaceOptions& options = FReplaceOptions;
  if (options.DryRun) return true;
  // A run that changed nothing writes nothing: the undo file and journal of the run before it
  // stay as they are.
  if (FChangedFiles.empty()) return true;
  // The undo file and the journal go first, so that a run that dies while replacing can still be
  // undone.
  if (Backups) {
    FUndoFileName = CombinePath(options.BackupDir, res::sUndoFileName);
    if (!WriteFileAtomic(FUndoFileName, UndoFileBytes(FUndoList, options.CodePage), TFlush::Later))
      throw EFileError::FromErrno(res::sUndoWriteFailed, FUndoFileName);
    Run.Journal.State = TRunState::Replacing;
    if (!WriteJournal(Run.JournalFile, Run.Journal, TFlush::Later))
      throw EFileError::FromErrno(res::sJournalWriteFailed, Run.JournalFile);
  }
  // One flush puts the backups, the undo file, the journal and the staged copies on the disk
  // before the first original is replaced; each staged copy is then renamed over its original.
  if (Backups && !FlushFileSystem(options.BackupDir))
    throw EFileError::FromErrno(res::sBackupCopyFailed, options.BackupDir);
  const std::string& staged = FChangedFiles.front().StagedFileName;
  if (!FlushFileSystem(staged)) throw EFileError::FromErrno(res::sCannotWriteFile, staged);
  FLog.WriteLine(res::sReplacingOriginals);
  FLog.Flush();
  RunBeforeReplaceHook();

  // From the first original replaced to the commit, a failure puts back what was replaced: the
  // run changes every file or none.
  std::size_t replaced = 0;
  std::string failure;  // the file that stopped the run, with the cause
  for (; replaced < FChangedFiles.size(); ++replaced) {
    const TChangedFile& changed = FChangedFiles[replaced];
    const TReplaceRun::TReplacement& replacement = Run.Replacements[replaced];
    // A file saved since the run read it is not replaced: the edit would be lost.
    const TSinceRead since =
        CheckSinceRead(replacement.Original.Target, replacement.Original, replacement.OriginalHash);
    if (since != TSinceRead::Unchanged) {
      failure =
          changed.FileName + " (" +
          (since == TSinceRead::Changed ? std::string(res::sChangedMeanwhile) : WithCause(res::sCannotCheckFile)) + ")";
      break;
    }
    if (!MoveReplacementOver(changed.StagedFileName, replacement.Original.Target)) {
      failure = WithCause(changed.FileName);
      break;
    }
  }
  // The replaced originals are on the disk before the journal says the run is committed.
  const std::string& first = FChangedFiles.front().FileName;
  if (failure.empty() && !FlushFileSystem(first)) failure = WithCause(first);
  if (failure.empty() && Backups) {
    Run.Journal.State = TRunState::Committed;
    if (!WriteJournal(Run.JournalFile, Run.Journal, TFlush::Now))
      failure = Run.JournalFile + " (" + WithCause(res::sJournalWriteFailed) + ")";
  }
  if (failure.empty()) return true;
  PutBackReplaced(Run, replaced, Backups, failure);
  FFailedFiles.push_back(failure);
  FLog.WriteLine(res::Format(res::sCopyBackFailed, failure));
  return false;
}

void TComponentReplacer::PutBackReplaced(TReplaceRun& Run, std::size_t Count, bool Backups,
                                         const std::string& Failure) {
  std::vector<std::string> notPutBack;
  for (std::size_t k = Count; k-- > 0;) {
    // The backup is the original's own file (or a copy of it): it goes back in its place with
    // its bytes, owner and permissions.
    const TChangedFile& changed = FChangedFiles[k];
    if (!Backups || !BackUpFile(changed.BackupFileName, Run.Replacements[k].Original.Target, TFlush::Later))
      notPutBack.push_back(changed.FileName);
  }
  if (!notPutBack.empty()) {
    std::string message =
        std::string(res::sPartiallyApplied) + "\n" + res::Format(res::sCopyBackFailed, Failure) + "\n";
    if (Backups) {
      message += res::Format(res::sRestoreThem, RestoreCommand(FUndoFileName));
    } else {
      message += res::sConvertedWithoutBackup;
      for (std::size_t k = 0; k < Count; ++k) message += "\n" + FChangedFiles[k].FileName;
    }
    throw EPartiallyApplied(message, FUndoFileName);
  }
  if (!Backups) return;
  // Every original is back: on the disk first, then the journal says so.  Should either fail,
  // the journal still says "replacing", and the next run asks for the restore, which is then
  // harmless.
  if (FlushFileSystem(FChangedFiles.front().FileName)) {
    Run.Journal.State = TRunState::Restored;
    WriteJournal(Run.JournalFile, Run.Journal, TFlush::Now);
  }
}

bool TComponentReplacer::PerformReplace() {
  const TReplaceOptions& options = FReplaceOptions;
  const bool projectMode = options.Dest == sdProject;
  const bool backups = options.MakeBackup && !options.DryRun;
  FUndoList.Lines.clear();
  FChangedFilesCount = 0;
  FChangedFiles.clear();
  FFailedFiles.clear();
  FWarnings.clear();
  FWalkSkipped.clear();
  FWalkForms.clear();
  FUndoFileName.clear();
  FLogFailure.clear();
  FLogFileName.clear();
  FRunProblems.clear();
  if (projectMode && !FProjectModules) throw EVexError(std::string(res::sNoProject));
  // One run at a time per folder: a second one would truncate the first one's log, read files
  // while they are replaced and overwrite its backups.  A dry run changes nothing and takes no lock.
  const std::string runFolder = projectMode ? ExtractFilePath(FProjectModules->GetProjectName()) : options.Directory;
  std::optional<TFolderLock> lock;
  if (!options.DryRun) lock.emplace(runFolder);
  if (lock) lock->ExcludeRunsBelow();
  const std::string unrestoredUndoFile = backups ? UnrestoredRunOf(options.BackupDir) : std::string();
  // What killed runs left in the tree is removed: with the lock held, no live run owns it.
  if (lock) {
    RemoveLeftovers(runFolder, res::sTempFolderPrefix);
    if (backups) RemoveLeftovers(options.BackupDir, res::sTempFolderPrefix);
    // A report or diff outside the tree has its temporary beside it.
    for (const std::string& file : {options.ReportFileName, options.DiffFileName})
      if (!file.empty() && file != "-") RemoveLeftoverTempFilesOf(file);
  }
  std::string root = runFolder;  // the journal's root: the folder without a trailing separator
  if (root.size() > 1 && root.back() == kPathDelim) root.pop_back();

  // The log is held until the run knows it changes something: a run that changes nothing, or
  // stops before it would, keeps the log (and the report) of the run before it, which a user may
  // still be reviewing and a restore may need.
  if (options.WriteLog && !options.DryRun) {
    FLog.CodePage = options.CodePage;
    FLog.OpenLogFile(CombinePath(runFolder, res::sLogFileName), TLogStart::AtKeep);
  }
  bool result = false, writesReport = false;
  const bool backupFolderExisted = DirectoryExists(options.BackupDir);
  {
    TScopeExit closeLog([this] { FLog.CloseLogFile(); });
    TScopeExit closeReport([this] { FReport.Close(); });  // its scratch files, on every way out
    TWaitCursor wait;
    try {
      TScopeExit clearUnits([this] { FUnitList.clear(); });
      BuildUnitList();
      CheckUnitList();
      CheckOutputFiles();
      if (backups) {
        FLog.WriteLine(res::sCreatingBackupFolder);
        if (!ForceFolders(options.BackupDir))
          throw EFileError(std::string(res::sFailedToCreateDirectory), options.BackupDir);
      }
      // A run that stops before it backs anything up, or has nothing to back up, takes the
      // backup folder it made with it.
      TScopeExit removeEmptyBackupFolder([&, made = backups && !backupFolderExisted] {
        std::error_code ec;
        if (made && (!result || FChangedFiles.empty()))
          std::filesystem::remove(options.BackupDir, ec);  // only when empty
      });
      FLog.WriteLine(res::sAllocatingTempFolder);
      FLog.Flush();
      // A dry run only reports what would change: it stages nothing.
      std::optional<TStagingFolder> staging;
      if (!options.DryRun) {
        staging.emplace(res::sTempFolderPrefix, runFolder);
        if (staging->Path().empty()) {
          std::error_code ec;
          throw EFileError::FromErrno(res::sNoTempFolder, std::filesystem::temp_directory_path(ec).string());
        }
      }
      {
        TReplaceRun run(options, root, staging ? staging->Path() : std::string());
        run.UnrestoredUndoFile = unrestoredUndoFile;
        StartReport(runFolder);
        FinishReport(ConvertFiles(run, backups));
        // A run that changes nothing keeps the report of the run before it; one asked for by
        // its name is written all the same.
        writesReport = !FChangedFiles.empty() || options.DryRun || !options.ReportFileName.empty();
        if (writesReport) StartReportFile();
        FLog.Flush();
        result = CopyBackChangedFiles(run, backups);
      }
    } catch (const std::exception& e) {
      LogStop(e.what());
      throw;
    }
    if (result && writesReport) CommitReportFile();
    if (result) {
      // The run is done: a log that cannot be completed now is reported beside the success, not
      // as the failure of a run that converted every file.
      try {
        if (!FUndoFileName.empty()) FLog.WriteLine(res::Format(res::sBackupFile, FUndoFileName));
        FLog.WriteLine(res::sRemovingTempFolder);
        FLog.WriteLine(res::sReplaceSucceeded);
        FLog.Flush();
      } catch (const EFileError& e) {
        FLogFailure = e.what();
      }
    } else {
      FLog.WriteLine(res::sRemovingTempFolder);
      FLog.Flush();
    }
  }
  if (result && !FLogFileName.empty() && options.ViewLog && OnViewLog) OnViewLog(FLogFileName);
  return result;
}

}  // namespace vex

// What would stop a replace run, found before it writes anything: the units it cannot find or
// read, the report or diff it could not write, the files it cannot convert, and the changed
// originals it may not replace or restore.  The checks collect them all, and the run refuses
// before its first backup, naming every file at fault in one message, so that a user fixes them
// all at once instead of one per run.
#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/native_files.h"
#include "support/path_utils.h"

#include <cerrno>
#include <filesystem>

namespace vex {

namespace {

// Why a file the run writes after replacing the originals (a report or diff it is given the
// name of) could not be written there; empty when it could.
std::string OutputFileProblem(const std::string& FileName) {
  if (DirectoryExists(FileName)) return "it is a folder";
  if (native::TFileStatus status; native::StatusOf(FileName, status) && !status.Regular)
    return "it is not a regular file";
  const std::string folder = Utf8Path(FileName).parent_path().string();
  if (!folder.empty() && !DirectoryExists(folder))
    return FileExists(folder) ? folder + " is not a folder" : "its folder " + folder + " does not exist";
  if (!CanReplaceFile(FileName)) return EFileError::FromErrno(res::sCannotWriteFile, "").Message;
  return {};
}

}  // namespace

void TComponentReplacer::AddRunProblem(const std::string& FileName, std::string Why) {
  // A file the checks meet twice (a form of the run that the alias pass read too) is named once.
  for (const TRunProblem& problem : FRunProblems)
    if (problem.FileName == FileName) return;
  FRunProblems.push_back({FileName, std::move(Why)});
}

void TComponentReplacer::AddRunProblem(const std::exception_ptr& Error) {
  try {
    std::rethrow_exception(Error);
  } catch (const EVexError& e) {
    if (e.FileName.empty()) throw;
    AddRunProblem(e.FileName, e.Message);
  }
}

void TComponentReplacer::RefuseRunProblems(std::string_view Advice) const {
  if (FRunProblems.empty()) return;
  // "The run cannot start; nothing was changed:" and one "file: why" line per problem, one or
  // many alike.  Advice, when given, follows on a line of its own.
  std::string message(res::sRunCannotStart);
  for (const TRunProblem& p : FRunProblems) message.append("\n  ").append(p.FileName).append(": ").append(p.Why);
  if (!Advice.empty()) message.append("\n").append(Advice);
  throw EFileError(message);
}

void TComponentReplacer::CheckUnitList() {
  FSkippedUnits.clear();
  std::vector<std::string> present;
  for (const std::string& unit : FUnitList) {
    // A FIFO would block the read, a device never end it.
    if (native::TFileStatus status; native::StatusOf(unit, status) && !status.Regular) {
      AddRunProblem(unit, EFileError::FromErrno(res::sCannotReadFile, "", kNotARegularFile).Message);
      continue;
    }
    if (!FileExists(unit)) {
      // A bare name is a selected unit that no module of the project holds.
      if (FReplaceOptions.SkipMissing) {
        FSkippedUnits.push_back({unit, std::string(res::sUnitSkipped)});
        continue;
      }
      AddRunProblem(unit, std::string(res::sUnitMissing));
      continue;
    }
    if (!native::TNativeFile(unit, native::TOpenMode::Read).IsOpen())
      AddRunProblem(unit, EFileError::FromErrno(res::sCannotReadFile, "").Message);
    else
      present.push_back(unit);
  }
  FUnitList = std::move(present);
}

void TComponentReplacer::CheckOutputFiles() {
  const TReplaceOptions& options = FReplaceOptions;
  const std::string report = options.WriteReport && options.ReportFileName != "-" ? options.ReportFileName : "";
  for (const std::string& file : {report, options.DiffFileName})
    if (!file.empty())
      if (std::string why = OutputFileProblem(file); !why.empty()) AddRunProblem(file, std::move(why));
}

bool TComponentReplacer::CheckRestoreRoot(const std::string& RunFolder) {
  // A restore puts files back below the folder that holds the backup folder, or below the run's
  // folder when its log names the undo file: a changed file elsewhere could never be put back.
  std::filesystem::path backupDir = Utf8Path(FReplaceOptions.BackupDir).lexically_normal();
  if (!backupDir.has_filename()) backupDir = backupDir.parent_path();
  const std::string backupParent = backupDir.parent_path().string();
  auto outside = [this](const std::string& Folder) {
    std::vector<const std::string*> files;
    for (const TChangedFile& changed : FChangedFiles)
      if (!LiesBelow(changed.FileName, Folder)) files.push_back(&changed.FileName);
    return files;
  };
  std::string folder = backupParent;
  std::vector<const std::string*> files = outside(folder);
  if (!files.empty() && FReplaceOptions.WriteLog) files = outside(folder = RunFolder);
  for (const std::string* file : files) AddRunProblem(*file, res::Format(res::sOutsideRestoreRoot, folder));
  return files.empty();
}

void TComponentReplacer::CheckReplaceable(const std::vector<int>& Refusals) {
  for (std::size_t k = 0; k < Refusals.size(); ++k)
    if (Refusals[k] != 0) {
      errno = Refusals[k];
      AddRunProblem(FChangedFiles[k].FileName, EFileError::FromErrno(res::sCannotWriteFile, "").Message);
    }
}

}  // namespace vex

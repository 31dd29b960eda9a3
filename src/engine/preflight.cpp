// What would stop a replace run, found before it writes anything: the units it cannot find or
// read before the backup folder is made, and the changed originals it may not replace before
// the first backup.  Each check names every file at fault in one message, so that a user fixes
// them all at once instead of one per run.
#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "support/errors.h"
#include "support/native_files.h"
#include "support/path_utils.h"

#include <cerrno>
#include <filesystem>

namespace vex {

namespace {

struct TProblem {
  std::string FileName, Why;
};

// "The run cannot start; nothing was changed:" and one "file: why" line per problem, one or
// many alike.  Advice, when given, follows on a line of its own.
[[noreturn]] void Refuse(const std::vector<TProblem>& Problems, std::string_view Advice = {}) {
  const std::string advice = Advice.empty() ? std::string() : "\n" + std::string(Advice);
  std::string message(res::sRunCannotStart);
  for (const TProblem& p : Problems) message.append("\n  ").append(p.FileName).append(": ").append(p.Why);
  throw EFileError(message + advice);
}

}  // namespace

void TComponentReplacer::CheckUnitList() {
  FSkippedUnits.clear();
  std::vector<TProblem> problems;
  std::vector<std::string> present;
  for (const std::string& unit : FUnitList) {
    // A FIFO would block the read, a device never end it.
    if (native::TFileStatus status; native::StatusOf(unit, status) && !status.Regular) {
      problems.push_back({unit, EFileError::FromErrno(res::sCannotReadFile, "", kNotARegularFile).Message});
      continue;
    }
    if (!FileExists(unit)) {
      // A bare name is a selected unit that no module of the project holds.
      if (FReplaceOptions.SkipMissing) {
        FSkippedUnits.push_back({unit, std::string(res::sUnitSkipped)});
        continue;
      }
      problems.push_back({unit, std::string(res::sUnitMissing)});
      continue;
    }
    if (!native::TNativeFile(unit, native::TOpenMode::Read).IsOpen())
      problems.push_back({unit, EFileError::FromErrno(res::sCannotReadFile, "").Message});
    present.push_back(unit);
  }
  if (!problems.empty()) Refuse(problems);
  FUnitList = std::move(present);
}

void TComponentReplacer::RefuseOutsideRestoreRoot(const std::string& RunFolder) const {
  // A restore puts files back below the folder that holds the backup folder, or below the run's
  // folder when its log names the undo file: a changed file elsewhere could never be put back.
  std::filesystem::path backupDir = Utf8Path(FReplaceOptions.BackupDir).lexically_normal();
  if (!backupDir.has_filename()) backupDir = backupDir.parent_path();
  const std::string backupParent = backupDir.parent_path().string();
  auto outside = [this](const std::string& Folder) {
    std::vector<TProblem> problems;
    for (const TChangedFile& changed : FChangedFiles)
      if (!LiesBelow(changed.FileName, Folder))
        problems.push_back({changed.FileName, res::Format(res::sOutsideRestoreRoot, Folder)});
    return problems;
  };
  std::vector<TProblem> problems = outside(backupParent);
  if (!problems.empty() && FReplaceOptions.WriteLog) problems = outside(RunFolder);
  if (!problems.empty()) Refuse(problems, res::sOutsideRestoreRootAdvice);
}

void TComponentReplacer::RefuseUnreplaceable(const std::vector<int>& Refusals) const {
  std::vector<TProblem> problems;
  for (std::size_t k = 0; k < Refusals.size(); ++k)
    if (Refusals[k] != 0) {
      errno = Refusals[k];
      problems.push_back({FChangedFiles[k].FileName, EFileError::FromErrno(res::sCannotWriteFile, "").Message});
    }
  if (!problems.empty()) Refuse(problems);
}

}  // namespace vex

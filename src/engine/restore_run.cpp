// The restore run: copies every backup listed in an undo file back over its file.  A check
// pass first makes sure every backup is there, so a missing one prevents every copy.  The run
// journal beside the undo file says whether there is anything to put back, and is marked
// restored at the end.
#include "engine/replacer.h"

#include "engine/expert_res.h"
#include "engine/run_journal.h"
#include "support/errors.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/scope_guard.h"

#include <cerrno>
#include <cstring>

namespace vex {

bool TComponentReplacer::PerformRestore(const std::string& UndoFile) {
  TScopeExit clearUnits([this] { FUnitList.clear(); });
  FRestoredFiles.clear();
  const std::string journalFile = JournalPath(ExtractFilePath(UndoFile));
  std::optional<TRunJournal> journal = ReadJournal(journalFile);
  if (journal && journal->UndoFileName != ExtractFileName(UndoFile)) journal.reset();  // another run's
  // A run that replaced no original, or whose originals are back already, leaves nothing to put
  // back; copying its backups now would overwrite what was saved since.
  if (journal && (journal->State == TRunState::Started || journal->State == TRunState::Restored)) return true;
  // Read as a string list reads a text file: the mark selects the encoding, else the ANSI page.
  FUnitList = SplitLines(ReadTextFile(ReadFileBytes(UndoFile), FReplaceOptions.CodePage, UndoFile).Text);
  if (FUnitList.empty()) return true;
  TNameValueList entries;
  entries.Lines = FUnitList;
  // A line without "=" has no name: its lookup finds no backup and the restore fails.
  auto backupOf = [&entries](const std::string& line) {
    return entries.Value(line.find('=') == std::string::npos ? std::string_view{} : TNameValueList::NameOf(line));
  };
  for (const std::string& line : FUnitList)
    if (!FileExists(backupOf(line))) return false;
  for (const std::string& line : FUnitList) {
    const std::string file(TNameValueList::NameOf(line));
    if (!CopyFileOver(backupOf(line), file)) return false;
    FRestoredFiles.push_back(file);
  }
  // The next run may use the backup folder again.  An undo file of an older version gets a
  // journal of its own that says so.
  if (!journal) journal = TRunJournal{TRunState::Restored, {}, ExtractFileName(UndoFile), {}, {}};
  journal->State = TRunState::Restored;
  if (!WriteJournal(journalFile, *journal, TFlush::Now))
    throw EFileError(std::string(res::sJournalWriteFailed) + " (" + std::strerror(errno) + ")", journalFile);
  return true;
}

}  // namespace vex

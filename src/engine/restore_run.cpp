// The restore run: copies every backup listed in an undo file back over its file.  A check
// pass first makes sure every backup is there, so a missing one prevents every copy.
#include "engine/replacer.h"

#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/scope_guard.h"

namespace vex {

bool TComponentReplacer::PerformRestore(const std::string& UndoFile) {
  TScopeExit clearUnits([this] { FUnitList.clear(); });
  // Read as a string list reads a text file: the mark selects the encoding, else the ANSI page.
  FUnitList = SplitLines(ReadTextFile(ReadFileBytes(UndoFile), FReplaceOptions.CodePage, UndoFile).Text);
  if (FUnitList.empty()) return false;
  TNameValueList entries;
  entries.Lines = FUnitList;
  // A line without "=" has no name: its lookup finds no backup and the restore fails.
  auto backupOf = [&entries](const std::string& line) {
    return entries.Value(line.find('=') == std::string::npos ? std::string_view{} : TNameValueList::NameOf(line));
  };
  for (const std::string& line : FUnitList)
    if (!FileExists(backupOf(line))) return false;
  for (const std::string& line : FUnitList)
    if (!CopyFileOver(backupOf(line), std::string(TNameValueList::NameOf(line)))) return false;
  return true;
}

}  // namespace vex

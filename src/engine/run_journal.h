// The run journal: what a replace run did, kept beside its undo file as "RExpert.journal".  The
// undo file keeps its old format (older undo files still restore); the journal adds what the
// undo file cannot say: the folder the run worked on, each file's original size, time and
// hash and its converted hash, and how far the run got.  A later run reads it to refuse to
// work over a run that was not restored; a restore reads it to know what it puts back.
//
// The file is text, written whole and renamed into place, so it is always one complete
// version.  Its first line names the format and its version; the lines after the header
// comment are "key<TAB>value" (see JournalText for the full description a reader finds in
// every journal).
#pragma once

#include "support/file_utils.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

inline constexpr std::string_view kJournalFileName = "RExpert.journal";
inline constexpr int kJournalVersion = 1;

// How far the run got.
enum class TRunState {
  Started,    // converting and backing up; no original replaced yet
  Replacing,  // replacing originals: some may be converted, some not
  Committed,  // every changed original replaced by its converted version
  Restored,   // every original back: restored, or put back by the run itself after a failure
};
std::string_view RunStateName(TRunState State);  // "started", "replacing", "committed", "restored"

// One file the run changed.
struct TJournalFile {
  std::string Path;                 // relative to the run's root ("sub/Unit2.pas"; "../x.pas" outside it)
  std::uint64_t Size = 0;           // the original's size in bytes
  std::int64_t ModifiedNs = 0;      // the original's modification time, nanoseconds since 1970 UTC
  std::uint64_t OriginalHash = 0;   // ContentHash of the original's bytes
  std::uint64_t ConvertedHash = 0;  // ContentHash of the converted file's bytes
  std::string Backup;               // the backup, relative to the journal's folder ("sub/Unit2.~pas")
};

struct TRunJournal {
  TRunState State = TRunState::Started;
  std::string Root;                 // absolute; empty when unknown (a journal made by restoring an older undo file)
  std::string UndoFileName;         // the undo file's name in the journal's folder ("RExpert.reu")
  std::string Started;              // when the run started: UTC, "2026-12-18T22:30:05Z"
  std::vector<TJournalFile> Files;  // in the order the run converted them; empty before "replacing"
};

// The journal beside the undo files of a backup folder.
std::string JournalPath(std::string_view BackupDir);
// The current time as TRunJournal::Started writes it.
std::string JournalTimeNow();

// The journal's text, with the header comment that describes the format.
std::string JournalText(const TRunJournal& Journal);
// Reads a journal's text.  Raises EFileError naming FileName (and the line) when the text is not
// a journal of a version this program knows.  Unknown keys are skipped, so that a later minor
// addition does not make older programs refuse the file.
TRunJournal ParseJournal(std::string_view Text, const std::string& FileName);
// The journal at Path; nullopt when there is none.  Raises EFileError when it exists but cannot
// be read or is not a journal.
std::optional<TRunJournal> ReadJournal(const std::string& Path);
// Writes the journal atomically (WriteFileAtomic); whether it succeeded (errno says why not).
bool WriteJournal(const std::string& Path, const TRunJournal& Journal, TFlush Flush);

}  // namespace vex

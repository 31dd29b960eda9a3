// The run log: a text file of lines in the ANSI code page, created anew by every OpenLogFile.
// Every line ends in CR LF; with EmptyLineAfterString each line is followed by an empty one.
// Lines are buffered: they reach the file at Flush and at CloseLogFile, so a run flushes where
// the log must be complete on the disk (before it replaces originals, at its end).  A log
// opened to be kept later holds its lines until the run knows whether it has anything to log:
// a run that changes nothing leaves the log of the run before it as it was.
#pragma once

#include "support/text_encoding.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vex {

// When an opened log replaces what the file holds: at once, or at Keep.
enum class TLogStart { Now, AtKeep };

class TLogWriter {
 public:
  TLogWriter() = default;
  ~TLogWriter() { CloseLogFile(); }
  TLogWriter(const TLogWriter&) = delete;
  TLogWriter& operator=(const TLogWriter&) = delete;

  // Creates the file (replacing an existing one), writes the header line unless it is empty,
  // then the creation-time line.  Throws EFileError naming the file when it cannot be created.
  // With AtKeep the file is only opened for writing (made, empty, when there is none) and keeps
  // what it holds; the lines wait in memory for Keep or Discard.
  void OpenLogFile(const std::string& FileName, TLogStart Start = TLogStart::Now);
  // A log opened AtKeep: replaces the file's content with the lines so far, which reach the file
  // as usual from here on; throws EFileError naming the file when it cannot be created.
  // Nothing for any other log.
  void Keep();
  // Writes the buffered lines out, closes and forgets the file; harmless when none is open.  A
  // failure here is not reported (a run that closes its log on an error has one to report
  // already): Flush first where it must be.  A log opened AtKeep and not kept drops its lines
  // and leaves the file as it was (removing the empty file the open made).
  void CloseLogFile();
  // Writes the buffered lines to the file (none before Keep); throws EFileError naming it when
  // that fails.
  void Flush();
  bool IsOpen() const { return FLogFile != nullptr; }
  const std::string& FileName() const { return FFileName; }

  // Writes one line (a single blank writes an empty line); nothing when no file is open.
  void WriteLine(std::string_view Str);
  // Appends raw bytes to the buffer; nothing when no file is open.
  void Write(const void* Buffer, std::size_t Count);

  std::string Header;                              // first line of a new log, left out when empty
  std::string CreationTimeString = "Log created at:";  // label of the creation-time line
  bool EmptyLineAfterString = false;               // an empty line after every line
  int CodePage = kDefaultCodePage;                 // the ANSI code page the lines are written in

 private:
  struct TCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
  };
  std::unique_ptr<std::FILE, TCloser> FLogFile;
  std::string FFileName;
  bool FHeld = false;     // opened AtKeep, not kept yet: the lines wait in FHeldLines
  bool FCreated = false;  // the AtKeep open made the file
  std::string FHeldLines;
};

// The current local date and time as the desktop's locale writes it (short date, long time).
std::string CurrentDateTimeText();

}  // namespace vex

// The run log: a text file of lines in the ANSI code page, created anew by every OpenLogFile.
// Every line ends in CR LF; with EmptyLineAfterString each line is followed by an empty one.
#pragma once

#include "support/text_encoding.h"

#include <cstddef>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

namespace vex {

class TLogWriter {
 public:
  TLogWriter() = default;
  ~TLogWriter() { CloseLogFile(); }
  TLogWriter(const TLogWriter&) = delete;
  TLogWriter& operator=(const TLogWriter&) = delete;

  // Creates the file (replacing an existing one), writes the header line unless it is empty,
  // then the creation-time line.  Throws EFileError naming the file when it cannot be created.
  void OpenLogFile(const std::string& FileName);
  // Closes and forgets the file; harmless when none is open.
  void CloseLogFile();
  bool IsOpen() const { return FLogFile != nullptr; }

  // Writes one line (a single blank writes an empty line); nothing when no file is open.
  void WriteLine(std::string_view Str);
  // Appends raw bytes; nothing when no file is open.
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
};

// The current local date and time as the desktop's locale writes it (short date, long time).
std::string CurrentDateTimeText();

}  // namespace vex

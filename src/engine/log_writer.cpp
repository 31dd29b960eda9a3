#include "engine/log_writer.h"

#include "engine/expert_res.h"
#include "support/errors.h"
#include "support/fault_injection.h"
#include "support/file_utils.h"
#include "support/path_utils.h"

#include <ctime>
#include <fstream>
#include <iomanip>
#include <locale>
#include <sstream>
#include <utility>

namespace vex {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
// Enough for the lines of a few hundred files between two writes to the file.
constexpr std::size_t kLogBufferSize = 64 << 10;

[[noreturn]] void RaiseWriteError(const std::string& FileName) {
  throw EFileError::FromErrno(res::sCannotWriteFile, FileName);
}

// The undo files the log in the file names, its run's and earlier runs', as lines that name
// them as earlier runs', in the log's own bytes.
std::string EarlierBackupLines(const std::string& FileName) {
  const std::string own = res::Format(res::sBackupFile, ""), earlier = res::Format(res::sEarlierBackupFile, "");
  std::ifstream in(Utf8Path(FileName), std::ios::binary);
  std::string lines;
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    const std::size_t prefix = line.starts_with(own) ? own.size() : line.starts_with(earlier) ? earlier.size() : 0;
    if (prefix == 0) continue;
    const std::string named = earlier + line.substr(prefix) + std::string(kLineBreak);
    if (lines.find(named) == std::string::npos) lines += named;
  }
  return lines;
}
}  // namespace

std::string CurrentDateTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::ostringstream out;
  try {
    out.imbue(std::locale(""));
  } catch (const std::runtime_error&) {
    // An unknown locale in the environment: the classic one writes the same fields.
  }
  out << std::put_time(&local, "%x %X");
  return out.str();
}

void TLogWriter::OpenLogFile(const std::string& FileName, TLogStart Start) {
  CloseLogFile();
  const bool held = Start == TLogStart::AtKeep;
  const bool existed = held && FileExists(FileName);
  // Held: opened for appending, which neither truncates the file nor writes to it.
  std::FILE* f = FileOperationAllowed("create", FileName) ? std::fopen(FileName.c_str(), held ? "ab" : "wb") : nullptr;
  if (!f) throw EFileError::FromErrno(res::sCannotCreateLog, FileName);
  FLogFile.reset(f);
  std::setvbuf(f, nullptr, _IOFBF, kLogBufferSize);
  FFileName = FileName;
  FHeld = held;
  FCreated = held && !existed;
  if (!Header.empty()) WriteLine(Header);
  WriteLine(CreationTimeString + " " + CurrentDateTimeText());
}

void TLogWriter::Keep() {
  if (!FHeld) return;
  FHeld = false;
  const std::string earlier = FCreated ? std::string() : EarlierBackupLines(FFileName);
  FLogFile.reset(FileOperationAllowed("create", FFileName) ? std::fopen(FFileName.c_str(), "wb") : nullptr);
  if (!FLogFile) throw EFileError::FromErrno(res::sCannotCreateLog, FFileName);
  std::setvbuf(FLogFile.get(), nullptr, _IOFBF, kLogBufferSize);
  const std::string lines = std::exchange(FHeldLines, {}) + earlier;
  Write(lines.data(), lines.size());
}

void TLogWriter::CloseLogFile() {
  FLogFile.reset();
  // Held and never kept: the file stays as it was, and the empty one the open made goes.
  if (FHeld && FCreated) RemoveFile(FFileName);
  FHeld = false;
  FHeldLines.clear();
  FFileName.clear();
}

void TLogWriter::WriteLine(std::string_view Str) {
  if (!FLogFile) return;
  std::string line;
  // A lone blank becomes a bare line break, and so does an empty string. Text already ending in CR
  // or LF gets no further break.
  if (Str != " ") {
    line.assign(Str);
    if (line.empty() || (line.back() != '\n' && line.back() != '\r')) line += kLineBreak;
  } else {
    line.assign(kLineBreak);
  }
  if (EmptyLineAfterString) line += kLineBreak;
  const std::string bytes = Encode(line, TTextEncoding{TEncodingKind::Default, CodePage});
  Write(bytes.data(), bytes.size());
}

void TLogWriter::Write(const void* Buffer, std::size_t Count) {
  if (!FLogFile || Count == 0) return;
  if (FHeld) {
    FHeldLines.append(static_cast<const char*>(Buffer), Count);
    return;
  }
  if (!FileOperationAllowed("write", FFileName) || std::fwrite(Buffer, 1, Count, FLogFile.get()) != Count)
    RaiseWriteError(FFileName);
}

void TLogWriter::Flush() {
  if (FLogFile && !FHeld && std::fflush(FLogFile.get()) != 0) RaiseWriteError(FFileName);
}

}  // namespace vex

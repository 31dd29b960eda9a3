#include "engine/log_writer.h"

#include "engine/expert_res.h"
#include "support/errors.h"
#include "support/fault_injection.h"

#include <ctime>
#include <iomanip>
#include <locale>
#include <sstream>

namespace vex {

namespace {
constexpr std::string_view kLineBreak = "\r\n";
// Enough for the lines of a few hundred files between two writes to the file.
constexpr std::size_t kLogBufferSize = 64 << 10;

[[noreturn]] void RaiseWriteError(const std::string& FileName) {
  throw EFileError::FromErrno(res::sCannotWriteFile, FileName);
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

void TLogWriter::OpenLogFile(const std::string& FileName) {
  CloseLogFile();
  std::FILE* f = FileOperationAllowed("create", FileName) ? std::fopen(FileName.c_str(), "wb") : nullptr;
  if (!f) throw EFileError::FromErrno(res::sCannotCreateLog, FileName);
  FLogFile.reset(f);
  std::setvbuf(f, nullptr, _IOFBF, kLogBufferSize);
  FFileName = FileName;
  if (!Header.empty()) WriteLine(Header);
  WriteLine(CreationTimeString + " " + CurrentDateTimeText());
}

void TLogWriter::CloseLogFile() {
  FLogFile.reset();
  FFileName.clear();
}

void TLogWriter::WriteLine(std::string_view Str) {
  if (!FLogFile) return;
  std::string line;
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
  if (!FileOperationAllowed("write", FFileName) || std::fwrite(Buffer, 1, Count, FLogFile.get()) != Count)
    RaiseWriteError(FFileName);
}

void TLogWriter::Flush() {
  if (FLogFile && std::fflush(FLogFile.get()) != 0) RaiseWriteError(FFileName);
}

}  // namespace vex

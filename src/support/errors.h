// Error families that end a run.  Each carries the system's message and, where there is one,
// the file it concerns; what() gives "file: message" so that every report names the file.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>

namespace vex {

class EVexError : public std::runtime_error {
 public:
  EVexError(std::string message, std::string fileName = {})
      : std::runtime_error(fileName.empty() ? message : fileName + ": " + message),
        Message(std::move(message)),
        FileName(std::move(fileName)) {}
  std::string Message;   // the text alone, as the system words it
  std::string FileName;  // empty when no file is concerned
};

// The errno value the file helpers leave for a file that is not a regular file (a FIFO, a
// device, a socket): no system error says that, and reading one could block or never end.
inline constexpr int kNotARegularFile = 0x10001;

// Why a file operation failed, from its errno value: the system's wording, or ours for
// kNotARegularFile.
inline std::string ErrorCause(int error) {
  if (error == kNotARegularFile) return "not a regular file";
  return std::strerror(error);
}

// A file or folder that cannot be opened, read, created or written.
class EFileError : public EVexError {
 public:
  using EVexError::EVexError;
  // "<what failed> (<why>)": the message of a failed operation with its errno cause.
  static EFileError FromErrno(std::string_view what, std::string fileName, int error = errno) {
    return EFileError(std::string(what) + " (" + ErrorCause(error) + ")", std::move(fileName));
  }
};

// A run that replaced some originals and could not put them back: the tree is half converted,
// and the message says how to restore it.
class EPartiallyApplied : public EVexError {
 public:
  using EVexError::EVexError;
};

// Form data that cannot be read: damaged binary streams, bad resource headers.  The offset is
// the byte position in the file where the damage was found (-1 when unknown).
class EFormDataError : public EVexError {
 public:
  EFormDataError(std::string message, std::string fileName = {}, std::int64_t offset = -1)
      : EVexError(offset >= 0 ? message + " (at offset " + std::to_string(offset) + ")" : message,
                  std::move(fileName)),
        Offset(offset) {}
  std::int64_t Offset;
};

}  // namespace vex

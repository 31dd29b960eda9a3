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

// A message followed by the system's reason for the last failed call: "... (Permission denied)".
inline std::string WithCause(std::string_view message) {
  return std::string(message) + " (" + std::strerror(errno) + ")";
}

// A file or folder that cannot be opened, read, created or written.
class EFileError : public EVexError {
 public:
  using EVexError::EVexError;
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

// Error families that end a run.  Each carries the system's message and, where there is one,
// the file it concerns; what() gives "file: message" so that every report names the file.
#pragma once

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

namespace vex {

class EVexError : public std::runtime_error {
 public:
  EVexError(std::string message, std::string fileName = {})
      : std::runtime_error(WhatText(message, fileName)), Message(std::move(message)), FileName(std::move(fileName)) {}
  std::string Message;   // the text alone, as the system words it
  std::string FileName;  // empty when no file is concerned

  // Names the file of an error raised by code that works on text or bytes and knows no file;
  // an error that names its file already keeps it.
  void NameFile(std::string_view fileName) {
    if (!FileName.empty() || fileName.empty()) return;
    FileName = fileName;
    static_cast<std::runtime_error&>(*this) = std::runtime_error(WhatText(Message, FileName));
  }

 private:
  static std::string WhatText(const std::string& message, const std::string& fileName) {
    return fileName.empty() ? message : fileName + ": " + message;
  }
};

// Runs the work on one file; an error of the family that names no file is given this one.
// The file is named here, where the work on it starts, not by each reader it goes through.
template <class Work>
decltype(auto) OnFile(std::string_view fileName, Work&& work) {
  try {
    return std::forward<Work>(work)();
  } catch (EVexError& e) {
    e.NameFile(fileName);
    throw;
  }
}

// The errno value the file helpers leave for a file that is not a regular file (a FIFO, a
// device, a socket): no system error says that, and reading one could block or never end.
inline constexpr int kNotARegularFile = 0x10001;

// Why a file operation failed, from its errno value: the system's wording, or ours for
// kNotARegularFile.
inline std::string ErrorCause(int error) {
  if (error == kNotARegularFile) return "not a regular file";
  return std::strerror(error);
}

// "<what> (<why>)": what failed (a message or a file name) with the errno cause.
inline std::string WithCause(std::string_view what, int error = errno) {
  return std::string(what) + " (" + ErrorCause(error) + ")";
}

// A file or folder that cannot be opened, read, created or written.
class EFileError : public EVexError {
 public:
  using EVexError::EVexError;
  // "<what failed> (<why>)": the message of a failed operation with its errno cause.
  static EFileError FromErrno(std::string_view what, std::string fileName, int error = errno) {
    return EFileError(WithCause(what, error), std::move(fileName));
  }
};

// A run that replaced some originals and could not put them back: the tree is half converted.
// The message says so first, then how to restore it; it names the undo file (empty without
// backups) itself, so the file is no prefix of what().
class EPartiallyApplied : public EVexError {
 public:
  EPartiallyApplied(std::string message, std::string undoFileName)
      : EVexError(std::move(message)), UndoFileName(std::move(undoFileName)) {}
  std::string UndoFileName;
};

// Text that cannot be decoded or encoded: an unknown code page, UTF-16 of odd length.
class EEncodingError : public EVexError {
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

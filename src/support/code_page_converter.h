// Converts text between one ANSI code page and UTF-8, with the system's own tables: iconv
// (posix/), the Win32 code page calls (windows/).  Strict both ways: a conversion fails instead
// of substituting a character; text_encoding.cpp builds its lossless rules on top of it.  One
// converter serves one thread at a time (iconv keeps state).
#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace vex {

class TCodePageConverter {
 public:
  explicit TCodePageConverter(int codePage);
  ~TCodePageConverter();
  TCodePageConverter(const TCodePageConverter&) = delete;
  TCodePageConverter& operator=(const TCodePageConverter&) = delete;

  // Whether the system knows the code page.
  bool Ok() const;
  // Why it is not Ok, as an errno value: EINVAL when the system does not know the code page,
  // another value (EMFILE, ENOMEM) when it had no resources to open a converter; 0 when Ok.
  int OpenError() const;
  // Converts the whole input; false when any of it has no counterpart.
  bool ToUtf8(std::string_view bytes, std::string& utf8);
  bool FromUtf8(std::string_view utf8, std::string& bytes);

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace vex

#include "support/code_page_converter.h"

#include <windows.h>

#include <cerrno>

namespace vex {

namespace {

// Strict conversions into and out of UTF-16 (flags: MB_ERR_INVALID_CHARS where allowed).
bool ToWide(UINT codePage, DWORD flags, std::string_view bytes, std::wstring& wide) {
  wide.clear();
  if (bytes.empty()) return true;
  const int n = ::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), nullptr, 0);
  if (n <= 0) return false;
  wide.resize(static_cast<std::size_t>(n));
  return ::MultiByteToWideChar(codePage, flags, bytes.data(), static_cast<int>(bytes.size()), wide.data(), n) == n;
}

bool FromWide(UINT codePage, std::wstring_view wide, std::string& bytes) {
  bytes.clear();
  if (wide.empty()) return true;
  const int n =
      ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
  if (n <= 0) return false;
  bytes.resize(static_cast<std::size_t>(n));
  return ::WideCharToMultiByte(codePage, 0, wide.data(), static_cast<int>(wide.size()), bytes.data(), n, nullptr,
                               nullptr) == n;
}

}  // namespace

struct TCodePageConverter::TImpl {
  UINT codePage;
  std::wstring wide, back;  // scratch, kept between calls
};

TCodePageConverter::TCodePageConverter(int codePage) : FImpl(std::make_unique<TImpl>()) {
  FImpl->codePage = static_cast<UINT>(codePage);
}
TCodePageConverter::~TCodePageConverter() = default;

bool TCodePageConverter::Ok() const { return ::IsValidCodePage(FImpl->codePage) != 0; }
// The code page tables are the system's own, always there: a code page is known or not.
int TCodePageConverter::OpenError() const { return Ok() ? 0 : EINVAL; }

bool TCodePageConverter::ToUtf8(std::string_view bytes, std::string& utf8) {
  return ToWide(FImpl->codePage, MB_ERR_INVALID_CHARS, bytes, FImpl->wide) && FromWide(CP_UTF8, FImpl->wide, utf8);
}

bool TCodePageConverter::FromUtf8(std::string_view utf8, std::string& bytes) {
  // The system writes a character the code page lacks as its nearest look-alike or as '?'; the
  // bytes count only when they read back as the same characters.
  return ToWide(CP_UTF8, MB_ERR_INVALID_CHARS, utf8, FImpl->wide) && FromWide(FImpl->codePage, FImpl->wide, bytes) &&
         ToWide(FImpl->codePage, 0, bytes, FImpl->back) && FImpl->back == FImpl->wide;
}

}  // namespace vex

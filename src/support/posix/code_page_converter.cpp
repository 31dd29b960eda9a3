#include "support/code_page_converter.h"

#include <fcntl.h>
#include <iconv.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace vex {

namespace {

std::string IconvName(int codePage) {
  if (codePage >= 28591 && codePage <= 28605) return "ISO-8859-" + std::to_string(codePage - 28590);
  switch (codePage) {
    case 20866:
      return "KOI8-R";
    case 21866:
      return "KOI8-U";
    case 65001:
      return "UTF-8";
    default:
      return "CP" + std::to_string(codePage);
  }
}

// Why iconv_open failed.  It says EINVAL also when it could not load the conversion's module for
// want of file handles or memory; a file that cannot be opened either tells those apart.
int OpenFailure() {
  const int error = errno;
  if (error != EINVAL) return error;
  const int probe = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (probe < 0) return errno;
  ::close(probe);
  return EINVAL;
}

struct IconvHandle {
  iconv_t h;
  IconvHandle(const std::string& to, const std::string& from) : h(iconv_open(to.c_str(), from.c_str())) {
    if (!ok()) error = OpenFailure();
  }
  ~IconvHandle() {
    if (ok()) iconv_close(h);
  }
  IconvHandle(const IconvHandle&) = delete;
  IconvHandle& operator=(const IconvHandle&) = delete;
  bool ok() const { return h != reinterpret_cast<iconv_t>(-1); }
  int error = 0;  // why iconv_open failed: EINVAL for a conversion it does not know
  void reset() { iconv(h, nullptr, nullptr, nullptr, nullptr); }
  // Converts the whole input; false when any of it cannot be converted.
  bool convert(std::string_view in, std::string& out) {
    reset();
    out.clear();
    char* src = const_cast<char*>(in.data());
    size_t srcLeft = in.size();
    std::array<char, 64> buf{};
    while (srcLeft > 0) {
      char* dst = buf.data();
      size_t dstLeft = buf.size();
      size_t r = iconv(h, &src, &srcLeft, &dst, &dstLeft);
      out.append(buf.data(), buf.size() - dstLeft);
      if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    char* dst = buf.data();
    size_t dstLeft = buf.size();
    if (iconv(h, nullptr, nullptr, &dst, &dstLeft) == static_cast<size_t>(-1)) return false;
    out.append(buf.data(), buf.size() - dstLeft);
    return true;
  }
};

}  // namespace

struct TCodePageConverter::TImpl {
  IconvHandle toUtf8;
  IconvHandle fromUtf8;
  explicit TImpl(const std::string& name) : toUtf8("UTF-8", name), fromUtf8(name, "UTF-8") {}
};

TCodePageConverter::TCodePageConverter(int codePage) : FImpl(std::make_unique<TImpl>(IconvName(codePage))) {}
TCodePageConverter::~TCodePageConverter() = default;

bool TCodePageConverter::Ok() const { return FImpl->toUtf8.ok() && FImpl->fromUtf8.ok(); }
int TCodePageConverter::OpenError() const { return FImpl->toUtf8.error ? FImpl->toUtf8.error : FImpl->fromUtf8.error; }
bool TCodePageConverter::ToUtf8(std::string_view bytes, std::string& utf8) {
  return FImpl->toUtf8.convert(bytes, utf8);
}
bool TCodePageConverter::FromUtf8(std::string_view utf8, std::string& bytes) {
  return FImpl->fromUtf8.convert(utf8, bytes);
}

}  // namespace vex

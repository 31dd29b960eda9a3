#include "support/text_encoding.h"

#include "support/code_page_converter.h"
#include "support/errors.h"
#include "support/utf8.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <unordered_map>

namespace vex {

namespace {

// Bytes that cannot be decoded are kept as the code points U+DC00 + byte (lone low
// surrogates, which no valid text contains), and written back as the byte itself.
constexpr char32_t kEscapeBase = 0xDC00;

// Reads the code point at i and steps over it; false, with i left on it, for a byte that
// starts no sequence.
bool NextCodePoint(std::string_view s, size_t& i, char32_t& cp) {
  const std::size_t length = Utf8Sequence(s, i, cp);
  i += length;
  return length != 0;
}

bool IsMultiByteCodePage(int codePage) {
  return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950 ||
         codePage == 65001;
}

// A single-byte code page as two tables: byte -> UTF-8 text, code point -> byte.
struct SingleByteTable {
  std::array<std::string, 256> decode;
  std::unordered_map<char32_t, unsigned char> encode;
};

// A multi-byte code page is converted by the system, one sequence at a time.
struct MultiByteConverter {
  std::mutex m;
  TCodePageConverter codePage;
  explicit MultiByteConverter(int number) : codePage(number) {}
};

struct CodePageEntry {
  std::unique_ptr<SingleByteTable> single;
  std::unique_ptr<MultiByteConverter> multi;
  bool supported = false;
};

// A converter the system could not open for want of resources (file handles, memory) says
// nothing about the code page: that is raised as what it is, and not remembered.
void RefuseResourceFailure(const TCodePageConverter& converter, int codePage) {
  if (const int error = converter.OpenError(); error != 0 && error != EINVAL)
    throw EEncodingError("Cannot open the converter of code page " + std::to_string(codePage) + " (" +
                         ErrorCause(error) + ").");
}

std::unique_ptr<SingleByteTable> BuildSingleByteTable(int codePage) {
  TCodePageConverter h(codePage);
  RefuseResourceFailure(h, codePage);
  if (!h.Ok()) return nullptr;
  auto t = std::make_unique<SingleByteTable>();
  std::array<bool, 256> defined{};
  for (int b = 0; b < 256; ++b) {
    char c = static_cast<char>(b);
    std::string out;
    size_t i = 0;
    char32_t cp = 0;
    if (h.ToUtf8(std::string_view(&c, 1), out) && !out.empty() && NextCodePoint(out, i, cp) && i == out.size() &&
        !t->encode.contains(cp)) {
      t->decode[b] = out;
      t->encode.emplace(cp, static_cast<unsigned char>(b));
      defined[b] = true;
    }
  }
  // Undefined bytes read as the C1 control of the same number where that is free, as Windows
  // does for 0x81, 0x8D, 0x8F, 0x90 and 0x9D of 1252; otherwise as an escape.
  for (int b = 0; b < 256; ++b) {
    if (defined[b]) continue;
    char32_t cp = t->encode.contains(static_cast<char32_t>(b)) ? kEscapeBase + b : static_cast<char32_t>(b);
    AppendUtf8(t->decode[b], cp);
    t->encode.emplace(cp, static_cast<unsigned char>(b));
  }
  return t;
}

CodePageEntry& Lookup(int codePage) {
  static std::mutex m;
  static std::map<int, CodePageEntry> cache;
  std::lock_guard lock(m);
  auto [it, inserted] = cache.try_emplace(codePage);
  if (!inserted) return it->second;
  try {
    if (codePage == 65001) {
      it->second.supported = true;
    } else if (IsMultiByteCodePage(codePage)) {
      auto conv = std::make_unique<MultiByteConverter>(codePage);
      RefuseResourceFailure(conv->codePage, codePage);
      if (conv->codePage.Ok()) {
        it->second.multi = std::move(conv);
        it->second.supported = true;
      }
    } else if ((it->second.single = BuildSingleByteTable(codePage))) {
      it->second.supported = true;
    }
  } catch (const EEncodingError&) {
    cache.erase(it);  // a later call, with resources freed, tries again
    throw;
  }
  return it->second;
}

CodePageEntry& RequireCodePage(int codePage) {
  CodePageEntry& e = Lookup(codePage);
  if (!e.supported) throw EEncodingError("Code page " + std::to_string(codePage) + " is not supported.");
  return e;
}

std::string DecodeMultiByte(std::string_view bytes, MultiByteConverter& conv) {
  std::lock_guard lock(conv.m);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  size_t i = 0;
  std::string piece;
  while (i < bytes.size()) {
    auto b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      out += static_cast<char>(b);
      ++i;
      continue;
    }
    // Try the shortest sequence (two bytes, then one, three, four) that converts.  A sequence
    // whose character encodes back to other bytes (code pages map some characters twice, as
    // 950 does F9F9 and A2A4) is kept as escapes, byte by byte, so that it is written back as
    // it was.
    bool done = false;
    std::string back;
    for (size_t len : {size_t{2}, size_t{1}, size_t{3}, size_t{4}}) {
      if (i + len > bytes.size()) continue;
      std::string_view sequence = bytes.substr(i, len);
      if (conv.codePage.ToUtf8(sequence, piece) && !piece.empty()) {
        if (conv.codePage.FromUtf8(piece, back) && back == sequence) {
          out += piece;
        } else {
          for (char c : sequence) {
            auto sb = static_cast<unsigned char>(c);
            if (sb < 0x80) out += c;
            else AppendUtf8(out, kEscapeBase + sb);
          }
        }
        i += len;
        done = true;
        break;
      }
    }
    if (!done) {
      AppendUtf8(out, kEscapeBase + b);
      ++i;
    }
  }
  return out;
}

std::string EncodeMultiByte(std::string_view utf8, MultiByteConverter& conv) {
  std::lock_guard lock(conv.m);
  std::string out;
  out.reserve(utf8.size());
  std::string piece;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t start = i;
    char32_t cp = 0;
    if (!NextCodePoint(utf8, i, cp)) {
      out += utf8[i++];  // not UTF-8 at all: keep the byte
      continue;
    }
    if (cp < 0x80) {
      out += static_cast<char>(cp);
    } else if (cp >= kEscapeBase + 0x80 && cp <= kEscapeBase + 0xFF) {
      out += static_cast<char>(cp - kEscapeBase);
    } else if (conv.codePage.FromUtf8(utf8.substr(start, i - start), piece)) {
      out += piece;
    } else {
      out += '?';
    }
  }
  return out;
}

std::string DecodeUtf16(std::string_view bytes) {
  if (bytes.size() % 2 != 0) throw EEncodingError("UTF-16 text has an odd number of bytes.");
  std::string out;
  out.reserve(bytes.size());
  size_t n = bytes.size() / 2;
  auto unit = [&](size_t k) {
    return static_cast<char32_t>(static_cast<unsigned char>(bytes[2 * k]) |
                                 (static_cast<unsigned char>(bytes[2 * k + 1]) << 8));
  };
  for (size_t k = 0; k < n; ++k) {
    char32_t u = unit(k);
    if (IsHighSurrogate(u) && k + 1 < n) {
      char32_t lo = unit(k + 1);
      if (IsLowSurrogate(lo)) {
        AppendUtf8(out, CombineSurrogates(u, lo));
        ++k;
        continue;
      }
    }
    AppendUtf8(out, u);  // unpaired surrogates are kept as they are
  }
  return out;
}

std::string EncodeUtf16(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size() * 2);
  auto put = [&](char32_t u) {
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  };
  size_t i = 0;
  while (i < utf8.size()) {
    char32_t cp = 0;
    if (!NextCodePoint(utf8, i, cp)) {
      put(0xFFFD);
      ++i;
    } else if (cp >= 0x10000) {
      put(0xD800 + ((cp - 0x10000) >> 10));
      put(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      put(cp);
    }
  }
  return out;
}

// Length of the leading run of 7-bit bytes; eight bytes at a time, as most text is ASCII.
size_t AsciiPrefix(std::string_view s) {
  size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t word;
    std::memcpy(&word, s.data() + i, 8);
    if (word & 0x8080808080808080ull) break;
  }
  while (i < s.size() && static_cast<unsigned char>(s[i]) < 0x80) ++i;
  return i;
}

bool IsAscii(std::string_view s) { return AsciiPrefix(s) == s.size(); }

std::string DecodeSingleByte(std::string_view bytes, const SingleByteTable& t) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 8);
  for (size_t i = 0; i < bytes.size();) {
    const size_t ascii = AsciiPrefix(bytes.substr(i));
    out.append(bytes.substr(i, ascii));
    i += ascii;
    if (i < bytes.size()) out += t.decode[static_cast<unsigned char>(bytes[i++])];
  }
  return out;
}

std::string EncodeSingleByte(std::string_view utf8, const SingleByteTable& t) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    const size_t ascii = AsciiPrefix(utf8.substr(i));
    out.append(utf8.substr(i, ascii));
    i += ascii;
    if (i == utf8.size()) break;
    char32_t cp = 0;
    if (!NextCodePoint(utf8, i, cp)) {
      out += utf8[i++];  // not UTF-8 at all: keep the byte
      continue;
    }
    auto it = t.encode.find(cp);
    out += it != t.encode.end() ? static_cast<char>(it->second) : '?';
  }
  return out;
}


}  // namespace

std::string_view ByteOrderMark(TEncodingKind kind) {
  switch (kind) {
    case TEncodingKind::UTF8: return "\xEF\xBB\xBF";
    case TEncodingKind::Unicode: return "\xFF\xFE";
    case TEncodingKind::Default: break;
  }
  return {};
}

TMarkedBytes SplitByteOrderMark(std::string_view bytes) {
  for (const TEncodingKind kind : {TEncodingKind::UTF8, TEncodingKind::Unicode})
    if (const std::string_view mark = ByteOrderMark(kind); bytes.starts_with(mark))
      return {kind, bytes.substr(mark.size())};
  return {TEncodingKind::Default, bytes};
}

std::string Decode(std::string_view bytes, const TTextEncoding& enc) {
  switch (enc.Kind) {
    case TEncodingKind::UTF8: return std::string(bytes);
    case TEncodingKind::Unicode: return DecodeUtf16(bytes);
    case TEncodingKind::Default: break;
  }
  CodePageEntry& e = RequireCodePage(enc.CodePage);
  if (IsAscii(bytes) || enc.CodePage == 65001) return std::string(bytes);
  return e.single ? DecodeSingleByte(bytes, *e.single) : DecodeMultiByte(bytes, *e.multi);
}

std::string Encode(std::string_view utf8, const TTextEncoding& enc) {
  switch (enc.Kind) {
    case TEncodingKind::UTF8: return std::string(utf8);
    case TEncodingKind::Unicode: return EncodeUtf16(utf8);
    case TEncodingKind::Default: break;
  }
  CodePageEntry& e = RequireCodePage(enc.CodePage);
  if (IsAscii(utf8) || enc.CodePage == 65001) return std::string(utf8);
  return e.single ? EncodeSingleByte(utf8, *e.single) : EncodeMultiByte(utf8, *e.multi);
}

bool IsSupportedCodePage(int codePage) { return Lookup(codePage).supported; }

}  // namespace vex

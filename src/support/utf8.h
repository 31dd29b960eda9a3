// UTF-8 and UTF-16 code units, one code point at a time: the one codec every reader and writer
// of text uses.  Inline, as the form readers and writers call it once per non-ASCII character.
//
// Surrogates (U+D800..U+DFFF) are code points of their own here.  UTF-16 files can hold one
// without its partner, and Decode keeps undecodable bytes as U+DC80..U+DCFF: both must survive
// the way through UTF-8 to come back as they were, so Utf8Sequence accepts them encoded on their
// own in three bytes (as WTF-8 does).  A caller that takes text from outside as UTF-8 asks
// IsValidUtf8, which refuses them as the UTF-8 standard does.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vex {

inline bool IsSurrogate(char32_t cp) { return cp >= 0xD800 && cp < 0xE000; }
inline bool IsHighSurrogate(char32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
inline bool IsLowSurrogate(char32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }
// The code point of a high and a low surrogate in this order.
inline char32_t CombineSurrogates(char32_t high, char32_t low) {
  return 0x10000 + ((high - 0xD800) << 10) + (low - 0xDC00);
}

// Appends the UTF-8 bytes of a code point (up to U+10FFFF; a surrogate in three bytes).
inline void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Length (1 to 4) of the UTF-8 sequence at s[i] with its code point, or 0 when none starts
// there: a stray continuation byte, an overlong form, a sequence cut short or beyond U+10FFFF.
// A surrogate encoded on its own is a sequence (see above).
inline std::size_t Utf8Sequence(std::string_view s, std::size_t i, char32_t& cp) {
  const auto c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  const std::size_t extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
  if (extra == 0 || s.size() - i <= extra) return 0;
  char32_t v = c & (0x3F >> extra);
  for (std::size_t k = 1; k <= extra; ++k) {
    const auto b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    v = (v << 6) | (b & 0x3F);
  }
  const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
  if (v < minimum || v > 0x10FFFF) return 0;
  cp = v;
  return extra + 1;
}

// Whether the bytes are UTF-8 as the standard defines it: no surrogates, nothing overlong.
inline bool IsValidUtf8(std::string_view s) {
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp;
    const std::size_t length = Utf8Sequence(s, i, cp);
    if (length == 0 || IsSurrogate(cp)) return false;
    i += length;
  }
  return true;
}

// Appends the UTF-16 units of a code point (a surrogate as the one unit it is).
inline void AppendUtf16(std::u16string& units, char32_t cp) {
  if (cp >= 0x10000) {
    units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  } else {
    units.push_back(static_cast<char16_t>(cp));
  }
}

}  // namespace vex

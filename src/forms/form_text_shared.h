// What the text-form writer (form_text_writer.cpp) and reader (form_text_reader.cpp) share:
// the integer sizes of the IDE, identifier classes and the UTF-16 units of stored strings.
// The identifier tests look at eight bytes at a time (SWAR): names are checked for every
// property written, and most are longer than eight characters.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "forms/binary_stream.h"
#include "support/string_utils.h"
#include "support/utf8.h"

namespace vex::form_text {

// The smallest integer tag that holds the value, as the IDE's writer chooses it.
inline TStreamValue MinimalInteger(std::int64_t v) {
  TStreamValue r;
  r.Int = v;
  if (v >= -128 && v <= 127)
    r.Type = TValueType::vaInt8;
  else if (v >= -32768 && v <= 32767)
    r.Type = TValueType::vaInt16;
  else if (v >= INT32_MIN && v <= INT32_MAX)
    r.Type = TValueType::vaInt32;
  else
    r.Type = TValueType::vaInt64;
  return r;
}

// Identifier characters of the text form; bytes of multi-byte UTF-8 characters count as letters.
enum : unsigned char { kStartsIdent = 1, kInIdent = 2, kDot = 4, kOtherChar = 8 };
inline constexpr auto kCharClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    t[c] = IsIdentStart(ch) ? kStartsIdent | kInIdent : IsIdentChar(ch) ? kInIdent : c == '.' ? kDot : kOtherChar;
  }
  return t;
}();
inline unsigned char CharClass(char c) { return kCharClass[static_cast<unsigned char>(c)]; }
inline bool IdentStart(char c) { return CharClass(c) & kStartsIdent; }
inline bool IdentChar(char c) { return CharClass(c) & kInIdent; }

// Whether all eight bytes continue an identifier (letters, digits, '_', bytes above 127):
// each range test sets a byte's high bit without carrying into the next byte.
inline bool IdentChars8(const char* eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  std::uint64_t bytes;
  std::memcpy(&bytes, eight, 8);
  const std::uint64_t low7 = bytes & ~kHighBits;
  const auto inRange = [](std::uint64_t v, unsigned first, unsigned last) {
    return (v + kOnes * (0x80 - first)) & ~(v + kOnes * (0x7F - last));
  };
  const std::uint64_t ok =
      bytes | inRange(low7 | kOnes * 0x20, 'a', 'z') | inRange(low7, '0', '9') | inRange(low7, '_', '_');
  return (ok & kHighBits) == kHighBits;
}

// The classes of the characters after the first, or-ed together; eight at a time while they
// continue the identifier, as names are checked for every property written.
inline unsigned char RestClasses(std::string_view s) {
  std::size_t i = 1;
  while (i + 8 <= s.size() && IdentChars8(s.data() + i)) i += 8;
  unsigned char any = 0;
  for (; i < s.size(); ++i) any |= CharClass(s[i]);
  return any;
}

inline bool IsIdentifier(std::string_view s) {
  return !s.empty() && IdentStart(s.front()) && !(RestClasses(s) & (kDot | kOtherChar));
}

// Identifiers joined by dots ("Font.Name"); with allowLeadingDot also ".Owner".
inline bool IsDottedIdentifier(std::string_view s, bool allowLeadingDot) {
  if (allowLeadingDot && s.starts_with('.')) s.remove_prefix(1);
  if (s.empty() || !IdentStart(s.front())) return false;
  const unsigned char rest = RestClasses(s);
  if (rest & kOtherChar) return false;
  if (!(rest & kDot)) return true;
  // Each dot is followed by the start of an identifier.
  for (std::size_t dot = s.find('.'); dot != std::string_view::npos; dot = s.find('.', dot + 1))
    if (dot + 1 == s.size() || !IdentStart(s[dot + 1])) return false;
  return true;
}

inline bool IsObjectKeyword(std::string_view word) {
  return SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline");
}

// A stored UTF-8 string -> UTF-16 units; surrogates encoded on their own are taken as units,
// a byte that starts no valid sequence becomes U+FFFD.
inline void DecodeUtf8(std::string_view s, std::u16string& units) {
  units.clear();
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t length = Utf8Sequence(s, i, cp);
    AppendUtf16(units, length ? cp : U'\uFFFD');
    i += length ? length : 1;
  }
}

// A stored wide string (UTF-16 little-endian) -> its units.
inline void DecodeWide(std::string_view s, std::u16string& units) {
  units.resize(s.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] =
        static_cast<char16_t>(static_cast<unsigned char>(s[2 * i]) | static_cast<unsigned char>(s[2 * i + 1]) << 8);
}

// UTF-16 units -> UTF-8; a surrogate without its partner is encoded on its own.
inline std::string EncodeUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (IsHighSurrogate(cp) && i + 1 < units.size() && IsLowSurrogate(units[i + 1]))
      cp = CombineSurrogates(cp, units[++i]);
    AppendUtf8(out, cp);
  }
  return out;
}

// The text being written: one buffer, sized up front and doubled when a value needs more.

}  // namespace vex::form_text

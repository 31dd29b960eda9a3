// Small text helpers with the semantics the Delphi sources rely on: ASCII case folding,
// case-insensitive comparison, line splitting at CR LF, CR or LF.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Inline: the scanners call these once per byte.
inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c; }
inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }
// Identifier characters as every reader of Pascal-shaped text takes them: ASCII letters, the
// underscore and every byte of a multi-byte UTF-8 character (names in other scripts) start an
// identifier; digits continue one.  The tokenizer's and the form reader's byte tables are built
// from these two.
constexpr bool IsIdentStart(char c) {
  const auto u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || u == '_' || u >= 0x80;
}
constexpr bool IsIdentChar(char c) { return IsIdentStart(c) || (c >= '0' && c <= '9'); }
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Equal without regard to the case of A-Z / a-z.
bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, folding a-z to A-Z first.
int CompareText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view s, std::string_view prefix);  // case-insensitive
// Hash of the text without regard to the case of A-Z / a-z (FNV-1a over folded bytes).
std::uint64_t FoldedHash(std::string_view s);
// Hash and equality for unordered containers keyed by text without regard to case; both take
// any string type, so a lookup by string_view allocates nothing.
struct TTextHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return static_cast<std::size_t>(FoldedHash(s)); }
};
struct TSameText {
  using is_transparent = void;
  bool operator()(std::string_view a, std::string_view b) const { return SameText(a, b); }
};  // Text between two characters, such as a value in parentheses.
std::string Enclosed(char Open, std::string_view Text, char Close);
// Removes characters with codes 0..32 at both ends (Delphi's Trim).
std::string_view Trim(std::string_view s);
// Splits at each CR LF pair, lone CR or lone LF; a break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Whether SplitLines(text) would give these lines, without splitting it.
bool SameLines(const std::vector<std::string>& lines, std::string_view text);
// Joins with CR LF between lines (none after the last).
std::string JoinLines(const std::vector<std::string>& lines, std::string_view sep = "\r\n");

// The name closest to a mistyped word (edit distance, letter case ignored) when it is close
// enough to be what was meant: at most two edits, and fewer than the word has letters; empty
// otherwise.  For "did you mean" hints.
std::string_view ClosestName(std::string_view word, const std::vector<std::string_view>& names);

// Name=value lines with names compared without regard to case (the string list of the
// class library in its name=value use).
class TNameValueList {
 public:
  std::vector<std::string> Lines;

  // Index of the first line whose name (text before the first '=') matches, or -1.
  int IndexOfName(std::string_view name) const;
  // Value after the first '=' of the first line with that name; empty when there is none.
  std::string Value(std::string_view name) const;
  // Replaces the value of the first line with that name, or appends "name=value".
  void SetValue(std::string_view name, std::string_view value);
  static std::string_view NameOf(std::string_view line);
  static std::string_view ValueOf(std::string_view line);
};

}  // namespace vex

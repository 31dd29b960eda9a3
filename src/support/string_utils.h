// Small text helpers with the semantics the Delphi sources rely on: ASCII case folding,
// case-insensitive comparison, line splitting at CR LF, CR or LF.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace vex {

char AsciiUpper(char c);
char AsciiLower(char c);
std::string UpperCase(std::string_view s);
std::string LowerCase(std::string_view s);
// Equal without regard to the case of A-Z / a-z.
bool SameText(std::string_view a, std::string_view b);
// <0, 0, >0 like strcmp, folding a-z to A-Z first.
int CompareText(std::string_view a, std::string_view b);
bool StartsWithText(std::string_view s, std::string_view prefix);  // case-insensitive
// Removes characters with codes 0..32 at both ends (Delphi's Trim).
std::string_view Trim(std::string_view s);
// Splits at each CR LF pair, lone CR or lone LF; a break at the very end adds no empty line.
std::vector<std::string> SplitLines(std::string_view text);
// Joins with CR LF between lines (none after the last).
std::string JoinLines(const std::vector<std::string>& lines, std::string_view sep = "\r\n");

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

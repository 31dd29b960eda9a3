// Text forms of property values as the translation rules read and write them: the value text
// of a property is exactly its form text ('SQL Server' with its quotes, a parenthesised list
// over several lines, an identifier), and every value a rule emits is form text again.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "support/string_utils.h"

namespace vex {

// Removes blanks (codes 1 to 32) and one enclosing quote or parenthesis at each end; the two
// ends are treated independently, so doubled quotes and character codes inside stay as
// written.  A value made only of blanks keeps its last blank.  The result views `Value`.
std::string_view StripValue(std::string_view Value);

// Replaces every line by its StripValue and deletes the lines that become empty; whether a
// line is left.  Turns the items of a string list into their texts ("name=value").
bool StripValueLines(std::vector<std::string>& Lines);

// Whether `Text` equals one of the blank-separated `Names`, letter case ignored.
bool MatchesAny(std::string_view Text, std::string_view Names);
// The same with letter case counting.
bool IsOneOf(std::string_view Text, std::string_view Names);

// A string list value as name=value parameters: the lines of the stripped value cleaned by
// StripValueLines; names are looked up without regard to case, the first line wins.
TNameValueList ParameterList(std::string_view ValueText);

// The content of a quoted form string ('it''s' -> it's): up to the closing quote, doubled
// quotes reduced to one.  A text that does not start with a quote is returned unchanged.
std::string DequoteFormString(std::string_view Text);

// The text as a quoted form string: enclosed in single quotes, each quote inside doubled.
std::string QuoteFormString(std::string_view Text);

// Each single quote doubled, for text that goes between the quotes of a form string.
std::string DoubleQuotes(std::string_view Text);
// The reverse: each doubled quote reduced to one.
std::string UndoubleQuotes(std::string_view Text);

// The value of a string property as valid form text: a value that already is a form string
// literal (quoted parts and character codes) is kept as written, anything else is quoted.
std::string FormStringOf(std::string_view ValueText);

// Reads a property value as a boolean the way the class library does: True or False in any
// letter case, or a number (zero is false).  Throws EFormDataError for anything else.
bool ReadBooleanValue(std::string_view ValueText);

}  // namespace vex

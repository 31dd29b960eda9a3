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

// Whether `Text` equals one of the blank-separated `Names`, letter case ignored.
bool MatchesAny(std::string_view Text, std::string_view Names);
// The same with letter case counting.
bool IsOneOf(std::string_view Text, std::string_view Names);

// The value of a string property as valid form text: a value that already is a form string
// literal (quoted parts and character codes) is kept as written, anything else is written as
// a string of its characters.
std::string FormStringOf(std::string_view ValueText);

// Reads a property value as a boolean the way the class library does: True or False in any
// letter case, or a number (zero is false).  Throws EFormDataError for anything else.
bool ReadBooleanValue(std::string_view ValueText);

}  // namespace vex

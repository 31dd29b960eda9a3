// Property values as the property hooks of the form parsers read and write them.  A hook is
// handed a value's form text exactly as written ('caf'#233, pieces joined by "+", a list over
// several lines); what the value says is read through the form-text reader, and every string
// or string list a hook emits is written by the form-text writer that binary forms use, in
// the IDE's layout (#NNN codes, 64-character pieces joined by " +"), apostrophes doubled as
// the rules have always written them.  A value a
// hook passes on unchanged needs none of this: its text stays as it was.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "forms/binary_stream.h"
#include "support/string_utils.h"

namespace vex {

enum class TValueKind : std::uint8_t {
  String,      // quoted pieces and #codes, pieces joined by "+"
  StringList,  // a parenthesised list whose items are all strings, or an empty one
  Identifier,  // enumeration values, component references (dotted), True, False, nil, Null
  Number,      // integers, floating-point numbers, currency, dates
  Set,         // [a, b]
  Collection,  // <item ... end>
  Binary,      // {hex}
  List,        // a parenthesised list holding other values than strings
};

// A property value as it reads.
struct TPropertyValue {
  TValueKind Kind = TValueKind::Identifier;
  // String: its characters (UTF-8), pieces joined, quotes undoubled, codes decoded.
  // StringList: its items' characters joined by CR LF.
  // Every other kind: the value text as written, without the blanks around it.
  std::string Text;
  // StringList: the characters of each item.  Set: the element names.
  std::vector<std::string> Items;
  // The whole value as the form reader stores it: collection items with their properties
  // (StringCharacters of form_text.h reads their strings), numbers, binary data.
  TStreamValue Stream;
};

// Reads the value text a property hook is handed.  Throws EFormDataError, its message naming
// PropName, when the text is not one value the form reader can read.
TPropertyValue ReadPropertyValue(std::string_view ValueText, std::string_view PropName = {});

// The characters of each item of a string list; a single string is a list of one item, any
// other value a list of none.
std::vector<std::string> ReadStringItems(std::string_view ValueText, std::string_view PropName = {});

// A string list of name=value items as a parameter list: ReadStringItems without the empty
// items.
TNameValueList ReadParameterList(std::string_view ValueText, std::string_view PropName = {});

// Whether the text stands in a form as it is, as one value of any kind.
bool ReadsAsValue(std::string_view Text);
// The same, as one number or one identifier.
bool IsBareValue(std::string_view Text);

// The value texts below are those a form parser's entries (TPropEntry) hold: the first line
// follows "Name = ", and each further line carries the blanks beyond the two that the rebuilt
// object puts in front of every further line (TFormParser::MakeObject), so that the rebuilt
// object shows the IDE's layout.  Split into lines, they are an entry's lines.

// Any value, as the form-text writer writes it.  Throws EFormDataError for what text cannot
// carry (see WriteFormText).
std::string FormValueText(const TStreamValue& Value);
// A string of these characters (UTF-8).
std::string FormStringText(std::string_view Chars);
// A string list of these items, in the IDE's layout: "(", each item on its own line, ")"
// after the last; "()" for none.
std::string FormStringListText(const std::vector<std::string>& Items);
// The lines of one item of a string list, for a list whose frame a rule lays out itself: one
// line for a short item; for an item over 64 characters an empty line, then its pieces, as
// the IDE writes a long item of a list.
std::vector<std::string> FormListItemLines(std::string_view Chars);

}  // namespace vex

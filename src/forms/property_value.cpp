/*
 * Reads the form text of a property value into a typed value, and writes strings and string lists
 * back as form text. Reading parses the text once, and the kind derived from the parsed value
 * decides which fields are filled. The list readers are built on that one reader. Writing goes the
 * other way: characters become stream values, the form writer lays them out, and the indentation
 * is then cut to what an entry holds.
 */
#include "forms/property_value.h"

#include <algorithm>
#include <optional>

#include "forms/form_text.h"
#include "support/errors.h"

namespace vex {

namespace {

// A nested list makes the outer one a plain List: in (('a') 'b') the first item is itself a
// StringList, not a String. An empty list passes the test with no items to check, so it counts as
// a StringList.
TValueKind KindOf(const TStreamValue& value) {
  switch (value.Type) {
    case TValueType::vaString:
    case TValueType::vaLString:
    case TValueType::vaWString:
    case TValueType::vaUTF8String:
      return TValueKind::String;
    case TValueType::vaList:
      return std::all_of(value.Items.begin(), value.Items.end(),
                         [](const TStreamValue& item) { return KindOf(item) == TValueKind::String; })
                 ? TValueKind::StringList
                 : TValueKind::List;
    case TValueType::vaSet:
      return TValueKind::Set;
    case TValueType::vaCollection:
      return TValueKind::Collection;
    case TValueType::vaBinary:
      return TValueKind::Binary;
    case TValueType::vaIdent:
    case TValueType::vaFalse:
    case TValueType::vaTrue:
    case TValueType::vaNil:
    case TValueType::vaNull:
      return TValueKind::Identifier;
    default:
      return TValueKind::Number;
  }
}

// The writer's text for a property at the start of a line has every further line indented by
// two blanks at least; an entry's lines carry only the blanks beyond those two.
std::string EntryText(std::string text) {
  std::size_t kept = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    text[kept++] = text[i];
    // At the end of the text the comparison finds nothing and fails harmlessly. A line indented by
    // four blanks keeps two; one with fewer than two keeps what it has.
    if (text[i] == '\n' && text.compare(i + 1, 2, "  ") == 0) i += 2;
  }
  text.resize(kept);
  return text;
}

TStreamValue StringValue(std::string_view chars) {
  TStreamValue value;
  value.Type = TValueType::vaUTF8String;
  value.Data = chars;
  return value;
}

}  // namespace

TPropertyValue ReadPropertyValue(std::string_view ValueText, std::string_view PropName) {
  TPropertyValue value;
  try {
    value.Stream = ParseFormValue(ValueText);
  } catch (const EFormDataError& e) {
    // Rethrown as the same type, so a caller's handler for reader errors also catches this one.
    throw EFormDataError("value of " + std::string(PropName) + " cannot be read: " + e.Message);
  }
  value.Kind = KindOf(value.Stream);
  switch (value.Kind) {
    case TValueKind::String:
      value.Text = StringCharacters(value.Stream);
      break;
    case TValueKind::StringList:
      for (const TStreamValue& item : value.Stream.Items) value.Items.push_back(StringCharacters(item));
      value.Text = JoinLines(value.Items);
      break;
    case TValueKind::Set:
      value.Items = value.Stream.Names;
      value.Text = Trim(ValueText);
      break;
    default:
      value.Text = Trim(ValueText);
  }
  return value;
}

std::vector<std::string> ReadStringItems(std::string_view ValueText, std::string_view PropName) {
  TPropertyValue value = ReadPropertyValue(ValueText, PropName);
  switch (value.Kind) {
    case TValueKind::String:
      return {std::move(value.Text)};
    case TValueKind::StringList:
      return std::move(value.Items);
    default:
      // A caller cannot tell a number or a set from an empty list here; ReadPropertyValue gives
      // the kind.
      return {};
  }
}

TNameValueList ReadParameterList(std::string_view ValueText, std::string_view PropName) {
  TNameValueList params;
  for (std::string& item : ReadStringItems(ValueText, PropName))
    if (!item.empty()) params.Lines.push_back(std::move(item));
  return params;
}

namespace {

// The kind of the one value the text holds; none when it holds none.
std::optional<TValueKind> KindOfText(std::string_view text) {
  if (text.empty()) return std::nullopt;
  try {
    return KindOf(ParseFormValue(text));
  } catch (const EFormDataError&) {
    return std::nullopt;
  }
}

}  // namespace

bool ReadsAsValue(std::string_view Text) { return KindOfText(Text).has_value(); }

bool IsBareValue(std::string_view Text) {
  // Blanks around the value disqualify it, so " 5" is not bare although it parses. Empty text gets
  // past this test but has no kind, and an absent kind equals neither of the two below.
  if (Trim(Text).size() != Text.size()) return false;
  const std::optional<TValueKind> kind = KindOfText(Text);
  return kind == TValueKind::Number || kind == TValueKind::Identifier;
}

std::string FormValueText(const TStreamValue& Value) { return EntryText(WriteFormValue(Value, TQuoteStyle::Doubled)); }

std::string FormStringText(std::string_view Chars) { return FormValueText(StringValue(Chars)); }

std::string FormStringListText(const std::vector<std::string>& Items) {
  TStreamValue list;
  list.Type = TValueType::vaList;
  for (const std::string& item : Items) list.Items.push_back(StringValue(item));
  return FormValueText(list);
}

std::vector<std::string> FormListItemLines(std::string_view Chars) {
  // The item written as the one item of a list, without the list's frame: "(" and ")".
  std::vector<std::string> lines = SplitLines(FormStringListText({std::string(Chars)}));
  // The list always has exactly one item, so "(" stands on a line of its own and another line
  // follows. With "()" nothing would be left for the next step to shorten.
  lines.erase(lines.begin());
  lines.back().pop_back();
  return lines;
}

}  // namespace vex

#include "engine/secret_mask.h"

#include "support/string_utils.h"

#include <array>

namespace vex {

namespace {

constexpr std::array<std::string_view, 3> kSecretEndings = {"password", "passwd", "pwd"};

bool EndsWithText(std::string_view S, std::string_view Suffix) {
  return S.size() >= Suffix.size() && SameText(S.substr(S.size() - Suffix.size()), Suffix);
}

// Characters that end an item's name on its left: a list line's quote, a connection string's
// ';', a line break, a list's bracket.
bool EndsItemName(char C) {
  return C == '\'' || C == '"' || C == ';' || C == '\n' || C == '\r' || C == '(' || C == ',';
}

bool IsBlank(char C) { return C == ' ' || C == '\t' || C == '\r' || C == '\n'; }

// Where the Pascal string continued at Quote (a closing quote) goes on: past "' + '" (with
// line breaks between, as long strings are split in form text), or npos.
std::size_t ContinuationAfter(std::string_view Text, std::size_t Quote) {
  std::size_t k = Quote + 1;
  while (k < Text.size() && IsBlank(Text[k])) ++k;
  if (k >= Text.size() || Text[k] != '+') return std::string_view::npos;
  ++k;
  while (k < Text.size() && IsBlank(Text[k])) ++k;
  return k < Text.size() && Text[k] == '\'' ? k + 1 : std::string_view::npos;
}

// The end of the item value that starts at Start: a '"'-quoted value runs to its closing quote,
// any other to the next ';', line break or end of the Pascal string it is in.
std::size_t ItemValueEnd(std::string_view Text, std::size_t Start) {
  if (Start < Text.size() && Text[Start] == '"') {
    const std::size_t close = Text.find('"', Start + 1);
    if (close != std::string_view::npos) return close + 1;
  }
  std::size_t k = Start;
  while (k < Text.size()) {
    const char c = Text[k];
    if (c == ';' || c == '\n' || c == '\r') break;
    if (c == '\'') {
      if (k + 1 < Text.size() && Text[k + 1] == '\'') {  // a doubled quote is part of the value
        k += 2;
        continue;
      }
      const std::size_t next = ContinuationAfter(Text, k);
      if (next == std::string_view::npos) break;
      k = next;
      continue;
    }
    ++k;
  }
  return k;
}

// The text of an SQL statement (SQL, ModifySQL, SQLUpdate, CommandText and their kin, as a
// string or a list): its "name = :name" are a column and a parameter, never an item.
bool IsSqlText(std::string_view Name) {
  Name = Trim(Name);
  if (EndsWithText(Name, ".Strings")) Name.remove_suffix(8);
  return (Name.size() >= 3 && SameText(Name.substr(0, 3), "SQL")) || EndsWithText(Name, "SQL") ||
         SameText(Name, "CommandText");
}

}  // namespace

bool IsSecretName(std::string_view Name) {
  Name = Trim(Name);
  for (std::string_view ending : kSecretEndings)
    if (EndsWithText(Name, ending)) return true;
  return false;
}

std::string MaskSecrets(std::string_view Name, std::string_view Value) {
  if (IsSecretName(Name)) return std::string(kMaskedSecret);
  if (IsSqlText(Name)) return std::string(Value);
  std::string out;
  std::size_t copied = 0;
  for (std::size_t eq = Value.find('='); eq != std::string_view::npos; eq = Value.find('=', eq + 1)) {
    std::size_t nameStart = eq;
    while (nameStart > copied && !EndsItemName(Value[nameStart - 1])) --nameStart;
    if (!IsSecretName(Value.substr(nameStart, eq - nameStart))) continue;
    const std::size_t end = ItemValueEnd(Value, eq + 1);
    out.append(Value, copied, eq + 1 - copied).append(kMaskedSecret);
    copied = end;
    if (end > eq) eq = end - 1;
  }
  return out.append(Value, copied, std::string_view::npos);
}

}  // namespace vex

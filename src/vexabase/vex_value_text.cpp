#include "vexabase/vex_value_text.h"

#include <charconv>

#include "forms/property_value.h"
#include "support/errors.h"
#include "support/string_utils.h"

namespace vex {

namespace {

bool IsBlank(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

std::string_view StripValue(std::string_view Value) {
  if (Value.empty()) return {};
  // Zero-based i and k; i never passes the last character while skipping blanks, so a value
  // of blanks only keeps its last one.
  const std::size_t last = Value.size() - 1;
  std::size_t i = 0;
  while (i < last && IsBlank(Value[i])) ++i;
  if (Value[i] == '\'') {
    ++i;
  } else if (Value[i] == '(') {
    ++i;
    while (i < last && IsBlank(Value[i])) ++i;
  }
  // k is one past the last kept character, so that "nothing left" is k <= i.
  std::size_t k = Value.size();
  while (i + 1 < k && IsBlank(Value[k - 1])) --k;
  if (k > 0 && Value[k - 1] == '\'') {
    --k;
  } else if (k > 0 && Value[k - 1] == ')') {
    --k;
    while (i + 1 < k && IsBlank(Value[k - 1])) --k;
  }
  return k > i ? Value.substr(i, k - i) : std::string_view{};
}

namespace {

template <typename TEquals>
bool AnyNameEquals(std::string_view Text, std::string_view Names, TEquals equals) {
  while (!Names.empty()) {
    const std::size_t blank = Names.find(' ');
    const std::string_view name = Names.substr(0, blank);
    if (!name.empty() && equals(Text, name)) return true;
    if (blank == std::string_view::npos) break;
    Names.remove_prefix(blank + 1);
  }
  return false;
}

}  // namespace

bool MatchesAny(std::string_view Text, std::string_view Names) {
  return AnyNameEquals(Text, Names, [](std::string_view a, std::string_view b) { return SameText(a, b); });
}

bool IsOneOf(std::string_view Text, std::string_view Names) {
  // One substring search instead of a comparison per name: it runs for every rule row and
  // every property of every converted object.
  if (Text.empty() || Text.find(' ') != std::string_view::npos) return false;  // names hold no blank
  for (std::size_t at = Names.find(Text); at != std::string_view::npos; at = Names.find(Text, at + 1)) {
    const std::size_t end = at + Text.size();
    if ((at == 0 || Names[at - 1] == ' ') && (end == Names.size() || Names[end] == ' ')) return true;
  }
  return false;
}

std::string FormStringOf(std::string_view ValueText) {
  const std::string_view value = Trim(ValueText);
  if (!value.empty() && (value.front() == '\'' || value.front() == '#')) return std::string(value);
  return FormStringText(value);
}

bool ReadBooleanValue(std::string_view ValueText) {
  const std::string_view value = Trim(ValueText);
  if (SameText(value, "True")) return true;
  if (SameText(value, "False")) return false;
  double number = 0;
  const char* end = value.data() + value.size();
  const auto [ptr, ec] = std::from_chars(value.data(), end, number);
  if (!value.empty() && ec == std::errc() && ptr == end) return number != 0;
  throw EFormDataError("'" + std::string(value) + "' is not a valid boolean value");
}

}  // namespace vex

#include "vexabase/vex_value_text.h"

#include <charconv>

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

bool StripValueLines(std::vector<std::string>& Lines) {
  std::size_t kept = 0;
  for (std::string& line : Lines) {
    std::string stripped(StripValue(line));
    if (!stripped.empty()) Lines[kept++] = std::move(stripped);
  }
  Lines.resize(kept);
  return kept > 0;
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

TNameValueList ParameterList(std::string_view ValueText) {
  TNameValueList params;
  params.Lines = SplitLines(StripValue(ValueText));
  StripValueLines(params.Lines);
  return params;
}

std::string DequoteFormString(std::string_view Text) {
  if (Text.empty() || Text.front() != '\'') return std::string(Text);
  std::string content;
  for (std::size_t i = 1; i < Text.size(); ++i) {
    if (Text[i] == '\'') {
      if (i + 1 < Text.size() && Text[i + 1] == '\'') {
        content += '\'';
        ++i;
        continue;
      }
      break;
    }
    content += Text[i];
  }
  return content;
}

std::string DoubleQuotes(std::string_view Text) {
  std::string doubled;
  doubled.reserve(Text.size());
  for (char c : Text) {
    doubled += c;
    if (c == '\'') doubled += '\'';
  }
  return doubled;
}

std::string UndoubleQuotes(std::string_view Text) {
  std::string single;
  single.reserve(Text.size());
  for (std::size_t i = 0; i < Text.size(); ++i) {
    single += Text[i];
    if (Text[i] == '\'' && i + 1 < Text.size() && Text[i + 1] == '\'') ++i;
  }
  return single;
}

std::string QuoteFormString(std::string_view Text) { return Enclosed('\'', DoubleQuotes(Text), '\''); }

std::string FormStringOf(std::string_view ValueText) {
  const std::string_view value = Trim(ValueText);
  if (!value.empty() && (value.front() == '\'' || value.front() == '#')) return std::string(value);
  return QuoteFormString(value);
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

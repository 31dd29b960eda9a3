#include "vexabase/ado_parameters.h"

#include <algorithm>
#include <optional>
#include <vector>

#include "forms/property_value.h"
#include "pascal/pas_parser.h"
#include "support/string_utils.h"

namespace vex {

namespace {

struct TDirection {
  std::string_view Ado;
  std::string_view ParamType;
};

// The tables keep the layout they are read in, which clang-format would reflow.
// clang-format off
constexpr TDirection kDirections[] = {
    {"pdUnknown", "ptUnknown"},
    {"pdInput", "ptInput"},
    {"pdOutput", "ptOutput"},
    {"pdInputOutput", "ptInputOutput"},
    {"pdReturnValue", "ptResult"},
};
// clang-format on

// The item properties a parameter keeps, in the order TParam writes them; ParamType stands
// where it belongs and comes from Direction.
constexpr std::string_view kParamOrder[] = {"DataType",  "Name", "NumericScale", "ParamType",
                                            "Precision", "Size", "Value"};

struct TItemProp {
  std::string_view Name;
  std::string_view Value;  // value text as written, continuation lines included
};

struct TItem {
  std::string_view Indent;      // of its item line
  std::string_view PropIndent;  // of its first property line
  std::vector<TItemProp> Props;

  // If a name occurs twice in an item, the first value wins.
  std::optional<std::string_view> Find(std::string_view name) const {
    for (const TItemProp& p : Props)
      if (SameText(p.Name, name)) return p.Value;
    return std::nullopt;
  }
};

// Start is the offset of the first character and End the offset just past the last.
struct TPlacedLexeme {
  TLexeme Code;
  std::size_t Start, End;
};

// The blanks between the line break before `at` and `at`.
std::string_view IndentBefore(std::string_view text, std::size_t at) {
  std::size_t start = at;
  while (start > 0 && (text[start - 1] == ' ' || text[start - 1] == '\t')) --start;
  return text.substr(start, at - start);
}

std::vector<TItem> ReadItems(std::string_view text) {
  std::vector<TPlacedLexeme> lexemes;
  TPasParser lexer(text);
  std::string_view lexeme;
  for (TLexeme code = lexer.GetNext(lexeme); code != LexEnd; code = lexer.GetNext(lexeme))
    if (code != LexBlank && code != LexComment) lexemes.push_back({code, lexer.PrevPos(), lexer.Pos()});

  // A property starts at a (dotted) identifier followed by '='; its value runs up to the next
  // property or the item's end.
  const auto propertyAt = [&](std::size_t k) -> std::size_t {  // index of its '=', or 0
    // 0 can mean "none" because the '=' has an identifier before it and so an index of at least 1.
    // For A . B = starting at k = 0, the loop moves k to 2 and the result is 3.
    if (lexemes[k].Code != LexIdentifier) return 0;
    while (k + 2 < lexemes.size() && lexemes[k + 1].Code == LexSymbolDot && lexemes[k + 2].Code == LexIdentifier)
      k += 2;
    return k + 1 < lexemes.size() && lexemes[k + 1].Code == LexSymbolEqual ? k + 1 : 0;
  };

  std::vector<TItem> items;
  TItem* item = nullptr;
  for (std::size_t k = 0; k < lexemes.size();) {
    const TPlacedLexeme& l = lexemes[k];
    if (l.Code == LexKeywordItem) {
      // Set anew for each item, since emplace_back may move the earlier ones and leave an old
      // pointer dangling.
      item = &items.emplace_back();
      item->Indent = IndentBefore(text, l.Start);
      ++k;
      continue;
    }
    if (l.Code == LexKeywordEnd) {
      item = nullptr;
      ++k;
      continue;
    }
    const std::size_t equal = item ? propertyAt(k) : 0;
    if (equal == 0) {
      ++k;
      continue;
    }
    if (item->Props.empty()) item->PropIndent = IndentBefore(text, l.Start);
    const std::string_view name = text.substr(l.Start, lexemes[equal - 1].End - l.Start);
    std::size_t last = equal;
    // Without an end mark for values, the scan must test every lexeme for the start of a property.
    // In A = 1 B = 2 it stops at B with last = 2, and k then moves on to 3.
    for (std::size_t v = equal + 1; v < lexemes.size() && lexemes[v].Code != LexKeywordEnd && !propertyAt(v); ++v)
      last = v;
    // A property with nothing after its '=' is dropped, so a stored value is never empty.
    if (last > equal) {
      const std::size_t from = lexemes[equal + 1].Start;
      item->Props.push_back({name, text.substr(from, lexemes[last].End - from)});
    }
    k = last + 1;
  }
  return items;
}

std::string_view ParamTypeOf(const TItem& item) {
  const std::optional<std::string_view> direction = item.Find("Direction");
  if (!direction) return "ptInput";
  for (const TDirection& d : kDirections)
    if (SameText(*direction, d.Ado)) return d.ParamType;
  // A direction that is present but not in the table is not taken for an input parameter.
  return "ptUnknown";
}

}  // namespace

std::string AdoParametersToParamData(std::string_view Collection, std::vector<std::string>* Dropped) {
  const std::vector<TItem> items = ReadItems(Collection);
  if (items.empty()) return {};
  std::string out = "<";
  for (const TItem& item : items) {
    out.append("\r\n").append(item.Indent).append("item");
    for (std::string_view name : kParamOrder) {
      std::optional<std::string_view> value = name == "ParamType" ? ParamTypeOf(item) : item.Find(name);
      if (!value || (name == "Value" && SameText(*value, "Null"))) continue;
      out.append("\r\n").append(item.PropIndent).append(name).append(" = ").append(*value);
    }
    out.append("\r\n").append(item.Indent).append("end");
    if (!Dropped) continue;
    const std::string name = ReadPropertyValue(item.Find("Name").value_or("''")).Text;
    for (const TItemProp& p : item.Props)
      if (!SameText(p.Name, "Direction") && std::find_if(std::begin(kParamOrder), std::end(kParamOrder), [&](auto n) {
                                              return SameText(n, p.Name);
                                            }) == std::end(kParamOrder))
        Dropped->push_back(name + "." + std::string(p.Name) + "=" + std::string(p.Value));
  }
  out += '>';
  return out;
}

}  // namespace vex

#include "vexabase/vex_anydac.h"

// Plain bytes in and out: the text is UTF-8 already when it reaches the parser.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <optional>

#include "forms/form_text.h"
#include "support/file_utils.h"
#include "support/text_encoding.h"
#include "support/utf8.h"

namespace vex {

namespace {

std::string DecodeIniText(std::string_view bytes) {
  const auto [kind, body] = SplitByteOrderMark(bytes);
  if (kind == TEncodingKind::UTF8) return std::string(body);
  // A file cut off inside its last character reads up to that character, as the system's ini
  // reader reads it.
  if (kind == TEncodingKind::Unicode)
    return Decode(body.substr(0, body.size() & ~std::size_t{1}), {TEncodingKind::Unicode});
  if (IsValidUtf8(bytes)) return std::string(bytes);
  return Decode(bytes, {TEncodingKind::Default});
}

// The system's ini reader gives a value written in quotes, single or double, without them.
std::string_view WithoutEnclosingQuotes(std::string_view value) {
  if (value.size() >= 2 && (value.front() == '\'' || value.front() == '"') && value.back() == value.front())
    return value.substr(1, value.size() - 2);
  return value;
}

}  // namespace

std::vector<std::string> ReadIniSection(std::string_view FileName, std::string_view Section) {
  if (FileName.empty()) return {};
  const std::optional<std::string> bytes = ReadWholeFile(FileName);
  if (!bytes) return {};
  // Keys may repeat (a hand-edited file); keep every entry so that lookups find the first.
  CSimpleIniA ini(/*a_bIsUtf8=*/true, /*a_bMultiKey=*/true, /*a_bMultiLine=*/false);
  if (ini.LoadData(DecodeIniText(*bytes)) < 0) return {};
  const CSimpleIniA::TKeyVal* entries = ini.GetSection(std::string(Section).c_str());
  if (!entries) return {};
  std::vector<std::pair<int, std::string>> ordered;
  for (const auto& [key, value] : *entries)
    ordered.emplace_back(key.nOrder, std::string(key.pItem) + "=" + std::string(WithoutEnclosingQuotes(value)));
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> lines;
  lines.reserve(ordered.size());
  for (auto& [order, line] : ordered) lines.push_back(std::move(line));
  return lines;
}

std::vector<std::string> ScriptSqlLines(const TStreamValue& Collection) {
  std::vector<std::string> lines;
  for (const TStreamItem& item : Collection.CollectionItems)
    for (const TStreamProperty& property : item.Properties)
      if (property.Name == "SQL.Strings")
        for (const TStreamValue& line : property.Value.Items) lines.push_back(StringCharacters(line));
  return lines;
}

}  // namespace vex

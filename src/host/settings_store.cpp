#include "host/settings_store.h"

// Values are kept as raw bytes (the store checks the file itself, see CheckFileText), and the
// reader's code is compiled here rather than taken from the packaged library, which would
// bring a Unicode library along for nothing.
#define SI_NO_CONVERSION
#define SI_IMPLEMENTATION
#include <SimpleIni.h>

#include <algorithm>
#include <charconv>
#include <optional>
#include <stdexcept>

#include "support/errors.h"
#include "support/file_utils.h"
#include "support/path_utils.h"
#include "support/platform.h"
#include "support/string_utils.h"
#include "support/text_encoding.h"

namespace vex {

namespace {

// Values are stored on one line: the backslash, control characters and a blank at either end
// (which INI readers trim) are written as escapes, so any text comes back exactly.
std::string EscapeValue(std::string_view value) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(value.size());
  for (size_t i = 0; i < value.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(value[i]);
    const bool edgeBlank = c == ' ' && (i == 0 || i + 1 == value.size());
    if (c == '\\') {
      out += "\\\\";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7F || edgeBlank) {
      out += "\\x";
      out += kHex[c >> 4];
      out += kHex[c & 0xF];
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = AsciiUpper(c);
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The stored text back as written; nullopt for an escape this store never writes.
std::optional<std::string> UnescapeValue(std::string_view stored) {
  std::string out;
  out.reserve(stored.size());
  for (size_t i = 0; i < stored.size(); ++i) {
    if (stored[i] != '\\') {
      out += stored[i];
      continue;
    }
    if (++i == stored.size()) return std::nullopt;
    switch (stored[i]) {
      case '\\': out += '\\'; break;
      case 'r': out += '\r'; break;
      case 'n': out += '\n'; break;
      case 't': out += '\t'; break;
      case 'x': {
        if (i + 2 >= stored.size()) return std::nullopt;
        const int hi = HexDigit(stored[i + 1]);
        const int lo = HexDigit(stored[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
        break;
      }
      default: return std::nullopt;
    }
  }
  return out;
}

// Section and value names come from the program, never from the user: a name that the file
// format cannot hold is a programming error.
void CheckName(std::string_view name, bool isIdent) {
  const bool badEdge = !name.empty() && (Trim(name).size() != name.size());
  const bool badChar = name.find_first_of(isIdent ? "\r\n=[]" : "\r\n[]") != std::string_view::npos;
  if (badEdge || badChar || (isIdent && name.empty()))
    throw std::invalid_argument("settings name cannot be stored: \"" + std::string(name) + "\"");
}

// Checks the file's lines before the INI reader sees them, since the reader skips what it
// does not understand and a later write would then drop it for good.
void CheckFileText(std::string_view text, const std::string& fileName) {
  // The reader takes a UTF-8 mark (a file saved by an editor), and only that one.
  if (const auto [kind, body] = SplitByteOrderMark(text); kind == TEncodingKind::UTF8) text = body;
  const auto damaged = [&](size_t lineNo, std::string_view why) {
    throw EFileError("The settings file is damaged (line " + std::to_string(lineNo) + ": " +
                         std::string(why) + "); it was left unchanged.",
                     fileName);
  };
  if (const size_t nul = text.find('\0'); nul != std::string_view::npos)
    damaged(1 + std::count(text.begin(), text.begin() + nul, '\n'), "a NUL byte");
  const std::vector<std::string> lines = SplitLines(text);
  for (size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = Trim(lines[n]);
    if (line.empty() || line.front() == ';' || line.front() == '#') continue;
    if (line.front() == '[') {
      if (line.back() != ']' || line.find(']') != line.size() - 1)
        damaged(n + 1, "section header without its closing bracket");
      continue;
    }
    const size_t eq = line.find('=');
    if (eq == std::string_view::npos) damaged(n + 1, "a line that is neither a section nor name=value");
    if (Trim(line.substr(0, eq)).empty()) damaged(n + 1, "a value without a name");
    if (!UnescapeValue(Trim(line.substr(eq + 1)))) damaged(n + 1, "a malformed escape in the value");
  }
}

// A decimal integer with an optional sign, blanks around it allowed.
std::optional<int> ParseInteger(std::string_view text) {
  const std::string_view digits = Trim(text);
  const char* first = digits.data();
  const char* last = digits.data() + digits.size();
  if (first != last && *first == '+') ++first;
  int value = 0;
  const auto [end, ec] = std::from_chars(first, last, value);
  if (ec != std::errc{} || end != last || first == last) return std::nullopt;
  return value;
}

}  // namespace

std::string DefaultSettingsFileName() {
  return CombinePath(CombinePath(UserConfigFolder(), "Kelvane"), "settings.ini");
}

struct TSettingsStore::TData {
  CSimpleIniA Ini{/*isUtf8=*/false, /*multiKey=*/false, /*multiLine=*/false};
};

std::unique_ptr<TSettingsStore::TData> TSettingsStore::LoadData(const std::string& fileName) {
  auto data = std::make_unique<TData>();
  if (!FileExists(fileName)) {
    if (DirectoryExists(fileName)) throw EFileError("The settings file is a folder.", fileName);
    return data;
  }
  const std::optional<std::string> text = ReadWholeFile(fileName);
  if (!text) throw EFileError("Cannot read the settings file.", fileName);
  CheckFileText(*text, fileName);
  if (data->Ini.LoadData(*text) < 0) throw EFileError("Cannot read the settings file.", fileName);
  return data;
}

TSettingsStore::TSettingsStore(std::string fileName)
    : FFileName(std::move(fileName)), FData(LoadData(FFileName)) {}

TSettingsStore::~TSettingsStore() = default;

std::string TSettingsStore::ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) const {
  const char* stored = FData->Ini.GetValue(std::string(section).c_str(), std::string(ident).c_str());
  if (!stored) return std::string(defaultValue);
  // Every value was checked when the file was loaded.
  return UnescapeValue(stored).value_or(std::string(defaultValue));
}

int TSettingsStore::ReadInteger(std::string_view section, std::string_view ident,
                                int defaultValue) const {
  if (!ValueExists(section, ident)) return defaultValue;
  return ParseInteger(ReadString(section, ident, "")).value_or(defaultValue);
}

bool TSettingsStore::ReadBool(std::string_view section, std::string_view ident,
                              bool defaultValue) const {
  if (!ValueExists(section, ident)) return defaultValue;
  const std::string text = ReadString(section, ident, "");
  if (SameText(Trim(text), "true")) return true;
  if (SameText(Trim(text), "false")) return false;
  const std::optional<int> number = ParseInteger(text);
  return number ? *number != 0 : defaultValue;
}

bool TSettingsStore::ValueExists(std::string_view section, std::string_view ident) const {
  return FData->Ini.KeyExists(std::string(section).c_str(), std::string(ident).c_str());
}

bool TSettingsStore::SectionExists(std::string_view section) const {
  return FData->Ini.SectionExists(std::string(section).c_str());
}

std::vector<std::string> TSettingsStore::ReadSection(std::string_view section) const {
  CSimpleIniA::TNamesDepend keys;
  FData->Ini.GetAllKeys(std::string(section).c_str(), keys);
  keys.sort(CSimpleIniA::Entry::LoadOrder());
  std::vector<std::string> names;
  for (const auto& key : keys) names.emplace_back(key.pItem);
  return names;
}

template <class Change>
void TSettingsStore::Persist(Change change) {
  // Start from the file as it is now, so values written meanwhile by another store survive.
  std::unique_ptr<TData> fresh = LoadData(FFileName);
  change(fresh->Ini);
  std::string text;
  if (fresh->Ini.Save(text) < 0) throw EFileError("Cannot write the settings file.", FFileName);
  if (!ForceFolders(ExtractFilePath(FFileName)) || !WriteFileAtomic(FFileName, text))
    throw EFileError("Cannot write the settings file.", FFileName);
  FData = std::move(fresh);
}

void TSettingsStore::WriteString(std::string_view section, std::string_view ident,
                                 std::string_view value) {
  CheckName(section, false);
  CheckName(ident, true);
  Persist([&](CSimpleIniA& ini) {
    ini.SetValue(std::string(section).c_str(), std::string(ident).c_str(),
                 EscapeValue(value).c_str(), nullptr, /*forceReplace=*/true);
  });
}

void TSettingsStore::WriteInteger(std::string_view section, std::string_view ident, int value) {
  WriteString(section, ident, std::to_string(value));
}

void TSettingsStore::WriteBool(std::string_view section, std::string_view ident, bool value) {
  WriteString(section, ident, value ? "1" : "0");
}

void TSettingsStore::DeleteKey(std::string_view section, std::string_view ident) {
  if (!ValueExists(section, ident)) return;
  Persist([&](CSimpleIniA& ini) {
    ini.Delete(std::string(section).c_str(), std::string(ident).c_str(), /*removeEmpty=*/false);
  });
}

void TSettingsStore::EraseSection(std::string_view section) {
  if (!SectionExists(section)) return;
  Persist([&](CSimpleIniA& ini) { ini.Delete(std::string(section).c_str(), nullptr); });
}

}  // namespace vex

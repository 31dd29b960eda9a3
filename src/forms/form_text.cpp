#include "forms/form_text.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cmath>

#include "forms/form_numbers.h"
#include "support/errors.h"
#include "support/string_utils.h"

namespace vex {

namespace {

constexpr std::size_t kLineLength = 64;    // characters of a string piece before the IDE splits it
constexpr std::size_t kBytesPerLine = 32;  // bytes per hex line of binary data
constexpr std::string_view kLineBreak = "\r\n";

// The smallest integer tag that holds the value, as the IDE's writer chooses it.
TStreamValue MinimalInteger(std::int64_t v) {
  TStreamValue r;
  r.Int = v;
  if (v >= -128 && v <= 127)
    r.Type = TValueType::vaInt8;
  else if (v >= -32768 && v <= 32767)
    r.Type = TValueType::vaInt16;
  else if (v >= INT32_MIN && v <= INT32_MAX)
    r.Type = TValueType::vaInt32;
  else
    r.Type = TValueType::vaInt64;
  return r;
}

// Identifier characters of the text form; bytes of multi-byte UTF-8 characters count as letters.
bool IdentStart(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || static_cast<unsigned char>(c) >= 0x80;
}
bool IdentChar(char c) { return IdentStart(c) || (c >= '0' && c <= '9'); }

bool IsIdentifier(std::string_view s) {
  return !s.empty() && IdentStart(s.front()) && std::all_of(s.begin() + 1, s.end(), IdentChar);
}

// Identifiers joined by dots ("Font.Name"); with allowLeadingDot also ".Owner".
bool IsDottedIdentifier(std::string_view s, bool allowLeadingDot) {
  if (allowLeadingDot && s.starts_with('.')) s.remove_prefix(1);
  for (std::size_t dot = s.find('.'); dot != std::string_view::npos; dot = s.find('.')) {
    if (!IsIdentifier(s.substr(0, dot))) return false;
    s.remove_prefix(dot + 1);
  }
  return IsIdentifier(s);
}

bool IsObjectKeyword(std::string_view word) {
  return SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline");
}

void AppendInt(std::string& out, std::int64_t v) {
  char buf[24];
  const auto r = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, r.ptr);
}

// Length (1 to 4) of the UTF-8 sequence at p with its code point, or 0 when none starts
// there.  A surrogate encoded on its own counts only when allowed.
int Utf8Sequence(const unsigned char* p, const unsigned char* end, char32_t& cp, bool allowSurrogates) {
  const unsigned c = *p;
  if (c < 0x80) {
    cp = c;
    return 1;
  }
  const int extra = c >= 0xF0 && c <= 0xF4 ? 3 : c >= 0xE0 && c < 0xF0 ? 2 : c >= 0xC2 && c < 0xE0 ? 1 : 0;
  if (extra == 0 || end - p <= extra) return 0;
  cp = c & (0x3F >> extra);
  for (int i = 1; i <= extra; ++i) {
    if ((p[i] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[i] & 0x3F);
  }
  const char32_t minimum = extra == 1 ? 0x80 : extra == 2 ? 0x800 : 0x10000;
  if (cp < minimum || cp > 0x10FFFF || (!allowSurrogates && cp >= 0xD800 && cp < 0xE000)) return 0;
  return extra + 1;
}

void AppendUtf16(std::u16string& units, char32_t cp) {
  if (cp >= 0x10000) {
    units.push_back(static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10)));
    units.push_back(static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF)));
  } else {
    units.push_back(static_cast<char16_t>(cp));
  }
}

// A stored UTF-8 string -> UTF-16 units; surrogates encoded on their own are taken as units,
// a byte that starts no valid sequence becomes U+FFFD.
void DecodeUtf8(std::string_view s, std::u16string& units) {
  units.clear();
  const auto* p = reinterpret_cast<const unsigned char*>(s.data());
  const auto* end = p + s.size();
  while (p < end) {
    char32_t cp = 0;
    const int length = Utf8Sequence(p, end, cp, true);
    AppendUtf16(units, length ? cp : U'\uFFFD');
    p += length ? length : 1;
  }
}

void AppendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// UTF-16 units -> UTF-8; a surrogate without its partner is encoded on its own.
std::string EncodeUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (cp >= 0xD800 && cp < 0xDC00 && i + 1 < units.size() && units[i + 1] >= 0xDC00 && units[i + 1] < 0xE000)
      cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
    AppendUtf8(out, cp);
  }
  return out;
}

class TFormTextWriter {
 public:
  explicit TFormTextWriter(std::string_view fileName) : fileName_(fileName) {}

  std::string Write(const TStreamObject& root, std::size_t sizeHint) {
    out_.reserve(sizeHint);
    WriteObject(root);
    return std::move(out_);
  }

 private:
  // What the text cannot carry is refused rather than written as text that reads back as
  // something else or not at all; in a stream it is most often the sign of damage.
  void Require(bool ok, const char* what, std::string_view value, std::int64_t offset) const {
    if (!ok)
      throw EFormDataError(std::string(what) + " '" + std::string(value.substr(0, 40)) + "' cannot be written as text",
                           std::string(fileName_), offset);
  }

  void Indent() { out_.append(2 * level_, ' '); }

  void NewLine() {
    out_ += kLineBreak;
    Indent();
  }

  void WriteObject(const TStreamObject& obj) {
    Require(IsIdentifier(obj.ClassName), "class name", obj.ClassName, obj.Offset);
    Require(obj.Name.empty() || IsIdentifier(obj.Name), "object name", obj.Name, obj.Offset);
    Indent();
    if (obj.Flags & ffInherited)
      out_ += "inherited ";
    else if (obj.Flags & ffInline)
      out_ += "inline ";
    else
      out_ += "object ";
    if (!obj.Name.empty()) {
      out_ += obj.Name;
      out_ += ": ";
    }
    out_ += obj.ClassName;
    if (obj.Flags & ffChildPos) {
      out_ += " [";
      AppendInt(out_, obj.ChildPos.Int);
      out_ += ']';
    }
    out_ += kLineBreak;
    ++level_;
    for (const auto& p : obj.Properties) WriteProperty(p);
    for (const auto& child : obj.Children) WriteObject(child);
    --level_;
    Indent();
    out_ += "end";
    out_ += kLineBreak;
  }

  void WriteProperty(const TStreamProperty& p) {
    const std::string_view first = std::string_view(p.Name).substr(0, p.Name.find('.'));
    Require(IsDottedIdentifier(p.Name, false) && !SameText(first, "end") && !IsObjectKeyword(first), "property name",
            p.Name, p.Offset);
    property_ = &p;
    Indent();
    out_ += p.Name;
    out_ += " = ";
    WriteValue(p.Value);
    out_ += kLineBreak;
  }

  void WriteValue(const TStreamValue& v) {
    switch (v.Type) {
      case TValueType::vaList:
        out_ += '(';
        ++level_;
        for (const auto& item : v.Items) {
          NewLine();
          WriteValue(item);
        }
        --level_;
        out_ += ')';
        break;
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64:
        AppendInt(out_, v.Int);
        break;
      case TValueType::vaExtended: RequireNumber(AppendExtendedText(out_, v.Data), v); break;
      case TValueType::vaDouble: RequireNumber(AppendDoubleText(out_, v.Data), v); break;
      case TValueType::vaSingle:
        RequireNumber(AppendSingleText(out_, v.Data), v);
        out_ += 's';
        break;
      case TValueType::vaCurrency:
        AppendInt(out_, v.Int);
        out_ += 'c';
        break;
      case TValueType::vaDate:
        RequireNumber(AppendDateText(out_, v.Data), v);
        out_ += 'd';
        break;
      case TValueType::vaString:
      case TValueType::vaLString:
        units_.assign(v.Data.begin(), v.Data.end());
        for (auto& u : units_) u = static_cast<char16_t>(static_cast<unsigned char>(u));
        WriteString();
        break;
      case TValueType::vaWString:
        units_.resize(v.Data.size() / 2);
        for (std::size_t i = 0; i < units_.size(); ++i)
          units_[i] = static_cast<char16_t>(static_cast<unsigned char>(v.Data[2 * i]) |
                                            static_cast<unsigned char>(v.Data[2 * i + 1]) << 8);
        WriteString();
        break;
      case TValueType::vaUTF8String:
        DecodeUtf8(v.Data, units_);
        WriteString();
        break;
      case TValueType::vaIdent:
        Require(IsDottedIdentifier(v.Data, true), "identifier", v.Data, v.Offset);
        out_ += v.Data;
        break;
      case TValueType::vaFalse: out_ += "False"; break;
      case TValueType::vaTrue: out_ += "True"; break;
      case TValueType::vaNil: out_ += "nil"; break;
      case TValueType::vaNull: out_ += "Null"; break;
      case TValueType::vaBinary: WriteBinary(v.Data); break;
      case TValueType::vaSet:
        out_ += '[';
        for (std::size_t i = 0; i < v.Names.size(); ++i) {
          Require(IsIdentifier(v.Names[i]), "set element", v.Names[i], v.Offset);
          if (i > 0) out_ += ", ";
          out_ += v.Names[i];
        }
        out_ += ']';
        break;
      case TValueType::vaCollection:
        out_ += '<';
        ++level_;
        for (const auto& item : v.CollectionItems) {
          NewLine();
          out_ += "item";
          if (item.HasOrder) {
            out_ += " [";
            AppendInt(out_, item.Order.Int);
            out_ += ']';
          }
          out_ += kLineBreak;
          ++level_;
          for (const auto& p : item.Properties) WriteProperty(p);
          --level_;
          Indent();
          out_ += "end";
        }
        --level_;
        out_ += '>';
        break;
    }
  }

  void RequireNumber(bool written, const TStreamValue& v) const {
    Require(written, "infinite or undefined number of property", property_->Name, v.Offset);
  }

  static bool Printable(char16_t u) { return u >= ' ' && u != '\'' && u <= 127; }

  // The IDE's string layout over units_: quoted runs of printable characters, #NNN codes for
  // the rest, a new piece on a continuation line after every 64 characters.
  void WriteString() {
    const std::size_t length = units_.size();
    if (length == 0) {
      out_ += "''";
      return;
    }
    ++level_;
    if (length > kLineLength) NewLine();
    std::size_t i = 0;
    std::size_t lineStart = 0;
    while (i < length) {
      if (Printable(units_[i])) {
        const std::size_t runStart = i;
        do ++i;
        while (i < length && Printable(units_[i]) && i - lineStart < kLineLength);
        out_ += '\'';
        for (std::size_t j = runStart; j < i; ++j) out_ += static_cast<char>(units_[j]);
        out_ += '\'';
      } else {
        out_ += '#';
        AppendInt(out_, units_[i]);
        ++i;
      }
      if (i - lineStart >= kLineLength && i < length) {
        out_ += " +";
        NewLine();
        lineStart = i;
      }
    }
    --level_;
  }

  // One resize for all lines of the data, then the lines filled in place.
  void WriteBinary(std::string_view data) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    out_ += '{';
    const std::size_t indent = 2 * (level_ + 1);
    const std::size_t lines = (data.size() + kBytesPerLine - 1) / kBytesPerLine;
    std::size_t at = out_.size();
    out_.resize(at + lines * (kLineBreak.size() + indent) + 2 * data.size());
    char* p = out_.data() + at;
    for (std::size_t from = 0; from < data.size(); from += kBytesPerLine) {
      p = std::copy(kLineBreak.begin(), kLineBreak.end(), p);
      p = std::fill_n(p, indent, ' ');
      for (unsigned char b : data.substr(from, kBytesPerLine)) {
        *p++ = kHex[b >> 4];
        *p++ = kHex[b & 15];
      }
    }
    out_ += '}';
  }

  std::string_view fileName_;
  std::string out_;
  std::size_t level_ = 0;
  const TStreamProperty* property_ = nullptr;  // the property being written
  std::u16string units_;  // the string being written, reused so that strings cost no allocation
};

class TFormTextParser {
 public:
  TFormTextParser(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

  TStreamObject Parse() {
    SkipBlanks();
    TStreamObject root;
    ParseObject(root, 0);
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& what, std::size_t at) const {
    at = std::min(at, text_.size());
    const auto line = 1 + std::count(text_.begin(), text_.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    throw EFormDataError(what + " in line " + std::to_string(line), std::string(fileName_),
                         static_cast<std::int64_t>(at));
  }

  char Peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }

  void SkipBlanks() {
    while (pos_ < text_.size() && text_[pos_] != '\0' && static_cast<unsigned char>(text_[pos_]) <= ' ') ++pos_;
  }

  std::string_view Ident(const char* what) {
    if (!IdentStart(Peek())) Fail(std::string(what) + " expected", pos_);
    const std::size_t start = pos_;
    while (pos_ < text_.size() && IdentChar(text_[pos_])) ++pos_;
    return text_.substr(start, pos_ - start);
  }

  // The identifier at the position, not consumed; empty when there is none.
  std::string_view PeekIdent() const {
    std::size_t end = pos_;
    if (end >= text_.size() || !IdentStart(text_[end])) return {};
    while (end < text_.size() && IdentChar(text_[end])) ++end;
    return text_.substr(pos_, end - pos_);
  }

  void Expect(char c, const char* what) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string(what) + " expected", pos_);
    ++pos_;
    SkipBlanks();
  }

  void ParseObject(TStreamObject& obj, int depth) {
    if (depth > kMaxFormNesting) Fail("objects nested too deeply", pos_);
    const std::size_t headerAt = pos_;
    const std::string_view keyword = PeekIdent();
    if (!IsObjectKeyword(keyword)) Fail("object, inherited or inline expected", headerAt);
    pos_ += keyword.size();
    std::uint8_t flags = SameText(keyword, "inherited") ? ffInherited : SameText(keyword, "inline") ? ffInline : 0;
    SkipBlanks();
    std::string_view first = Ident("object name or class name");
    SkipBlanks();
    if (Peek() == ':') {
      ++pos_;
      SkipBlanks();
      obj.Name = first;
      obj.ClassName = Ident("class name");
      SkipBlanks();
    } else {
      obj.ClassName = first;
    }
    if (Peek() == '[') {
      ++pos_;
      SkipBlanks();
      obj.ChildPos = MinimalInteger(IntegerToken());
      Expect(']', "']'");
      flags |= ffChildPos;
    }
    obj.HasPrefix = flags != 0;
    obj.Flags = flags;
    SkipBlanks();
    for (std::string_view word = PeekIdent(); !SameText(word, "end") && !IsObjectKeyword(word); word = PeekIdent())
      ParseProperty(obj.Properties.emplace_back(), depth);
    while (!SameText(PeekIdent(), "end")) {
      if (!IsObjectKeyword(PeekIdent())) Fail("object or end expected", pos_);
      ParseObject(obj.Children.emplace_back(), depth + 1);
    }
    pos_ += 3;
    SkipBlanks();
  }

  void ParseProperty(TStreamProperty& p, int depth) {
    p.Name = Ident("property name");
    SkipBlanks();
    while (Peek() == '.') {
      ++pos_;
      SkipBlanks();
      p.Name += '.';
      p.Name += Ident("property name");
      SkipBlanks();
    }
    Expect('=', "'='");
    ParseValue(p.Value, false, depth);
    SkipBlanks();
  }

  void ParseValue(TStreamValue& v, bool inList, int depth) {
    const char c = Peek();
    if (c == '\'' || c == '#') {
      ParseString(v, inList);
    } else if (c == '(') {
      if (depth + 1 > kMaxFormNesting) Fail("values nested too deeply", pos_);
      ++pos_;
      v.Type = TValueType::vaList;
      for (SkipBlanks(); Peek() != ')'; SkipBlanks()) {
        auto& item = v.Items.emplace_back();
        ParseValue(item, true, depth + 1);
        if (item.Type == TValueType::vaNull) Fail("Null cannot stand in a list", pos_);
      }
      ++pos_;
    } else if (c == '[') {
      ParseSet(v);
    } else if (c == '<') {
      ParseCollection(v, depth + 1);
    } else if (c == '{') {
      ParseBinary(v);
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '$') {
      ParseNumber(v);
    } else if (IdentStart(c) || (c == '.' && pos_ + 1 < text_.size() && IdentStart(text_[pos_ + 1]))) {
      ParseIdentValue(v);
    } else {
      Fail("property value expected", pos_);
    }
  }

  void ParseIdentValue(TStreamValue& v) {
    // Some components store references such as ".Owner", with a leading dot.
    const std::size_t start = pos_;
    if (Peek() != '.') Ident("identifier");
    while (Peek() == '.' && pos_ + 1 < text_.size() && IdentStart(text_[pos_ + 1])) {
      ++pos_;
      Ident("identifier");
    }
    const std::string_view word = text_.substr(start, pos_ - start);
    if (SameText(word, "True"))
      v.Type = TValueType::vaTrue;
    else if (SameText(word, "False"))
      v.Type = TValueType::vaFalse;
    else if (SameText(word, "nil"))
      v.Type = TValueType::vaNil;
    else if (SameText(word, "Null"))
      v.Type = TValueType::vaNull;
    else {
      v.Type = TValueType::vaIdent;
      v.Data = word;
    }
  }

  // A number token as the IDE's parser delimits it: sign, digits, then any of digits, '.',
  // 'e', 'E', '+', '-', then an optional type suffix; or '$' and hex digits.
  struct TNumberToken {
    std::string_view Text;
    char Suffix = 0;
    bool IsFloat = false;
    bool IsHex = false;
  };

  TNumberToken NumberToken() {
    TNumberToken t;
    const std::size_t start = pos_;
    if (Peek() == '-' || Peek() == '+') ++pos_;
    if (Peek() == '$') {
      ++pos_;
      t.IsHex = true;
      while (std::isxdigit(static_cast<unsigned char>(Peek()))) ++pos_;
    } else {
      if (!(Peek() >= '0' && Peek() <= '9')) Fail("number expected", start);
      while (Peek() >= '0' && Peek() <= '9') ++pos_;
      for (char c = Peek(); (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
           c = Peek()) {
        t.IsFloat = true;
        ++pos_;
      }
    }
    t.Text = text_.substr(start, pos_ - start);
    if (!t.IsHex && std::string_view("sScCdD").find(Peek()) != std::string_view::npos && Peek() != '\0') {
      t.Suffix = static_cast<char>(Peek() | 0x20);
      t.IsFloat = true;
      ++pos_;
    }
    if (IdentChar(Peek())) Fail("invalid number", start);
    return t;
  }

  std::int64_t IntegerValue(const TNumberToken& t, std::size_t at) const {
    std::string_view s = t.Text;
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    if (t.IsHex) {
      s.remove_prefix(1);
      std::uint64_t u = 0;
      const auto r = std::from_chars(s.data(), s.data() + s.size(), u, 16);
      if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail("invalid hexadecimal number", at);
      return negative ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    }
    std::uint64_t u = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), u);
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || u > (negative ? 9223372036854775808ull : INT64_MAX))
      Fail("integer out of range", at);
    return negative ? static_cast<std::int64_t>(0 - u) : static_cast<std::int64_t>(u);
  }

  std::int64_t IntegerToken() {
    const std::size_t at = pos_;
    const TNumberToken t = NumberToken();
    if (t.IsFloat) Fail("integer expected", at);
    return IntegerValue(t, at);
  }

  void ParseNumber(TStreamValue& v) {
    const std::size_t at = pos_;
    const TNumberToken t = NumberToken();
    if (!t.IsFloat) {
      v = MinimalInteger(IntegerValue(t, at));
      return;
    }
    const auto value = ParseFormFloat(t.Text);
    if (!value) Fail("invalid number", at);
    switch (t.Suffix) {
      case 's':
        v.Type = TValueType::vaSingle;
        v.Data = SingleBytes(*value);
        break;
      case 'd':
        v.Type = TValueType::vaDate;
        v.Data = DoubleBytes(*value);
        break;
      case 'c': {
        const long double count = std::nearbyint(*value);
        if (!(count >= -9223372036854775808.0L && count < 9223372036854775808.0L)) Fail("currency out of range", at);
        v.Type = TValueType::vaCurrency;
        v.Int = static_cast<std::int64_t>(count);
        break;
      }
      default:
        v.Type = TValueType::vaExtended;
        v.Data = ExtendedBytes(*value);
    }
  }

  // One character code after '#', decimal or '$' hex, as UTF-16 units.
  void CharCode() {
    const std::size_t at = pos_++;
    std::uint32_t code = 0;
    const char* first = text_.data() + pos_;
    const char* last = text_.data() + text_.size();
    std::from_chars_result r{};
    if (Peek() == '$')
      r = std::from_chars(first + 1, last, code, 16);
    else
      r = std::from_chars(first, last, code);
    if (r.ec != std::errc() || r.ptr == first || code > 0x10FFFF) Fail("invalid character code", at);
    pos_ = static_cast<std::size_t>(r.ptr - text_.data());
    AppendUtf16(units_, code);
  }

  // A quoted piece; a literal non-ASCII character (valid UTF-8) makes the string Unicode,
  // a byte that is not valid UTF-8 is taken as an 8-bit character.
  void QuotedPiece(bool& unicodeLiteral) {
    const std::size_t at = pos_++;
    while (true) {
      if (pos_ >= text_.size() || text_[pos_] == '\r' || text_[pos_] == '\n') Fail("unterminated string", at);
      const auto c = static_cast<unsigned char>(text_[pos_]);
      if (c == '\'') {
        if (pos_ + 1 < text_.size() && text_[pos_ + 1] == '\'') {
          units_.push_back(u'\'');
          pos_ += 2;
          continue;
        }
        ++pos_;
        return;
      }
      if (c < 0x80) {
        units_.push_back(c);
        ++pos_;
        continue;
      }
      char32_t cp = 0;
      const auto* p = reinterpret_cast<const unsigned char*>(text_.data()) + pos_;
      const int length = Utf8Sequence(p, p + (text_.size() - pos_), cp, false);
      if (length == 0) {
        units_.push_back(c);
        ++pos_;
        continue;
      }
      unicodeLiteral = true;
      AppendUtf16(units_, cp);
      pos_ += static_cast<std::size_t>(length);
    }
  }

  // Adjacent quoted pieces and #codes form one token; tokens joined by '+' one string.
  void ParseString(TStreamValue& v, bool inList) {
    units_.clear();
    bool unicodeLiteral = false;
    while (true) {
      while (Peek() == '\'' || Peek() == '#') {
        if (Peek() == '\'')
          QuotedPiece(unicodeLiteral);
        else
          CharCode();
      }
      const std::size_t save = pos_;
      SkipBlanks();
      if (Peek() != '+') {
        pos_ = save;
        break;
      }
      ++pos_;
      SkipBlanks();
      if (Peek() != '\'' && Peek() != '#') Fail("string expected after '+'", pos_);
    }
    StoreString(v, inList, unicodeLiteral);
  }

  void StoreString(TStreamValue& v, bool inList, bool unicodeLiteral) {
    const bool eightBit =
        !unicodeLiteral && std::all_of(units_.begin(), units_.end(), [](char16_t u) { return u <= 0xFF; });
    if (eightBit) {
      v.Type = units_.size() <= 255 ? TValueType::vaString : TValueType::vaLString;
      v.Data.resize(units_.size());
      std::transform(units_.begin(), units_.end(), v.Data.begin(), [](char16_t u) { return static_cast<char>(u); });
      return;
    }
    std::string utf8 = EncodeUtf8(units_);
    if (inList || utf8.size() < 2 * units_.size()) {
      v.Type = TValueType::vaUTF8String;
      v.Data = std::move(utf8);
      return;
    }
    v.Type = TValueType::vaWString;
    v.Data.resize(2 * units_.size());
    for (std::size_t i = 0; i < units_.size(); ++i) {
      v.Data[2 * i] = static_cast<char>(units_[i] & 0xFF);
      v.Data[2 * i + 1] = static_cast<char>(units_[i] >> 8);
    }
  }

  void ParseSet(TStreamValue& v) {
    ++pos_;
    v.Type = TValueType::vaSet;
    SkipBlanks();
    if (Peek() == ']') {
      ++pos_;
      return;
    }
    while (true) {
      v.Names.emplace_back(Ident("set element"));
      SkipBlanks();
      if (Peek() == ']') break;
      Expect(',', "',' or ']'");
    }
    ++pos_;
  }

  void ParseCollection(TStreamValue& v, int depth) {
    if (depth > kMaxFormNesting) Fail("values nested too deeply", pos_);
    ++pos_;
    v.Type = TValueType::vaCollection;
    for (SkipBlanks(); Peek() != '>'; SkipBlanks()) {
      if (!SameText(PeekIdent(), "item")) Fail("item expected", pos_);
      pos_ += 4;
      SkipBlanks();
      auto& item = v.CollectionItems.emplace_back();
      if (Peek() == '[') {
        ++pos_;
        SkipBlanks();
        item.HasOrder = true;
        item.Order = MinimalInteger(IntegerToken());
        Expect(']', "']'");
      }
      while (!SameText(PeekIdent(), "end")) ParseProperty(item.Properties.emplace_back(), depth);
      pos_ += 3;
    }
    ++pos_;
  }

  // Hex digit values by character; -1 for blanks and control characters, -2 for the rest.
  static constexpr auto kHexValues = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[c] = c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c <= ' '                  ? -1
                                         : -2;
    return t;
  }();

  void ParseBinary(TStreamValue& v) {
    const std::size_t at = pos_++;
    v.Type = TValueType::vaBinary;
    const std::size_t close = text_.find('}', pos_);
    if (close == std::string_view::npos) Fail("unterminated binary data", at);
    v.Data.resize((close - pos_) / 2);
    char* out = v.Data.data();
    int high = -1;
    for (; pos_ < close; ++pos_) {
      const int digit = kHexValues[static_cast<unsigned char>(text_[pos_])];
      if (digit < 0) {
        if (digit == -1) continue;
        Fail("invalid binary data", pos_);
      }
      if (high < 0) {
        high = digit;
      } else {
        *out++ = static_cast<char>(high << 4 | digit);
        high = -1;
      }
    }
    if (high >= 0) Fail("odd number of hex digits in binary data", at);
    v.Data.resize(static_cast<std::size_t>(out - v.Data.data()));
    ++pos_;
  }

  std::string_view text_;
  std::string_view fileName_;
  std::size_t pos_ = 0;
  std::u16string units_;  // the string being read, reused
};

}  // namespace

std::string WriteFormText(const TStreamObject& root, std::size_t sizeHint, std::string_view fileName) {
  return TFormTextWriter(fileName).Write(root, sizeHint);
}

TStreamObject ParseFormText(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).Parse();
}

}  // namespace vex

// The text-form reader: the whole text form language into a tree with the value types the
// IDE's writer stores (see form_text.h for the types, with samples).
#include "forms/form_text.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "forms/form_numbers.h"
#include "forms/form_text_shared.h"
#include "support/errors.h"
#include "support/string_utils.h"
#include "support/utf8.h"

namespace vex {

using namespace form_text;

namespace {

class TFormTextParser {
 public:
  TFormTextParser(std::string_view text, std::string_view fileName) : text_(text), fileName_(fileName) {}

  TStreamObject Parse() {
    SkipBlanks();
    TStreamObject root;
    ParseObject(root, 0);
    return root;
  }

  TStreamValue ParseValueText() {
    SkipBlanks();
    TStreamValue value;
    ParseValue(value, false, 0);
    SkipBlanks();
    if (pos_ < text_.size()) Fail("end of the value expected", pos_);
    return value;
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
      // A literal character must be UTF-8 proper: a surrogate on its own is kept as its bytes.
      char32_t cp = 0;
      const std::size_t length = Utf8Sequence(text_, pos_, cp);
      if (length == 0 || IsSurrogate(cp)) {
        units_.push_back(c);
        ++pos_;
        continue;
      }
      unicodeLiteral = true;
      AppendUtf16(units_, cp);
      pos_ += length;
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

TStreamObject ParseFormText(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).Parse();
}

TStreamValue ParseFormValue(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).ParseValueText();
}

}  // namespace vex

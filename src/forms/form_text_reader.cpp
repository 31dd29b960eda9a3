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

// Reads the text by recursive descent with one cursor, FPos, and no separate token pass: the
// character or word at the cursor picks the method that reads on. Objects hold properties and
// child objects, properties hold values, and lists and collections lead back to values and
// properties, with a depth passed along to bound the recursion. ParseObject and ParseProperty
// leave the cursor past the blanks that follow them, while the value methods stop right behind the
// value. The first error throws through Fail, so a partly filled tree is not returned.
class TFormTextParser {
 public:
  TFormTextParser(std::string_view text, std::string_view fileName) : FText(text), FFileName(fileName) {}

  TStreamObject Parse() {
    SkipBlanks();
    TStreamObject root;
    ParseObject(root, 0);
    return root;
  }

  // Takes the value as a property's would be, outside a list, so 'Ü' alone becomes vaWString here.
  // Text left after the value is an error, and so is empty text, since Peek then gives a character
  // that starts no value.
  TStreamValue ParseValueText() {
    SkipBlanks();
    TStreamValue value;
    ParseValue(value, false, 0);
    SkipBlanks();
    if (FPos < FText.size()) Fail("end of the value expected", FPos);
    return value;
  }

 private:
  // The line number is counted from the start of the text on each call, which costs nothing until
  // an error occurs. Only LF is counted, so a CR LF end counts once. The offset is clamped to the
  // text size before counting.
  [[noreturn]] void Fail(const std::string& what, std::size_t at) const {
    at = std::min(at, FText.size());
    const auto line = 1 + std::count(FText.begin(), FText.begin() + static_cast<std::ptrdiff_t>(at), '\n');
    throw EFormDataError(what + " in line " + std::to_string(line), std::string(FFileName),
                         static_cast<std::int64_t>(at));
  }

  // The end of the text reads as NUL, so callers can test characters without a bounds check. No
  // construct starts with NUL, so loops that wait for a closing character end in a failure of the
  // method they call.
  char Peek() const { return FPos < FText.size() ? FText[FPos] : '\0'; }

  // NUL is not skipped as a blank although it is below the space: a NUL byte in the text stops the
  // cursor and then fails like the end of the text.
  void SkipBlanks() {
    while (FPos < FText.size() && FText[FPos] != '\0' && static_cast<unsigned char>(FText[FPos]) <= ' ') ++FPos;
  }

  std::string_view Ident(const char* what) {
    if (!IdentStart(Peek())) Fail(std::string(what) + " expected", FPos);
    const std::size_t start = FPos;
    while (FPos < FText.size() && IdentChar(FText[FPos])) ++FPos;
    return FText.substr(start, FPos - start);
  }

  // The identifier at the position, not consumed; empty when there is none.
  std::string_view PeekIdent() const {
    std::size_t end = FPos;
    if (end >= FText.size() || !IdentStart(FText[end])) return {};
    while (end < FText.size() && IdentChar(FText[end])) ++end;
    return FText.substr(FPos, end - FPos);
  }

  void Expect(char c, const char* what) {
    SkipBlanks();
    if (Peek() != c) Fail(std::string(what) + " expected", FPos);
    ++FPos;
    SkipBlanks();
  }

  void ParseObject(TStreamObject& obj, int depth) {
    // The root has depth 0. Each child object is read by a recursive call, so this limit also
    // bounds the use of the call stack.
    if (depth > kMaxFormNesting) Fail("objects nested too deeply", FPos);
    const std::size_t headerAt = FPos;
    const std::string_view keyword = PeekIdent();
    if (!IsObjectKeyword(keyword)) Fail("object, inherited or inline expected", headerAt);
    FPos += keyword.size();
    std::uint8_t flags = SameText(keyword, "inherited") ? ffInherited : SameText(keyword, "inline") ? ffInline : 0;
    SkipBlanks();
    // With a colon the first identifier is the object's name, without one it is the class: "object
    // Query1: TQuery" has both, "object TQuery" leaves Name unset.
    std::string_view first = Ident("object name or class name");
    SkipBlanks();
    if (Peek() == ':') {
      ++FPos;
      SkipBlanks();
      obj.Name = first;
      obj.ClassName = Ident("class name");
      SkipBlanks();
    } else {
      obj.ClassName = first;
    }
    // An optional position in brackets follows the class, as in "inherited Panel1: TPanel [2]". It
    // sets ffChildPos even for a plain "object", so HasPrefix becomes true there too.
    if (Peek() == '[') {
      ++FPos;
      SkipBlanks();
      obj.ChildPos = MinimalInteger(IntegerToken());
      Expect(']', "']'");
      flags |= ffChildPos;
    }
    obj.HasPrefix = flags != 0;
    obj.Flags = flags;
    SkipBlanks();
    // Whole words are compared, so a property called EndDate does not end the object. At the end
    // of the text the word is empty, the loop goes on, and ParseProperty fails for want of a name.
    for (std::string_view word = PeekIdent(); !SameText(word, "end") && !IsObjectKeyword(word); word = PeekIdent())
      ParseProperty(obj.Properties.emplace_back(), depth);
    // Properties must all stand before the first child. Once a child has been read, a word other
    // than "end" or an object keyword is refused.
    while (!SameText(PeekIdent(), "end")) {
      if (!IsObjectKeyword(PeekIdent())) Fail("object or end expected", FPos);
      ParseObject(obj.Children.emplace_back(), depth + 1);
    }
    FPos += 3;
    SkipBlanks();
  }

  // A dotted name such as "SQL.Strings" is stored as one name, and blanks around the dots are
  // dropped. The blanks after the value are skipped at the end because callers look for "end" or
  // the next name directly at the cursor.
  void ParseProperty(TStreamProperty& p, int depth) {
    p.Name = Ident("property name");
    SkipBlanks();
    while (Peek() == '.') {
      ++FPos;
      SkipBlanks();
      p.Name += '.';
      p.Name += Ident("property name");
      SkipBlanks();
    }
    Expect('=', "'='");
    ParseValue(p.Value, false, depth);
    SkipBlanks();
  }

  // Expects the cursor on the first character of the value, which alone decides the kind. inList
  // matters just for strings, where it forces UTF-8 over UTF-16. depth is that of the enclosing
  // construct, so lists and collections add one.
  void ParseValue(TStreamValue& v, bool inList, int depth) {
    const char c = Peek();
    if (c == '\'' || c == '#') {
      ParseString(v, inList);
    } else if (c == '(') {
      if (depth + 1 > kMaxFormNesting) Fail("values nested too deeply", FPos);
      ++FPos;
      v.Type = TValueType::vaList;
      // Items are separated by blanks alone, without commas, and "()" gives an empty list. The
      // reference to the new item stays valid during the nested call, which appends to the item's
      // own containers and not to this one.
      for (SkipBlanks(); Peek() != ')'; SkipBlanks()) {
        auto& item = v.Items.emplace_back();
        ParseValue(item, true, depth + 1);
        // In the binary stream the vaNull byte marks the end of a list, so a Null item would cut
        // the list short there.
        if (item.Type == TValueType::vaNull) Fail("Null cannot stand in a list", FPos);
      }
      ++FPos;
    } else if (c == '[') {
      ParseSet(v);
    } else if (c == '<') {
      ParseCollection(v, depth + 1);
    } else if (c == '{') {
      ParseBinary(v);
    } else if ((c >= '0' && c <= '9') || c == '-' || c == '+' || c == '$') {
      ParseNumber(v);
    } else if (IdentStart(c) || (c == '.' && FPos + 1 < FText.size() && IdentStart(FText[FPos + 1]))) {
      ParseIdentValue(v);
    } else {
      Fail("property value expected", FPos);
    }
  }

  void ParseIdentValue(TStreamValue& v) {
    // Some components store references such as ".Owner", with a leading dot.
    const std::size_t start = FPos;
    if (Peek() != '.') Ident("identifier");
    // A dot is taken only when an identifier starts right behind it, so "DataModule1.Table1" is
    // one value.
    while (Peek() == '.' && FPos + 1 < FText.size() && IdentStart(FText[FPos + 1])) {
      ++FPos;
      Ident("identifier");
    }
    const std::string_view word = FText.substr(start, FPos - start);
    // The whole dotted word is compared, so "True" is a constant but "True.X" is an identifier.
    // Identifiers keep the case they were written in.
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

  // Splits off the characters without judging them: "1-2" passes here as a float token, and its
  // value is left to ParseFormFloat. A token is an integer only if nothing but digits follows the
  // sign, so "1e3" and "5s" are floats.
  TNumberToken NumberToken() {
    TNumberToken t;
    const std::size_t start = FPos;
    if (Peek() == '-' || Peek() == '+') ++FPos;
    if (Peek() == '$') {
      ++FPos;
      t.IsHex = true;
      while (std::isxdigit(static_cast<unsigned char>(Peek()))) ++FPos;
    } else {
      if (!(Peek() >= '0' && Peek() <= '9')) Fail("number expected", start);
      while (Peek() >= '0' && Peek() <= '9') ++FPos;
      for (char c = Peek(); (c >= '0' && c <= '9') || c == '.' || c == 'e' || c == 'E' || c == '+' || c == '-';
           c = Peek()) {
        t.IsFloat = true;
        ++FPos;
      }
    }
    t.Text = FText.substr(start, FPos - start);
    // Hex numbers take no suffix because c and d are hex digits: "$1C" is 28, not currency.
    // Setting bit 0x20 turns an upper-case suffix into lower case, so ParseNumber has three
    // letters to tell apart.
    if (!t.IsHex && std::string_view("sScCdD").find(Peek()) != std::string_view::npos && Peek() != '\0') {
      t.Suffix = static_cast<char>(Peek() | 0x20);
      t.IsFloat = true;
      ++FPos;
    }
    // Letters or digits stuck to the number are refused, so "12abc" is not read as 12 followed by
    // a name.
    if (IdentChar(Peek())) Fail("invalid number", start);
    return t;
  }

  std::int64_t IntegerValue(const TNumberToken& t, std::size_t at) const {
    std::string_view s = t.Text;
    const bool negative = !s.empty() && s.front() == '-';
    if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
    // Unsigned hex digits may fill all 64 bits and are taken as two's complement:
    // "$FFFFFFFFFFFFFFFF" gives -1. A "$" without digits and more than 64 bits fail.
    if (t.IsHex) {
      s.remove_prefix(1);
      std::uint64_t u = 0;
      const auto r = std::from_chars(s.data(), s.data() + s.size(), u, 16);
      if (s.empty() || r.ec != std::errc() || r.ptr != s.data() + s.size()) Fail("invalid hexadecimal number", at);
      return negative ? -static_cast<std::int64_t>(u) : static_cast<std::int64_t>(u);
    }
    std::uint64_t u = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), u);
    // The magnitude is read unsigned since the negative range reaches one further:
    // "-9223372036854775808" is accepted, the same digits without the sign are not. Negating in
    // unsigned arithmetic avoids signed overflow for that value.
    if (r.ec != std::errc() || r.ptr != s.data() + s.size() || u > (negative ? 9223372036854775808ull : INT64_MAX))
      Fail("integer out of range", at);
    return negative ? static_cast<std::int64_t>(0 - u) : static_cast<std::int64_t>(u);
  }

  // For child positions and item orders, where a fraction, exponent or type suffix is an error
  // instead of a change of type.
  std::int64_t IntegerToken() {
    const std::size_t at = FPos;
    const TNumberToken t = NumberToken();
    if (t.IsFloat) Fail("integer expected", at);
    return IntegerValue(t, at);
  }

  void ParseNumber(TStreamValue& v) {
    const std::size_t at = FPos;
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
        // Currency is kept as a whole count in Int, and the number is taken as that count without
        // scaling: "12500c" stores 12500. The range test is negated so that a NaN fails as well,
        // and its upper bound is exclusive because 2^63 does not fit.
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
    const std::size_t at = FPos++;
    std::uint32_t code = 0;
    const char* first = FText.data() + FPos;
    const char* last = FText.data() + FText.size();
    std::from_chars_result r{};
    if (Peek() == '$')
      r = std::from_chars(first + 1, last, code, 16);
    else
      r = std::from_chars(first, last, code);
    if (r.ec != std::errc() || r.ptr == first || code > 0x10FFFF) Fail("invalid character code", at);
    FPos = static_cast<std::size_t>(r.ptr - FText.data());
    AppendUtf16(FUnits, code);
  }

  // A quoted piece; a literal non-ASCII character (valid UTF-8) makes the string Unicode,
  // a byte that is not valid UTF-8 is taken as an 8-bit character.
  void QuotedPiece(bool& unicodeLiteral) {
    const std::size_t at = FPos++;
    while (true) {
      if (FPos >= FText.size() || FText[FPos] == '\r' || FText[FPos] == '\n') Fail("unterminated string", at);
      const auto c = static_cast<unsigned char>(FText[FPos]);
      if (c == '\'') {
        if (FPos + 1 < FText.size() && FText[FPos + 1] == '\'') {
          FUnits.push_back(u'\'');
          FPos += 2;
          continue;
        }
        ++FPos;
        return;
      }
      if (c < 0x80) {
        FUnits.push_back(c);
        ++FPos;
        continue;
      }
      // A literal character must be UTF-8 proper: a surrogate on its own is kept as its bytes.
      char32_t cp = 0;
      const std::size_t length = Utf8Sequence(FText, FPos, cp);
      if (length == 0 || IsSurrogate(cp)) {
        // The byte goes in as one unit of its own value, without setting unicodeLiteral, so a
        // string of such bytes can still be stored as 8-bit.
        FUnits.push_back(c);
        ++FPos;
        continue;
      }
      unicodeLiteral = true;
      AppendUtf16(FUnits, cp);
      FPos += length;
    }
  }

  // Adjacent quoted pieces and #codes form one token; tokens joined by '+' one string.
  void ParseString(TStreamValue& v, bool inList) {
    FUnits.clear();
    bool unicodeLiteral = false;
    while (true) {
      while (Peek() == '\'' || Peek() == '#') {
        if (Peek() == '\'')
          QuotedPiece(unicodeLiteral);
        else
          CharCode();
      }
      // The blanks are skipped just to look for a '+'. Without one the cursor returns to the end
      // of the string, and in a list 'a' 'b' are then two items, while 'a' + 'b' is one.
      const std::size_t save = FPos;
      SkipBlanks();
      if (Peek() != '+') {
        FPos = save;
        break;
      }
      ++FPos;
      SkipBlanks();
      if (Peek() != '\'' && Peek() != '#') Fail("string expected after '+'", FPos);
    }
    StoreString(v, inList, unicodeLiteral);
  }

  void StoreString(TStreamValue& v, bool inList, bool unicodeLiteral) {
    // The units alone cannot decide: a literal Ü and #220 both give the unit 0xDC, but the literal
    // must be stored as Unicode and the code as an 8-bit byte.
    const bool eightBit =
        !unicodeLiteral && std::all_of(FUnits.begin(), FUnits.end(), [](char16_t u) { return u <= 0xFF; });
    if (eightBit) {
      v.Type = FUnits.size() <= 255 ? TValueType::vaString : TValueType::vaLString;
      v.Data.resize(FUnits.size());
      std::transform(FUnits.begin(), FUnits.end(), v.Data.begin(), [](char16_t u) { return static_cast<char>(u); });
      return;
    }
    std::string utf8 = EncodeUtf8(FUnits);
    // Compares byte counts, two for each UTF-16 unit. 'Über' takes 5 bytes in UTF-8 against 8, so
    // it is stored as UTF-8; 'Ü' takes 2 against 2, and the tie goes to vaWString.
    if (inList || utf8.size() < 2 * FUnits.size()) {
      v.Type = TValueType::vaUTF8String;
      v.Data = std::move(utf8);
      return;
    }
    v.Type = TValueType::vaWString;
    v.Data.resize(2 * FUnits.size());
    // The low byte comes first whatever the byte order of the machine: the unit 0x0414 is stored
    // as 14 04.
    for (std::size_t i = 0; i < FUnits.size(); ++i) {
      v.Data[2 * i] = static_cast<char>(FUnits[i] & 0xFF);
      v.Data[2 * i + 1] = static_cast<char>(FUnits[i] >> 8);
    }
  }

  void ParseSet(TStreamValue& v) {
    ++FPos;
    v.Type = TValueType::vaSet;
    SkipBlanks();
    if (Peek() == ']') {
      ++FPos;
      return;
    }
    // Each comma must be followed by another element, so "[akLeft,]" fails. Names are kept in the
    // order written, and repeated ones are not removed.
    while (true) {
      v.Names.emplace_back(Ident("set element"));
      SkipBlanks();
      if (Peek() == ']') break;
      Expect(',', "',' or ']'");
    }
    ++FPos;
  }

  // Reads "<", then items of the form "item ... end" up to ">". Items are read with the
  // collection's own depth, so collections nested in their properties count towards the same limit
  // as objects and lists.
  void ParseCollection(TStreamValue& v, int depth) {
    if (depth > kMaxFormNesting) Fail("values nested too deeply", FPos);
    ++FPos;
    v.Type = TValueType::vaCollection;
    for (SkipBlanks(); Peek() != '>'; SkipBlanks()) {
      if (!SameText(PeekIdent(), "item")) Fail("item expected", FPos);
      FPos += 4;
      SkipBlanks();
      auto& item = v.CollectionItems.emplace_back();
      if (Peek() == '[') {
        ++FPos;
        SkipBlanks();
        item.HasOrder = true;
        item.Order = MinimalInteger(IntegerToken());
        Expect(']', "']'");
      }
      while (!SameText(PeekIdent(), "end")) ParseProperty(item.Properties.emplace_back(), depth);
      FPos += 3;
    }
    ++FPos;
  }

  // Hex digit values by character; -1 for blanks and control characters, -2 for the rest.
  static constexpr auto kHexValues = [] {
    std::array<signed char, 256> t{};
    for (int c = 0; c < 256; ++c)
      t[c] = c >= '0' && c <= '9'   ? c - '0'
             : c >= 'A' && c <= 'F' ? c - 'A' + 10
             : c >= 'a' && c <= 'f' ? c - 'a' + 10
             : c <= ' '             ? -1
                                    : -2;
    return t;
  }();

  void ParseBinary(TStreamValue& v) {
    const std::size_t at = FPos++;
    v.Type = TValueType::vaBinary;
    const std::size_t close = FText.find('}', FPos);
    if (close == std::string_view::npos) Fail("unterminated binary data", at);
    // Room for the most bytes the text can hold, two characters each, so the writes below need no
    // check. Blanks make the result shorter: "{0A 1B}" reserves 2 bytes for 5 characters, and the
    // final resize cuts what was not used.
    v.Data.resize((close - FPos) / 2);
    char* out = v.Data.data();
    // The first digit of a byte waits here, -1 meaning none. It survives blanks, so the two digits
    // of a byte may stand on different lines.
    int high = -1;
    for (; FPos < close; ++FPos) {
      const int digit = kHexValues[static_cast<unsigned char>(FText[FPos])];
      if (digit < 0) {
        if (digit == -1) continue;
        Fail("invalid binary data", FPos);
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
    ++FPos;
  }

  // Both views refer to the caller's memory, which must outlive the parser. The functions below
  // create a parser for a single call.
  std::string_view FText;
  std::string_view FFileName;
  std::size_t FPos = 0;
  // Valid only until the next string is read, since ParseString clears it and keeps the capacity.
  // It holds the units of all pieces and codes, so the type is chosen for the whole string.
  std::u16string FUnits;  // the string being read, reused
};

}  // namespace

TStreamObject ParseFormText(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).Parse();
}

TStreamValue ParseFormValue(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).ParseValueText();
}

}  // namespace vex

#include "forms/form_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "forms/binary_stream_reader.h"
#include "forms/form_numbers.h"
#include "support/errors.h"
#include "support/string_utils.h"
#include "support/utf8.h"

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
enum : unsigned char { kStartsIdent = 1, kInIdent = 2, kDot = 4, kOtherChar = 8 };
constexpr auto kCharClass = [] {
  std::array<unsigned char, 256> t{};
  for (int c = 0; c < 256; ++c) {
    const char ch = static_cast<char>(c);
    t[c] = IsIdentStart(ch) ? kStartsIdent | kInIdent : IsIdentChar(ch) ? kInIdent : c == '.' ? kDot : kOtherChar;
  }
  return t;
}();
unsigned char CharClass(char c) { return kCharClass[static_cast<unsigned char>(c)]; }
bool IdentStart(char c) { return CharClass(c) & kStartsIdent; }
bool IdentChar(char c) { return CharClass(c) & kInIdent; }

// Whether all eight bytes continue an identifier (letters, digits, '_', bytes above 127):
// each range test sets a byte's high bit without carrying into the next byte.
bool IdentChars8(const char* eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = kOnes * 0x80;
  std::uint64_t bytes;
  std::memcpy(&bytes, eight, 8);
  const std::uint64_t low7 = bytes & ~kHighBits;
  const auto inRange = [](std::uint64_t v, unsigned first, unsigned last) {
    return (v + kOnes * (0x80 - first)) & ~(v + kOnes * (0x7F - last));
  };
  const std::uint64_t ok = bytes | inRange(low7 | kOnes * 0x20, 'a', 'z') | inRange(low7, '0', '9') |
                           inRange(low7, '_', '_');
  return (ok & kHighBits) == kHighBits;
}

// The classes of the characters after the first, or-ed together; eight at a time while they
// continue the identifier, as names are checked for every property written.
unsigned char RestClasses(std::string_view s) {
  std::size_t i = 1;
  while (i + 8 <= s.size() && IdentChars8(s.data() + i)) i += 8;
  unsigned char any = 0;
  for (; i < s.size(); ++i) any |= CharClass(s[i]);
  return any;
}

bool IsIdentifier(std::string_view s) {
  return !s.empty() && IdentStart(s.front()) && !(RestClasses(s) & (kDot | kOtherChar));
}

// Identifiers joined by dots ("Font.Name"); with allowLeadingDot also ".Owner".
bool IsDottedIdentifier(std::string_view s, bool allowLeadingDot) {
  if (allowLeadingDot && s.starts_with('.')) s.remove_prefix(1);
  if (s.empty() || !IdentStart(s.front())) return false;
  const unsigned char rest = RestClasses(s);
  if (rest & kOtherChar) return false;
  if (!(rest & kDot)) return true;
  // Each dot is followed by the start of an identifier.
  for (std::size_t dot = s.find('.'); dot != std::string_view::npos; dot = s.find('.', dot + 1))
    if (dot + 1 == s.size() || !IdentStart(s[dot + 1])) return false;
  return true;
}

bool IsObjectKeyword(std::string_view word) {
  return SameText(word, "object") || SameText(word, "inherited") || SameText(word, "inline");
}

// A stored UTF-8 string -> UTF-16 units; surrogates encoded on their own are taken as units,
// a byte that starts no valid sequence becomes U+FFFD.
void DecodeUtf8(std::string_view s, std::u16string& units) {
  units.clear();
  for (std::size_t i = 0; i < s.size();) {
    char32_t cp = 0;
    const std::size_t length = Utf8Sequence(s, i, cp);
    AppendUtf16(units, length ? cp : U'\uFFFD');
    i += length ? length : 1;
  }
}

// A stored wide string (UTF-16 little-endian) -> its units.
void DecodeWide(std::string_view s, std::u16string& units) {
  units.resize(s.size() / 2);
  for (std::size_t i = 0; i < units.size(); ++i)
    units[i] = static_cast<char16_t>(static_cast<unsigned char>(s[2 * i]) | static_cast<unsigned char>(s[2 * i + 1]) << 8);
}

// UTF-16 units -> UTF-8; a surrogate without its partner is encoded on its own.
std::string EncodeUtf8(std::u16string_view units) {
  std::string out;
  out.reserve(units.size() * 2);
  for (std::size_t i = 0; i < units.size(); ++i) {
    char32_t cp = units[i];
    if (IsHighSurrogate(cp) && i + 1 < units.size() && IsLowSurrogate(units[i + 1])) cp = CombineSurrogates(cp, units[++i]);
    AppendUtf8(out, cp);
  }
  return out;
}

// The text being written: one buffer, sized up front and doubled when a value needs more.
// Each piece asks for room for its longest text and writes through the pointer it gets.
class TTextBuffer {
 public:
  explicit TTextBuffer(std::size_t capacity) {
    text_.resize(std::max<std::size_t>(capacity, 256));
    at_ = text_.data();
  }

  // Characters a piece may write beyond the room it asked for (see Indent).
  static constexpr std::size_t kSlack = 64;

  // At least n characters of room (and kSlack more); the pointer is good until the next call.
  char* Room(std::size_t n) {
    if (n + kSlack > static_cast<std::size_t>(text_.data() + text_.size() - at_)) Grow(n + kSlack);
    return at_;
  }
  void Done(char* end) { at_ = end; }

  std::string Take() {
    text_.resize(static_cast<std::size_t>(at_ - text_.data()));
    return std::move(text_);
  }

 private:
  void Grow(std::size_t n) {
    const std::size_t used = static_cast<std::size_t>(at_ - text_.data());
    text_.resize(std::max(2 * text_.size(), used + n));
    at_ = text_.data() + used;
  }

  std::string text_;
  char* at_ = nullptr;
};

// Short pieces (names, most values) in two overlapping fixed-size copies, which need no call.
char* Put(char* p, std::string_view s) {
  const std::size_t n = s.size();
  if (n >= 8 && n <= 16) {
    std::memcpy(p, s.data(), 8);
    std::memcpy(p + n - 8, s.data() + n - 8, 8);
  } else if (n >= 4 && n < 8) {
    std::memcpy(p, s.data(), 4);
    std::memcpy(p + n - 4, s.data() + n - 4, 4);
  } else if (n > 16) {
    std::memcpy(p, s.data(), n);
  } else {
    for (std::size_t i = 0; i < n; ++i) p[i] = s[i];
  }
  return p + n;
}

constexpr std::size_t kMaxIntText = 20;  // "-9223372036854775808"

char* PutInt(char* p, std::int64_t v) { return std::to_chars(p, p + kMaxIntText, v).ptr; }

// Printable characters stand in quotes as they are; the rest, and the apostrophe, as #NNN.
constexpr auto kPrintable = [] {
  std::array<bool, 256> t{};
  for (int c = ' '; c <= 127; ++c) t[c] = c != '\'';
  return t;
}();

template <typename Unit>
bool Printable(Unit u) {
  return u <= 127 && kPrintable[u];
}

// The high bit of each byte of eight (little-endian) that is below a blank, above 127 or an
// apostrophe.  A byte below the bound borrows from the next, which may mark that one too;
// the lowest mark is always right.
std::uint64_t UnprintableMarks(const unsigned char* eight) {
  constexpr std::uint64_t kOnes = 0x0101010101010101;
  constexpr std::uint64_t kHighBits = 0x8080808080808080;
  std::uint64_t bytes;
  std::memcpy(&bytes, eight, 8);
  const std::uint64_t noQuote = bytes ^ (kOnes * '\'');
  return (((bytes - kOnes * ' ') & ~bytes) | ((noQuote - kOnes) & ~noQuote) | bytes) & kHighBits;
}

// The end of the printable run of units from `from` on, at most `limit`; eight bytes at a time
// for 8-bit strings.
template <typename Unit>
std::size_t PrintableRunEnd(std::span<const Unit> units, std::size_t from, std::size_t limit) {
  std::size_t i = from;
  if constexpr (sizeof(Unit) == 1) {
    static_assert(std::endian::native == std::endian::little);
    for (; i + 8 <= limit; i += 8)
      if (const std::uint64_t marks = UnprintableMarks(units.data() + i)) return i + std::countr_zero(marks) / 8;
    // The last bytes within the eight that end at the limit, when there are eight.
    if (i < limit && limit - from >= 8) {
      const std::uint64_t marks = UnprintableMarks(units.data() + limit - 8) >> (8 * (i - (limit - 8)));
      return marks ? i + std::countr_zero(marks) / 8 : limit;
    }
  }
  while (i < limit && Printable(units[i])) ++i;
  return i;
}

// "#0" to "#255", the codes of 8-bit characters; Length first.
constexpr auto kByteCodes = [] {
  std::array<std::array<char, 5>, 256> t{};
  for (int b = 0; b < 256; ++b) {
    int n = 0;
    char digits[3];
    for (int v = b; n == 0 || v > 0; v /= 10) digits[n++] = static_cast<char>('0' + v % 10);
    t[b][0] = static_cast<char>(n + 1);
    t[b][1] = '#';
    for (int i = 0; i < n; ++i) t[b][2 + i] = digits[n - 1 - i];
  }
  return t;
}();

constexpr auto kHexPairs = [] {
  constexpr char kHex[] = "0123456789ABCDEF";
  std::array<std::array<char, 2>, 256> t{};
  for (int b = 0; b < 256; ++b) t[b] = {kHex[b >> 4], kHex[b & 15]};
  return t;
}();

// A property name whose first part would read as end, object, inherited or inline.
bool IsReservedPropertyWord(std::string_view name) {
  const auto first = [&](std::size_t length) {
    return name.size() == length || (name.size() > length && name[length] == '.');
  };
  return (first(3) && SameText(name.substr(0, 3), "end")) || (first(6) && IsObjectKeyword(name.substr(0, 6))) ||
         (first(9) && IsObjectKeyword(name.substr(0, 9)));
}

// Writes the text form from the component stream reader's events (see binary_stream_reader.h),
// straight from the stream or from a tree.  What the text cannot carry is refused rather than
// written as text that reads back as something else or not at all; in a stream it is most
// often the sign of damage.  The refusal is raised at the end, so that damage the reader finds
// further on is reported first, as when a whole tree is read before its text is written.
class TFormTextWriter {
 public:
  TFormTextWriter(std::string_view fileName, std::size_t sizeHint, TQuoteStyle quotes = TQuoteStyle::Codes)
      : fileName_(fileName), out_(sizeHint), doubledQuotes_(quotes == TQuoteStyle::Doubled) {
    open_.reserve(2 * kMaxFormNesting + 4);
  }

  std::string Take() {
    if (refused_) throw *refused_;
    return out_.Take();
  }

  void BeginObject(const TStreamObjectHeader& h) {
    Require(IsIdentifier(h.ClassName), "class name", h.ClassName, h.Offset);
    Require(h.Name.empty() || IsIdentifier(h.Name), "object name", h.Name, h.Offset);
    char* p = out_.Room(2 * level_ + 16 + h.ClassName.size() + h.Name.size() + kMaxIntText);
    p = Indent(p);
    p = Put(p, h.Flags & ffInherited ? "inherited " : h.Flags & ffInline ? "inline " : "object ");
    if (!h.Name.empty()) {
      p = Put(p, h.Name);
      p = Put(p, ": ");
    }
    EndHeader(Put(p, h.ClassName), h.Flags & ffChildPos, h.ChildPos.Value);
  }

  void EndObject() {
    --level_;
    End(kLineBreak);
  }

  void Property(std::int64_t offset, std::string_view name) {
    // Most names repeat from object to object: one that was checked is looked up instead (an
    // empty one, never writable, matches the table's empty slots and is always checked).
    const std::size_t key = name.empty() ? 0 : name.size() * 31 + static_cast<unsigned char>(name.back());
    std::string_view& checked = checkedNames_[key % checkedNames_.size()];
    if (name.empty() || checked != name) {
      const bool ok = IsDottedIdentifier(name, false) && !IsReservedPropertyWord(name);
      Require(ok, "property name", name, offset);
      if (ok) checked = name;
    }
    property_ = name;
    char* p = Indent(out_.Room(2 * level_ + name.size() + 3));
    p = Put(p, name);
    out_.Done(Put(p, " = "));
  }

  void EndProperty() { out_.Done(Put(out_.Room(2), kLineBreak)); }

  void Scalar(const TStreamScalar& v) {
    ValueStart();
    switch (v.Type) {
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64:
        out_.Done(PutInt(out_.Room(kMaxIntText), v.Int));
        break;
      case TValueType::vaExtended: Number(AppendExtendedText(number_, v.Data), v, ""); break;
      case TValueType::vaDouble: Number(AppendDoubleText(number_, v.Data), v, ""); break;
      case TValueType::vaSingle: Number(AppendSingleText(number_, v.Data), v, "s"); break;
      case TValueType::vaDate: Number(AppendDateText(number_, v.Data), v, "d"); break;
      case TValueType::vaCurrency: {
        char* p = PutInt(out_.Room(kMaxIntText + 1), v.Int);
        *p++ = 'c';
        out_.Done(p);
        break;
      }
      case TValueType::vaString:
      case TValueType::vaLString:
        WriteString(std::span(reinterpret_cast<const unsigned char*>(v.Data.data()), v.Data.size()));
        break;
      case TValueType::vaWString:
        DecodeWide(v.Data, units_);
        WriteString(std::span<const char16_t>(units_));
        break;
      case TValueType::vaUTF8String:
        DecodeUtf8(v.Data, units_);
        WriteString(std::span<const char16_t>(units_));
        break;
      case TValueType::vaIdent:
        Require(IsDottedIdentifier(v.Data, true), "identifier", v.Data, v.Offset);
        out_.Done(Put(out_.Room(v.Data.size()), v.Data));
        break;
      case TValueType::vaFalse: Word("False"); break;
      case TValueType::vaTrue: Word("True"); break;
      case TValueType::vaNil: Word("nil"); break;
      case TValueType::vaNull: Word("Null"); break;
      case TValueType::vaBinary: WriteBinary(v.Data); break;
      default: break;  // the reader hands on the other types with their parts
    }
  }

  void BeginList(std::int64_t) { Open('(', kListOpen); }
  void EndList() { Close(')'); }

  void BeginSet(std::int64_t offset) {
    ValueStart();
    Word("[");
    setOffset_ = offset;
    firstElement_ = true;
  }
  void SetElement(std::string_view name) {
    Require(IsIdentifier(name), "set element", name, setOffset_);
    char* p = out_.Room(name.size() + 2);
    if (!firstElement_) p = Put(p, ", ");
    firstElement_ = false;
    out_.Done(Put(p, name));
  }
  void EndSet() { Word("]"); }

  void BeginCollection(std::int64_t) { Open('<', kCollectionOpen); }
  void BeginItem(const TStreamItemOrder& item) {
    char* p = Indent(Put(out_.Room(2 * level_ + 10 + kMaxIntText), kLineBreak));
    EndHeader(Put(p, "item"), item.HasOrder, item.Order.Value);
  }
  void EndItem() {
    --level_;
    End("");
  }
  void EndCollection() { Close('>'); }

 private:
  static constexpr char kListOpen = 'L';
  static constexpr char kCollectionOpen = 'C';

  void Require(bool ok, const char* what, std::string_view value, std::int64_t offset) {
    if (!ok) [[unlikely]]
      Refuse(what, value, offset);
  }
  void Refuse(const char* what, std::string_view value, std::int64_t offset) {
    if (!refused_)
      refused_.emplace(std::string(what) + " '" + std::string(value.substr(0, 40)) + "' cannot be written as text",
                       std::string(fileName_), offset);
  }

  // Usual depths in one fixed-size copy, which needs no call.
  char* Indent(char* p) const {
    static constexpr char kBlanks[TTextBuffer::kSlack + 1] = "                                                                ";
    if (2 * level_ <= TTextBuffer::kSlack)
      std::memcpy(p, kBlanks, TTextBuffer::kSlack);
    else
      std::memset(p, ' ', 2 * level_);
    return p + 2 * level_;
  }

  void Word(std::string_view word) { out_.Done(Put(out_.Room(word.size()), word)); }

  // The end of an object's or an item's first line, with its position or order in brackets;
  // what follows belongs to it.
  void EndHeader(char* p, bool indexed, std::int64_t index) {
    if (indexed) {
      p = Put(p, " [");
      p = PutInt(p, index);
      *p++ = ']';
    }
    out_.Done(Put(p, kLineBreak));
    ++level_;
  }

  // "end" on its own line, followed by `after`.
  void End(std::string_view after) {
    char* p = Indent(out_.Room(2 * level_ + 5));
    p = Put(p, "end");
    out_.Done(Put(p, after));
  }

  // An item of a list starts on a line of its own.
  void ValueStart() {
    if (!open_.empty() && open_.back() == kListOpen) out_.Done(Indent(Put(out_.Room(2 * level_ + 2), kLineBreak)));
  }

  void Open(char bracket, char kind) {
    ValueStart();
    out_.Done(Put(out_.Room(1), std::string_view(&bracket, 1)));
    open_.push_back(kind);
    ++level_;
  }

  void Close(char bracket) {
    --level_;
    open_.pop_back();
    out_.Done(Put(out_.Room(1), std::string_view(&bracket, 1)));
  }

  void Number(bool written, const TStreamScalar& v, std::string_view suffix) {
    Require(written, "infinite or undefined number of property", property_, v.Offset);
    char* p = Put(out_.Room(number_.size() + suffix.size()), number_);
    out_.Done(Put(p, suffix));
    number_.clear();
  }

  // The IDE's string layout: quoted runs of printable characters, #NNN codes for the rest, a
  // new piece on a continuation line after every 64 characters.  Apostrophes are codes too,
  // or doubled inside the runs.
  template <typename Unit>
  void WriteString(std::span<const Unit> units) {
    const std::size_t length = units.size();
    if (length == 0) {
      Word("''");
      return;
    }
    ++level_;
    // Six characters at most per unit ("#65535"), and a line break per piece.
    const std::size_t lineBreak = 2 * level_ + 4;
    char* p = out_.Room(6 * length + (length / kLineLength + 2) * lineBreak);
    if (length > kLineLength) p = Indent(Put(p, kLineBreak));
    std::size_t i = 0;
    std::size_t lineStart = 0;
    while (i < length) {
      if (Printable(units[i]) || (doubledQuotes_ && units[i] == '\'')) {
        const std::size_t runStart = i;
        const std::size_t limit = std::min(length, lineStart + kLineLength);
        *p++ = '\'';
        if (doubledQuotes_) {
          for (; i < limit && (Printable(units[i]) || units[i] == '\''); ++i) {
            *p++ = static_cast<char>(units[i]);
            if (units[i] == '\'') *p++ = '\'';
          }
        } else {
          i = PrintableRunEnd(units, i + 1, limit);
          if constexpr (sizeof(Unit) == 1) {
            std::memcpy(p, units.data() + runStart, i - runStart);
            p += i - runStart;
          } else {
            for (std::size_t j = runStart; j < i; ++j) *p++ = static_cast<char>(units[j]);
          }
        }
        *p++ = '\'';
      } else {
        const unsigned code = units[i];
        if (code < 256) {
          std::memcpy(p, kByteCodes[code].data() + 1, 4);
          p += kByteCodes[code][0];
        } else {
          *p++ = '#';
          p = std::to_chars(p, p + 5, code).ptr;
        }
        ++i;
      }
      if (i - lineStart >= kLineLength && i < length) {
        p = Indent(Put(Put(p, " +"), kLineBreak));
        lineStart = i;
      }
    }
    out_.Done(p);
    --level_;
  }

  // Lines of 32 bytes in hex, each on a line of its own.
  void WriteBinary(std::string_view data) {
    const std::size_t indent = 2 * (level_ + 1);
    const std::size_t lines = (data.size() + kBytesPerLine - 1) / kBytesPerLine;
    char* p = out_.Room(2 + lines * (kLineBreak.size() + indent) + 2 * data.size());
    *p++ = '{';
    for (std::size_t from = 0; from < data.size(); from += kBytesPerLine) {
      p = Put(p, kLineBreak);
      p = std::fill_n(p, indent, ' ');
      const std::size_t count = std::min(kBytesPerLine, data.size() - from);
      const auto* bytes = reinterpret_cast<const unsigned char*>(data.data() + from);
      if (count == kBytesPerLine) {  // a fixed count, which the compiler unrolls
        for (std::size_t k = 0; k < kBytesPerLine; ++k) std::memcpy(p + 2 * k, kHexPairs[bytes[k]].data(), 2);
      } else {
        for (std::size_t k = 0; k < count; ++k) std::memcpy(p + 2 * k, kHexPairs[bytes[k]].data(), 2);
      }
      p += 2 * count;
    }
    *p++ = '}';
    out_.Done(p);
  }

  std::string_view fileName_;
  TTextBuffer out_;
  std::size_t level_ = 0;
  std::string open_;               // the lists and collections being written, innermost last
  std::string_view property_;      // the property being written
  std::array<std::string_view, 64> checkedNames_{};  // property names found writable, as a hash table
  std::int64_t setOffset_ = -1;    // of the set being written
  bool firstElement_ = false;      // no element of the set written yet
  std::optional<EFormDataError> refused_;  // the first thing the text cannot carry
  std::string number_;             // the number being written, reused
  std::u16string units_;           // the string being written, reused so that strings cost no allocation
  bool doubledQuotes_;             // apostrophes doubled inside quoted runs instead of #39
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

std::string WriteFormText(const TStreamObject& root, std::size_t sizeHint, std::string_view fileName) {
  TFormTextWriter writer(fileName, sizeHint);
  TComponentTreeReplay(writer).Object(root);
  return writer.Take();
}

std::string StreamToFormText(std::string_view binary, std::string_view fileName, std::int64_t offsetBase) {
  // The text runs to about one and a half times the stream, to two and a quarter for binary
  // data: room for that is cheaper than growing once.
  TFormTextWriter writer(fileName, binary.size() * 5 / 2);
  TComponentStreamReader(binary, fileName, offsetBase, writer).ReadRoot();
  return writer.Take();
}

TStreamObject ParseFormText(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).Parse();
}

TStreamValue ParseFormValue(std::string_view text, std::string_view fileName) {
  return TFormTextParser(text, fileName).ParseValueText();
}

std::string WriteFormValue(const TStreamValue& value, TQuoteStyle quotes, std::string_view fileName) {
  TFormTextWriter writer(fileName, 0, quotes);
  TComponentTreeReplay(writer).Value(value);
  return writer.Take();
}

std::string StringCharacters(const TStreamValue& value) {
  switch (value.Type) {
    case TValueType::vaString:
    case TValueType::vaLString: {
      std::string chars;
      chars.reserve(value.Data.size());
      for (const char byte : value.Data) AppendUtf8(chars, static_cast<unsigned char>(byte));
      return chars;
    }
    case TValueType::vaWString: {
      std::u16string units;
      DecodeWide(value.Data, units);
      return EncodeUtf8(units);
    }
    case TValueType::vaUTF8String:
      return value.Data;
    default:
      return {};
  }
}

}  // namespace vex

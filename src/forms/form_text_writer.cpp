// The text-form writer: the IDE's layout of a component stream, from the stream reader's events
// or from a tree (see form_text.h for the layout, with samples).
#include "forms/form_text.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <span>

#include "forms/binary_stream_reader.h"
#include "forms/form_numbers.h"
#include "forms/form_text_shared.h"
#include "support/errors.h"
#include "support/string_utils.h"
#include "support/utf8.h"

namespace vex {

using namespace form_text;

namespace {

constexpr std::size_t kLineLength = 64;    // characters of a string piece before the IDE splits it
constexpr std::size_t kBytesPerLine = 32;  // bytes per hex line of binary data
constexpr std::string_view kLineBreak = "\r\n";

// Each piece asks for room for its longest text and writes through the pointer it gets.
class TTextBuffer {
 public:
  explicit TTextBuffer(std::size_t capacity) {
    FText.resize(std::max<std::size_t>(capacity, 256));
    FAt = FText.data();
  }

  // Characters a piece may write beyond the room it asked for (see Indent).
  static constexpr std::size_t kSlack = 64;

  // At least n characters of room (and kSlack more); the pointer is good until the next call.
  char* Room(std::size_t n) {
    if (n + kSlack > static_cast<std::size_t>(FText.data() + FText.size() - FAt)) Grow(n + kSlack);
    return FAt;
  }
  void Done(char* end) { FAt = end; }

  std::string Take() {
    FText.resize(static_cast<std::size_t>(FAt - FText.data()));
    return std::move(FText);
  }

 private:
  [[gnu::noinline]] void Grow(std::size_t n) {  // kept out of Room, which is inlined at every piece
    const std::size_t used = static_cast<std::size_t>(FAt - FText.data());
    FText.resize(std::max(2 * FText.size(), used + n));
    FAt = FText.data() + used;
  }

  std::string FText;
  char* FAt = nullptr;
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
      : FFileName(fileName), FOut(sizeHint), FDoubledQuotes(quotes == TQuoteStyle::Doubled) {
    FOpen.reserve(2 * kMaxFormNesting + 4);
  }

  std::string Take() {
    if (FRefused) throw *FRefused;
    return FOut.Take();
  }

  void BeginObject(const TStreamObjectHeader& h) {
    Require(IsIdentifier(h.ClassName), "class name", h.ClassName, h.Offset);
    Require(h.Name.empty() || IsIdentifier(h.Name), "object name", h.Name, h.Offset);
    char* p = FOut.Room(2 * FLevel + 16 + h.ClassName.size() + h.Name.size() + kMaxIntText);
    p = Indent(p);
    p = Put(p, h.Flags & ffInherited ? "inherited " : h.Flags & ffInline ? "inline " : "object ");
    if (!h.Name.empty()) {
      p = Put(p, h.Name);
      p = Put(p, ": ");
    }
    EndHeader(Put(p, h.ClassName), h.Flags & ffChildPos, h.ChildPos.Value);
  }

  void EndObject() {
    --FLevel;
    End(kLineBreak);
  }

  void Property(std::int64_t offset, std::string_view name) {
    // Most names repeat from object to object: one that was checked is looked up instead (an
    // empty one, never writable, matches the table's empty slots and is always checked).
    const std::size_t key = name.empty() ? 0 : name.size() * 31 + static_cast<unsigned char>(name.back());
    std::string_view& checked = FCheckedNames[key % FCheckedNames.size()];
    if (name.empty() || checked != name) {
      const bool ok = IsDottedIdentifier(name, false) && !IsReservedPropertyWord(name);
      Require(ok, "property name", name, offset);
      if (ok) checked = name;
    }
    FProperty = name;
    char* p = Indent(FOut.Room(2 * FLevel + name.size() + 3));
    p = Put(p, name);
    FOut.Done(Put(p, " = "));
  }

  void EndProperty() { FOut.Done(Put(FOut.Room(2), kLineBreak)); }

  void Scalar(const TStreamScalar& v) {
    ValueStart();
    switch (v.Type) {
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64:
        FOut.Done(PutInt(FOut.Room(kMaxIntText), v.Int));
        break;
      case TValueType::vaExtended:
        Number(AppendExtendedText(FNumber, v.Data), v, "");
        break;
      case TValueType::vaDouble:
        Number(AppendDoubleText(FNumber, v.Data), v, "");
        break;
      case TValueType::vaSingle:
        Number(AppendSingleText(FNumber, v.Data), v, "s");
        break;
      case TValueType::vaDate:
        Number(AppendDateText(FNumber, v.Data), v, "d");
        break;
      case TValueType::vaCurrency: {
        char* p = PutInt(FOut.Room(kMaxIntText + 1), v.Int);
        *p++ = 'c';
        FOut.Done(p);
        break;
      }
      case TValueType::vaString:
      case TValueType::vaLString:
        WriteString(std::span(reinterpret_cast<const unsigned char*>(v.Data.data()), v.Data.size()));
        break;
      case TValueType::vaWString:
        DecodeWide(v.Data, FUnits);
        WriteString(std::span<const char16_t>(FUnits));
        break;
      case TValueType::vaUTF8String:
        DecodeUtf8(v.Data, FUnits);
        WriteString(std::span<const char16_t>(FUnits));
        break;
      case TValueType::vaIdent:
        Require(IsDottedIdentifier(v.Data, true), "identifier", v.Data, v.Offset);
        FOut.Done(Put(FOut.Room(v.Data.size()), v.Data));
        break;
      case TValueType::vaFalse:
        Word("False");
        break;
      case TValueType::vaTrue:
        Word("True");
        break;
      case TValueType::vaNil:
        Word("nil");
        break;
      case TValueType::vaNull:
        Word("Null");
        break;
      case TValueType::vaBinary:
        WriteBinary(v.Data);
        break;
      default:
        break;  // the reader hands on the other types with their parts
    }
  }

  void BeginList(std::int64_t) { Open('(', kListOpen); }
  void EndList() { Close(')'); }

  void BeginSet(std::int64_t offset) {
    ValueStart();
    Word("[");
    FSetOffset = offset;
    FFirstElement = true;
  }
  void SetElement(std::string_view name) {
    Require(IsIdentifier(name), "set element", name, FSetOffset);
    char* p = FOut.Room(name.size() + 2);
    if (!FFirstElement) p = Put(p, ", ");
    FFirstElement = false;
    FOut.Done(Put(p, name));
  }
  void EndSet() { Word("]"); }

  void BeginCollection(std::int64_t) { Open('<', kCollectionOpen); }
  void BeginItem(const TStreamItemOrder& item) {
    char* p = Indent(Put(FOut.Room(2 * FLevel + 10 + kMaxIntText), kLineBreak));
    EndHeader(Put(p, "item"), item.HasOrder, item.Order.Value);
  }
  void EndItem() {
    --FLevel;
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
    if (!FRefused)
      FRefused.emplace(std::string(what) + " '" + std::string(value.substr(0, 40)) + "' cannot be written as text",
                       std::string(FFileName), offset);
  }

  // Usual depths in one fixed-size copy, which needs no call.
  char* Indent(char* p) const {
    static constexpr char kBlanks[TTextBuffer::kSlack + 1] =
        "                                                                ";
    if (2 * FLevel <= TTextBuffer::kSlack)
      std::memcpy(p, kBlanks, TTextBuffer::kSlack);
    else
      std::memset(p, ' ', 2 * FLevel);
    return p + 2 * FLevel;
  }

  void Word(std::string_view word) { FOut.Done(Put(FOut.Room(word.size()), word)); }

  // The end of an object's or an item's first line, with its position or order in brackets;
  // what follows belongs to it.
  void EndHeader(char* p, bool indexed, std::int64_t index) {
    if (indexed) {
      p = Put(p, " [");
      p = PutInt(p, index);
      *p++ = ']';
    }
    FOut.Done(Put(p, kLineBreak));
    ++FLevel;
  }

  // "end" on its own line, followed by `after`.
  void End(std::string_view after) {
    char* p = Indent(FOut.Room(2 * FLevel + 5));
    p = Put(p, "end");
    FOut.Done(Put(p, after));
  }

  // An item of a list starts on a line of its own.
  void ValueStart() {
    if (!FOpen.empty() && FOpen.back() == kListOpen) FOut.Done(Indent(Put(FOut.Room(2 * FLevel + 2), kLineBreak)));
  }

  void Open(char bracket, char kind) {
    ValueStart();
    FOut.Done(Put(FOut.Room(1), std::string_view(&bracket, 1)));
    FOpen.push_back(kind);
    ++FLevel;
  }

  void Close(char bracket) {
    --FLevel;
    FOpen.pop_back();
    FOut.Done(Put(FOut.Room(1), std::string_view(&bracket, 1)));
  }

  void Number(bool written, const TStreamScalar& v, std::string_view suffix) {
    Require(written, "infinite or undefined number of property", FProperty, v.Offset);
    char* p = Put(FOut.Room(FNumber.size() + suffix.size()), FNumber);
    FOut.Done(Put(p, suffix));
    FNumber.clear();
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
    ++FLevel;
    // Six characters at most per unit ("#65535"), and a line break per piece.
    const std::size_t lineBreak = 2 * FLevel + 4;
    char* p = FOut.Room(6 * length + (length / kLineLength + 2) * lineBreak);
    if (length > kLineLength) p = Indent(Put(p, kLineBreak));
    std::size_t i = 0;
    std::size_t lineStart = 0;
    while (i < length) {
      if (Printable(units[i]) || (FDoubledQuotes && units[i] == '\'')) {
        const std::size_t runStart = i;
        const std::size_t limit = std::min(length, lineStart + kLineLength);
        *p++ = '\'';
        if (FDoubledQuotes) {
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
    FOut.Done(p);
    --FLevel;
  }

  // Lines of 32 bytes in hex, each on a line of its own.
  void WriteBinary(std::string_view data) {
    const std::size_t indent = 2 * (FLevel + 1);
    const std::size_t lines = (data.size() + kBytesPerLine - 1) / kBytesPerLine;
    char* p = FOut.Room(2 + lines * (kLineBreak.size() + indent) + 2 * data.size());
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
    FOut.Done(p);
  }

  std::string_view FFileName;
  TTextBuffer FOut;
  std::size_t FLevel = 0;
  std::string FOpen;                                 // the lists and collections being written, innermost last
  std::string_view FProperty;                        // the property being written
  std::array<std::string_view, 64> FCheckedNames{};  // property names found writable, as a hash table
  std::int64_t FSetOffset = -1;                      // of the set being written
  bool FFirstElement = false;                        // no element of the set written yet
  std::optional<EFormDataError> FRefused;            // the first thing the text cannot carry
  std::string FNumber;                               // the number being written, reused
  std::u16string FUnits;  // the string being written, reused so that strings cost no allocation
  bool FDoubledQuotes;    // apostrophes doubled inside quoted runs instead of #39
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

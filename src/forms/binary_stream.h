// The class library's binary component stream ("TPF0" followed by one object) as a neutral
// tree: objects with their filer flags, properties with typed values, nested objects.  The
// tree keeps every distinction the binary makes (integer sizes, string flavours, raw float
// bytes), so that reading and writing it again gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vex {

// Value tags of the stream, numbered as the stream stores them.
enum class TValueType : std::uint8_t {
  vaNull = 0,
  vaList = 1,
  vaInt8 = 2,
  vaInt16 = 3,
  vaInt32 = 4,
  vaExtended = 5,
  vaString = 6,
  vaIdent = 7,
  vaFalse = 8,
  vaTrue = 9,
  vaBinary = 10,
  vaSet = 11,
  vaLString = 12,
  vaNil = 13,
  vaCollection = 14,
  vaSingle = 15,
  vaCurrency = 16,
  vaDate = 17,
  vaWString = 18,
  vaInt64 = 19,
  vaUTF8String = 20,
  vaDouble = 21,
};

// Filer flags in the low bits of an object's prefix byte (the high nibble is F).
inline constexpr std::uint8_t ffInherited = 1;
inline constexpr std::uint8_t ffChildPos = 2;
inline constexpr std::uint8_t ffInline = 4;

struct TStreamProperty;
struct TStreamItem;

// One value.  Which members are used depends on Type:
//  integers (vaInt8..vaInt64) and vaCurrency (the raw 64-bit count of 1/10000): Int;
//  vaString, vaLString, vaUTF8String: Data holds the bytes as stored;
//  vaWString: Data holds the UTF-16 code units, little-endian, as stored;
//  vaIdent: Data holds the identifier; vaBinary: Data holds the bytes;
//  vaExtended (10 bytes), vaSingle (4), vaDate and vaDouble (8): Data holds the raw bytes;
//  vaSet: Names; vaList: Items; vaCollection: CollectionItems;
//  vaFalse, vaTrue, vaNil, vaNull: nothing.
struct TStreamValue {
  TValueType Type = TValueType::vaNull;
  std::int64_t Offset = -1;  // where its tag stands in the stream it was read from, else -1
  std::int64_t Int = 0;
  std::string Data;
  std::vector<std::string> Names;
  std::vector<TStreamValue> Items;
  std::vector<TStreamItem> CollectionItems;
};

struct TStreamProperty {
  std::int64_t Offset = -1;  // where its name stands in the stream it was read from, else -1
  std::string Name;  // dotted property path as stored, e.g. "Font.Name"
  TStreamValue Value;
};

// An item of a collection, with the optional order value written before its property list.
struct TStreamItem {
  bool HasOrder = false;
  TStreamValue Order;  // an integer value when HasOrder
  std::vector<TStreamProperty> Properties;
};

struct TStreamObject {
  std::int64_t Offset = -1;    // where it starts in the stream it was read from, else -1
  bool HasPrefix = false;      // the stream holds a prefix byte Fx before the class name
  std::uint8_t Flags = 0;      // its low nibble: ffInherited, ffChildPos, ffInline
  TStreamValue ChildPos;       // an integer value when Flags has ffChildPos
  std::string ClassName;
  std::string Name;            // may be empty
  std::vector<TStreamProperty> Properties;
  std::vector<TStreamObject> Children;
};

// Deepest nesting of objects, lists and collections that the reader and the text parser
// accept; real forms stay far below it, and it keeps damaged data from exhausting the stack.
inline constexpr int kMaxFormNesting = 200;

// Reads a whole component stream (beginning with "TPF0").  Bytes after the root object are
// ignored, as the class library ignores them.  Throws EFormDataError naming the file and the
// offset of the damage: truncation, unknown value tags, lengths beyond the data, nesting
// deeper than kMaxFormNesting.  Reported offsets are counted from the stream's start plus
// offsetBase (the stream's position in its file).
TStreamObject ReadComponentStream(std::string_view binary, std::string_view fileName = {},
                                  std::int64_t offsetBase = 0);

// Writes the tree as a component stream, "TPF0" first.  Throws EFormDataError when a name,
// identifier or short string does not fit its one-byte length.
std::string WriteComponentStream(const TStreamObject& root, std::string_view fileName = {});

}  // namespace vex

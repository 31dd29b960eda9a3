// The one reader of the binary component stream, handing what it reads to a sink as it goes:
// the tree builder (ReadComponentStream) and the text writer (StreamToFormText) are sinks, so
// the text of a stream is written in one pass with no tree in between.  Also the replay of a
// tree into a sink, so that a tree is written by the same text writer.
//
// A sink has these members, called in stream order:
//   BeginObject(const TStreamObjectHeader&)  ...its properties, its children...  EndObject()
//   Property(offset, name)  ...one value...  EndProperty()
//   Scalar(const TStreamScalar&)                       every value without parts
//   BeginList(offset)  ...values...  EndList()
//   BeginSet(offset)  SetElement(name)...  EndSet()
//   BeginCollection(offset)  { BeginItem(order)  ...properties...  EndItem() }...  EndCollection()
// Views passed to a sink point into the stream (or the tree) and live as long as it does.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "forms/binary_stream.h"
#include "support/errors.h"

namespace vex {

// An integer as stored, with its tag (vaInt8..vaInt64).
struct TStreamInteger {
  TValueType Type = TValueType::vaInt8;
  std::int64_t Value = 0;
};

// A value without parts: integers and currency in Int; the bytes of strings, identifiers,
// binary data and floats (raw) in Data, as TStreamValue keeps them.
struct TStreamScalar {
  TValueType Type = TValueType::vaNull;
  std::int64_t Offset = -1;
  std::int64_t Int = 0;
  std::string_view Data;
};

struct TStreamObjectHeader {
  std::int64_t Offset = -1;
  bool HasPrefix = false;
  std::uint8_t Flags = 0;
  TStreamInteger ChildPos;  // when Flags has ffChildPos
  std::string_view ClassName;
  std::string_view Name;
};

// An item's order value, when it has one.
struct TStreamItemOrder {
  bool HasOrder = false;
  TStreamInteger Order;
};

// Walks the stream with a bounds check on every read: a length is compared with the bytes
// left before anything is done with it.
template <typename Sink>
class TComponentStreamReader {
 public:
  TComponentStreamReader(std::string_view data, std::string_view fileName, std::int64_t offsetBase, Sink& sink)
      : data_(data), fileName_(fileName), offsetBase_(offsetBase), sink_(sink) {}

  void ReadRoot() {
    if (data_.size() < 4 || data_.substr(0, 4) != "TPF0") Fail("stream does not begin with TPF0", 0);
    pos_ = 4;
    ReadObject(0);
  }

 private:
  [[noreturn]] void Fail(const std::string& message, std::size_t at) const {
    throw EFormDataError(message, std::string(fileName_), Offset(at));
  }
  // Out of line, so that the checks on every read stay small enough to inline.
  [[noreturn, gnu::noinline]] void FailTruncated() const { Fail("unexpected end of the binary form data", data_.size()); }
  [[noreturn, gnu::noinline]] void FailLength(std::uint64_t count, std::size_t lengthAt) const {
    Fail("length " + std::to_string(count) + " runs past the end of the data", lengthAt);
  }

  void Need(std::size_t count) const {
    if (count > data_.size() - pos_) [[unlikely]]
      FailTruncated();
  }

  std::uint8_t Byte() {
    Need(1);
    return static_cast<std::uint8_t>(data_[pos_++]);
  }

  std::uint8_t PeekByte() const {
    Need(1);
    return static_cast<std::uint8_t>(data_[pos_]);
  }

  std::uint64_t Unsigned(int bytes) {
    Need(static_cast<std::size_t>(bytes));
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i) v |= std::uint64_t(static_cast<std::uint8_t>(data_[pos_ + i])) << (8 * i);
    pos_ += static_cast<std::size_t>(bytes);
    return v;
  }

  // `count` bytes; a count beyond the data is damage at the length field `lengthAt`.
  std::string_view Bytes(std::uint64_t count, std::size_t lengthAt) {
    if (count > data_.size() - pos_) [[unlikely]]
      FailLength(count, lengthAt);
    std::string_view s = data_.substr(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return s;
  }

  // Data after a length field of `lengthBytes` bytes counting units of `unitSize` bytes.
  std::string_view Counted(int lengthBytes, std::uint64_t unitSize) {
    const std::size_t lengthAt = pos_;
    return Bytes(Unsigned(lengthBytes) * unitSize, lengthAt);
  }

  std::string_view ShortString() {
    const std::size_t lengthAt = pos_;
    return Bytes(Byte(), lengthAt);
  }

  void EnterNesting(int depth) const {
    if (depth > kMaxFormNesting) Fail("objects and values nested too deeply", pos_);
  }

  // Integer of the given tag; anything else is damage at the tag's offset.
  TStreamInteger ReadInteger(TValueType type, std::size_t tagAt) {
    switch (type) {
      case TValueType::vaInt8: return {type, static_cast<std::int8_t>(Unsigned(1))};
      case TValueType::vaInt16: return {type, static_cast<std::int16_t>(Unsigned(2))};
      case TValueType::vaInt32: return {type, static_cast<std::int32_t>(Unsigned(4))};
      case TValueType::vaInt64: return {type, static_cast<std::int64_t>(Unsigned(8))};
      default: Fail("integer value expected", tagAt);
    }
  }

  std::int64_t Offset(std::size_t at) const { return offsetBase_ + static_cast<std::int64_t>(at); }

  void ReadValue(int depth) {
    const std::size_t tagAt = pos_;
    TStreamScalar v;
    v.Offset = Offset(tagAt);
    v.Type = static_cast<TValueType>(Byte());
    switch (v.Type) {
      case TValueType::vaNull:
      case TValueType::vaFalse:
      case TValueType::vaTrue:
      case TValueType::vaNil:
        break;
      case TValueType::vaList:
        EnterNesting(depth + 1);
        sink_.BeginList(v.Offset);
        while (PeekByte() != 0) ReadValue(depth + 1);
        ++pos_;
        sink_.EndList();
        return;
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64:
        v.Int = ReadInteger(v.Type, tagAt).Value;
        break;
      case TValueType::vaExtended: v.Data = Bytes(10, pos_); break;
      case TValueType::vaSingle: v.Data = Bytes(4, pos_); break;
      case TValueType::vaDate:
      case TValueType::vaDouble: v.Data = Bytes(8, pos_); break;
      case TValueType::vaCurrency: v.Int = static_cast<std::int64_t>(Unsigned(8)); break;
      case TValueType::vaString:
      case TValueType::vaIdent: v.Data = ShortString(); break;
      case TValueType::vaLString:
      case TValueType::vaUTF8String:
      case TValueType::vaBinary: v.Data = Counted(4, 1); break;
      case TValueType::vaWString: v.Data = Counted(4, 2); break;
      case TValueType::vaSet:
        sink_.BeginSet(v.Offset);
        for (std::string_view name = ShortString(); !name.empty(); name = ShortString()) sink_.SetElement(name);
        sink_.EndSet();
        return;
      case TValueType::vaCollection:
        EnterNesting(depth + 1);
        sink_.BeginCollection(v.Offset);
        while (PeekByte() != 0) ReadCollectionItem(depth + 1);
        ++pos_;
        sink_.EndCollection();
        return;
      default:
        Fail("unknown value type " + std::to_string(static_cast<int>(v.Type)), tagAt);
    }
    sink_.Scalar(v);
  }

  void ReadCollectionItem(int depth) {
    const std::size_t tagAt = pos_;
    const auto type = static_cast<TValueType>(Byte());
    TStreamItemOrder order;
    if (type != TValueType::vaList) {
      order.HasOrder = true;
      order.Order = ReadInteger(type, tagAt);
      if (Byte() != static_cast<std::uint8_t>(TValueType::vaList)) Fail("collection item list expected", pos_ - 1);
    }
    sink_.BeginItem(order);
    ReadProperties(depth);
    sink_.EndItem();
  }

  void ReadProperties(int depth) {
    while (PeekByte() != 0) {
      const std::int64_t at = Offset(pos_);
      sink_.Property(at, ShortString());
      ReadValue(depth);
      sink_.EndProperty();
    }
    ++pos_;
  }

  void ReadObject(int depth) {
    EnterNesting(depth);
    TStreamObjectHeader h;
    h.Offset = Offset(pos_);
    if ((PeekByte() & 0xF0) == 0xF0) {
      h.HasPrefix = true;
      h.Flags = Byte() & 0x0F;
      if (h.Flags & ffChildPos) {
        const std::size_t tagAt = pos_;
        h.ChildPos = ReadInteger(static_cast<TValueType>(Byte()), tagAt);
      }
    }
    h.ClassName = ShortString();
    h.Name = ShortString();
    sink_.BeginObject(h);
    ReadProperties(depth);
    while (PeekByte() != 0) ReadObject(depth + 1);
    ++pos_;
    sink_.EndObject();
  }

  std::string_view data_;
  std::string_view fileName_;
  std::int64_t offsetBase_;
  Sink& sink_;
  std::size_t pos_ = 0;
};

// Hands a tree to a sink as the reader would hand the stream it was read from.
template <typename Sink>
class TComponentTreeReplay {
 public:
  explicit TComponentTreeReplay(Sink& sink) : sink_(sink) {}

  void Object(const TStreamObject& obj) {
    TStreamObjectHeader h;
    h.Offset = obj.Offset;
    h.HasPrefix = obj.HasPrefix;
    h.Flags = obj.Flags;
    h.ChildPos = {obj.ChildPos.Type, obj.ChildPos.Int};
    h.ClassName = obj.ClassName;
    h.Name = obj.Name;
    sink_.BeginObject(h);
    Properties(obj.Properties);
    for (const auto& child : obj.Children) Object(child);
    sink_.EndObject();
  }

  void Value(const TStreamValue& v) {
    switch (v.Type) {
      case TValueType::vaList:
        sink_.BeginList(v.Offset);
        for (const auto& item : v.Items) Value(item);
        sink_.EndList();
        break;
      case TValueType::vaSet:
        sink_.BeginSet(v.Offset);
        for (const auto& name : v.Names) sink_.SetElement(name);
        sink_.EndSet();
        break;
      case TValueType::vaCollection:
        sink_.BeginCollection(v.Offset);
        for (const auto& item : v.CollectionItems) {
          sink_.BeginItem(TStreamItemOrder{item.HasOrder, {item.Order.Type, item.Order.Int}});
          Properties(item.Properties);
          sink_.EndItem();
        }
        sink_.EndCollection();
        break;
      default:
        sink_.Scalar(TStreamScalar{v.Type, v.Offset, v.Int, v.Data});
    }
  }

 private:
  void Properties(const std::vector<TStreamProperty>& props) {
    for (const auto& p : props) {
      sink_.Property(p.Offset, p.Name);
      Value(p.Value);
      sink_.EndProperty();
    }
  }

  Sink& sink_;
};

}  // namespace vex

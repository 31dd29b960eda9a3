#include "forms/binary_stream.h"

#include <cstring>

#include "support/errors.h"

namespace vex {

namespace {

// Walks the stream with a bounds check on every read: a length is compared with the bytes
// left before anything is allocated for it.
class TStreamReader {
 public:
  TStreamReader(std::string_view data, std::string_view fileName, std::int64_t offsetBase)
      : data_(data), fileName_(fileName), offsetBase_(offsetBase) {}

  TStreamObject ReadRoot() {
    if (data_.size() < 4 || data_.substr(0, 4) != "TPF0") Fail("stream does not begin with TPF0", 0);
    pos_ = 4;
    TStreamObject root;
    ReadObject(root, 0);
    return root;
  }

 private:
  [[noreturn]] void Fail(const std::string& message, std::size_t at) const {
    throw EFormDataError(message, std::string(fileName_), Offset(at));
  }

  void Need(std::size_t count) const {
    if (count > data_.size() - pos_) Fail("unexpected end of the binary form data", data_.size());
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
    if (count > data_.size() - pos_)
      Fail("length " + std::to_string(count) + " runs past the end of the data", lengthAt);
    std::string_view s = data_.substr(pos_, static_cast<std::size_t>(count));
    pos_ += static_cast<std::size_t>(count);
    return s;
  }

  // Data after a length field of `lengthBytes` bytes counting units of `unitSize` bytes.
  std::string_view Counted(int lengthBytes, std::uint64_t unitSize) {
    const std::size_t lengthAt = pos_;
    return Bytes(Unsigned(lengthBytes) * unitSize, lengthAt);
  }

  std::string_view ShortString() { return Counted(1, 1); }

  void EnterNesting(int depth) const {
    if (depth > kMaxFormNesting) Fail("objects and values nested too deeply", pos_);
  }

  // Integer of the given tag; anything else is damage at the tag's offset.
  void ReadInteger(TStreamValue& v, TValueType type, std::size_t tagAt) {
    v.Type = type;
    switch (type) {
      case TValueType::vaInt8: v.Int = static_cast<std::int8_t>(Unsigned(1)); break;
      case TValueType::vaInt16: v.Int = static_cast<std::int16_t>(Unsigned(2)); break;
      case TValueType::vaInt32: v.Int = static_cast<std::int32_t>(Unsigned(4)); break;
      case TValueType::vaInt64: v.Int = static_cast<std::int64_t>(Unsigned(8)); break;
      default: Fail("integer value expected", tagAt);
    }
  }

  std::int64_t Offset(std::size_t at) const { return offsetBase_ + static_cast<std::int64_t>(at); }

  void ReadValue(TStreamValue& v, int depth) {
    const std::size_t tagAt = pos_;
    v.Offset = Offset(tagAt);
    const auto type = static_cast<TValueType>(Byte());
    v.Type = type;
    switch (type) {
      case TValueType::vaNull:
      case TValueType::vaFalse:
      case TValueType::vaTrue:
      case TValueType::vaNil:
        break;
      case TValueType::vaList:
        EnterNesting(depth + 1);
        while (PeekByte() != 0) ReadValue(v.Items.emplace_back(), depth + 1);
        ++pos_;
        break;
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64:
        ReadInteger(v, type, tagAt);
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
        for (std::string_view name = ShortString(); !name.empty(); name = ShortString()) v.Names.emplace_back(name);
        break;
      case TValueType::vaCollection:
        EnterNesting(depth + 1);
        while (PeekByte() != 0) ReadCollectionItem(v.CollectionItems.emplace_back(), depth + 1);
        ++pos_;
        break;
      default:
        Fail("unknown value type " + std::to_string(static_cast<int>(type)), tagAt);
    }
  }

  void ReadCollectionItem(TStreamItem& item, int depth) {
    const std::size_t tagAt = pos_;
    const auto type = static_cast<TValueType>(Byte());
    if (type != TValueType::vaList) {
      item.HasOrder = true;
      ReadInteger(item.Order, type, tagAt);
      if (Byte() != static_cast<std::uint8_t>(TValueType::vaList)) Fail("collection item list expected", pos_ - 1);
    }
    ReadProperties(item.Properties, depth);
  }

  void ReadProperties(std::vector<TStreamProperty>& props, int depth) {
    while (PeekByte() != 0) {
      auto& p = props.emplace_back();
      p.Offset = Offset(pos_);
      p.Name = ShortString();
      ReadValue(p.Value, depth);
    }
    ++pos_;
  }

  void ReadObject(TStreamObject& obj, int depth) {
    EnterNesting(depth);
    obj.Offset = Offset(pos_);
    if ((PeekByte() & 0xF0) == 0xF0) {
      obj.HasPrefix = true;
      obj.Flags = Byte() & 0x0F;
      if (obj.Flags & ffChildPos) {
        const std::size_t tagAt = pos_;
        ReadInteger(obj.ChildPos, static_cast<TValueType>(Byte()), tagAt);
      }
    }
    obj.ClassName = ShortString();
    obj.Name = ShortString();
    ReadProperties(obj.Properties, depth);
    while (PeekByte() != 0) ReadObject(obj.Children.emplace_back(), depth + 1);
    ++pos_;
  }

  std::string_view data_;
  std::string_view fileName_;
  std::int64_t offsetBase_;
  std::size_t pos_ = 0;
};

class TStreamWriter {
 public:
  explicit TStreamWriter(std::string_view fileName) : fileName_(fileName) {}

  std::string Write(const TStreamObject& root) {
    out_.append("TPF0");
    WriteObject(root);
    return std::move(out_);
  }

 private:
  void Byte(std::uint8_t b) { out_.push_back(static_cast<char>(b)); }
  void Tag(TValueType t) { Byte(static_cast<std::uint8_t>(t)); }

  void Unsigned(std::uint64_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) Byte(static_cast<std::uint8_t>(v >> (8 * i)));
  }

  void ShortString(std::string_view s) {
    if (s.size() > 255)
      throw EFormDataError("name or short string longer than 255 bytes: " + std::string(s.substr(0, 40)) + "...",
                           std::string(fileName_));
    Byte(static_cast<std::uint8_t>(s.size()));
    out_.append(s);
  }

  void LongData(std::string_view s, std::size_t count) {
    Unsigned(count, 4);
    out_.append(s);
  }

  void RawFixed(const TStreamValue& v, std::size_t size) {
    if (v.Data.size() != size) throw EFormDataError("floating-point value of the wrong size", std::string(fileName_));
    out_.append(v.Data);
  }

  void WriteInteger(const TStreamValue& v) {
    Tag(v.Type);
    switch (v.Type) {
      case TValueType::vaInt8: Unsigned(static_cast<std::uint64_t>(v.Int), 1); break;
      case TValueType::vaInt16: Unsigned(static_cast<std::uint64_t>(v.Int), 2); break;
      case TValueType::vaInt32: Unsigned(static_cast<std::uint64_t>(v.Int), 4); break;
      case TValueType::vaInt64: Unsigned(static_cast<std::uint64_t>(v.Int), 8); break;
      default: throw EFormDataError("integer value expected", std::string(fileName_));
    }
  }

  void WriteValue(const TStreamValue& v) {
    switch (v.Type) {
      case TValueType::vaInt8:
      case TValueType::vaInt16:
      case TValueType::vaInt32:
      case TValueType::vaInt64:
        WriteInteger(v);
        return;
      default:
        break;
    }
    Tag(v.Type);
    switch (v.Type) {
      case TValueType::vaList:
        for (const auto& item : v.Items) WriteValue(item);
        Byte(0);
        break;
      case TValueType::vaExtended: RawFixed(v, 10); break;
      case TValueType::vaSingle: RawFixed(v, 4); break;
      case TValueType::vaDate:
      case TValueType::vaDouble: RawFixed(v, 8); break;
      case TValueType::vaCurrency: Unsigned(static_cast<std::uint64_t>(v.Int), 8); break;
      case TValueType::vaString:
      case TValueType::vaIdent: ShortString(v.Data); break;
      case TValueType::vaLString:
      case TValueType::vaUTF8String:
      case TValueType::vaBinary: LongData(v.Data, v.Data.size()); break;
      case TValueType::vaWString: LongData(v.Data, v.Data.size() / 2); break;
      case TValueType::vaSet:
        for (const auto& name : v.Names) ShortString(name);
        Byte(0);
        break;
      case TValueType::vaCollection:
        for (const auto& item : v.CollectionItems) {
          if (item.HasOrder) WriteInteger(item.Order);
          Tag(TValueType::vaList);
          WriteProperties(item.Properties);
        }
        Byte(0);
        break;
      default:  // vaNull, vaFalse, vaTrue, vaNil: the tag alone
        break;
    }
  }

  void WriteProperties(const std::vector<TStreamProperty>& props) {
    for (const auto& p : props) {
      ShortString(p.Name);
      WriteValue(p.Value);
    }
    Byte(0);
  }

  void WriteObject(const TStreamObject& obj) {
    if (obj.HasPrefix) {
      Byte(static_cast<std::uint8_t>(0xF0 | (obj.Flags & 0x0F)));
      if (obj.Flags & ffChildPos) WriteInteger(obj.ChildPos);
    }
    ShortString(obj.ClassName);
    ShortString(obj.Name);
    WriteProperties(obj.Properties);
    for (const auto& child : obj.Children) WriteObject(child);
    Byte(0);
  }

  std::string_view fileName_;
  std::string out_;
};

}  // namespace

TStreamObject ReadComponentStream(std::string_view binary, std::string_view fileName, std::int64_t offsetBase) {
  return TStreamReader(binary, fileName, offsetBase).ReadRoot();
}

std::string WriteComponentStream(const TStreamObject& root, std::string_view fileName) {
  return TStreamWriter(fileName).Write(root);
}

}  // namespace vex

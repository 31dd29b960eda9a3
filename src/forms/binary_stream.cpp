/*
 * Turns a component stream into a tree and a tree back into a stream. For reading,
 * TComponentStreamReader walks the bytes and calls TStreamTreeBuilder, whose stacks of open
 * objects, property lists and values tell it where the next event belongs. For writing,
 * TStreamWriter recurses over the tree and appends to one string, closing lists of properties,
 * items and children with a 0 byte. Value tags are kept as read, so integer sizes and string kinds
 * survive the round trip.
 */
#include "forms/binary_stream.h"

#include "forms/binary_stream_reader.h"
#include "support/errors.h"

namespace vex {

namespace {

// Builds the tree from the reader's events.  The pointers stay valid: a vector only grows at
// its innermost open level, and nothing of an open level is moved while it is open.
class TStreamTreeBuilder {
 public:
  explicit TStreamTreeBuilder(TStreamObject& root) : root_(root) {}

  // The first object fills root_, as nothing is open yet; a later one becomes a new child of the
  // innermost open object. Its property list goes on a separate stack, because collection items
  // open property lists too.
  void BeginObject(const TStreamObjectHeader& h) {
    TStreamObject& obj = objects_.empty() ? root_ : objects_.back()->Children.emplace_back();
    obj.Offset = h.Offset;
    obj.HasPrefix = h.HasPrefix;
    obj.Flags = h.Flags;
    if (h.Flags & ffChildPos) {
      obj.ChildPos.Type = h.ChildPos.Type;
      obj.ChildPos.Int = h.ChildPos.Value;
    }
    obj.ClassName = h.ClassName;
    obj.Name = h.Name;
    objects_.push_back(&obj);
    properties_.push_back(&obj.Properties);
  }
  void EndObject() {
    objects_.pop_back();
    properties_.pop_back();
  }

  void Property(std::int64_t offset, std::string_view name) {
    TStreamProperty& p = properties_.back()->emplace_back();
    p.Offset = offset;
    p.Name = name;
    // The value arrives in a later event, so its place is remembered here. The next Property call
    // replaces it, which is why EndProperty has nothing to do.
    slot_ = &p.Value;
  }
  void EndProperty() {}

  void Scalar(const TStreamScalar& s) {
    TStreamValue& v = Slot(s.Type, s.Offset);
    v.Int = s.Int;
    v.Data = s.Data;
  }

  void BeginList(std::int64_t offset) { open_.push_back(&Slot(TValueType::vaList, offset)); }
  void EndList() { open_.pop_back(); }

  void BeginSet(std::int64_t offset) { open_.push_back(&Slot(TValueType::vaSet, offset)); }
  void SetElement(std::string_view name) { open_.back()->Names.emplace_back(name); }
  void EndSet() { open_.pop_back(); }

  void BeginCollection(std::int64_t offset) { open_.push_back(&Slot(TValueType::vaCollection, offset)); }
  void BeginItem(const TStreamItemOrder& order) {
    TStreamItem& item = open_.back()->CollectionItems.emplace_back();
    item.HasOrder = order.HasOrder;
    if (order.HasOrder) {
      item.Order.Type = order.Order.Type;
      item.Order.Int = order.Order.Value;
    }
    // From here until EndItem, Property adds to this item and not to the object that holds the
    // collection.
    properties_.push_back(&item.Properties);
  }
  void EndItem() { properties_.pop_back(); }
  void EndCollection() { open_.pop_back(); }

 private:
  // Where the next value goes: the next item of the open list, else the property's value.
  TStreamValue& Slot(TValueType type, std::int64_t offset) {
    // An open collection on top does not count as a list: its items hold properties, so their
    // values go to slot_, even when the collection itself stands inside a list.
    TStreamValue& v = !open_.empty() && open_.back()->Type == TValueType::vaList ? open_.back()->Items.emplace_back()
                                                                                : *slot_;
    v.Type = type;
    v.Offset = offset;
    return v;
  }

  TStreamObject& root_;
  std::vector<TStreamObject*> objects_;
  std::vector<std::vector<TStreamProperty>*> properties_;
  std::vector<TStreamValue*> open_;  // the lists, sets and collections being read
  TStreamValue* slot_ = nullptr;     // the value of the property being read
};

// Writes one tree into out_ and then moves the string out, so a writer serves for a single Write
// call.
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

  // Lowest byte first. Negative numbers come out in two's complement cut to the width: -2 in two
  // bytes is FE FF.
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

  // The count is passed apart from the bytes because wide strings count code units: three UTF-16
  // units give a count of 3 followed by 6 bytes.
  void LongData(std::string_view s, std::size_t count) {
    Unsigned(count, 4);
    out_.append(s);
  }

  void RawFixed(const TStreamValue& v, std::size_t size) {
    // No length is stored for floats, so a wrong size would shift everything after it for the
    // reader.
    if (v.Data.size() != size) throw EFormDataError("floating-point value of the wrong size", std::string(fileName_));
    out_.append(v.Data);
  }

  // Writes the tag as well as the number, since order values and child positions are stored as
  // tagged integers too.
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
    // Integers leave before the Tag call below, because WriteInteger writes their tag itself and
    // it would otherwise appear twice.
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
          // An item with order 3 as vaInt8 begins 02 03 01, one without an order just 01.
          // WriteProperties ends the item with its own 0, and the 0 after the loop ends the
          // collection.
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
    // HasPrefix is tested rather than Flags, so a prefix with no flags set is still written, as
    // F0. With ffInherited and ffChildPos it is F3, followed by the position.
    if (obj.HasPrefix) {
      Byte(static_cast<std::uint8_t>(0xF0 | (obj.Flags & 0x0F)));
      if (obj.Flags & ffChildPos) WriteInteger(obj.ChildPos);
    }
    ShortString(obj.ClassName);
    ShortString(obj.Name);
    WriteProperties(obj.Properties);
    for (const auto& child : obj.Children) WriteObject(child);
    // Ends the children. An object with neither properties nor children therefore closes with two
    // 0 bytes, the first from WriteProperties.
    Byte(0);
  }

  std::string_view fileName_;
  std::string out_;
};

}  // namespace

TStreamObject ReadComponentStream(std::string_view binary, std::string_view fileName, std::int64_t offsetBase) {
  TStreamObject root;
  TStreamTreeBuilder builder(root);
  // The builder fills root by reference during this call; if the reader throws, the partly built
  // tree is discarded.
  TComponentStreamReader(binary, fileName, offsetBase, builder).ReadRoot();
  return root;
}

std::string WriteComponentStream(const TStreamObject& root, std::string_view fileName) {
  return TStreamWriter(fileName).Write(root);
}

}  // namespace vex

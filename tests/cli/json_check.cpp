/*
 * Turns JSON text into a tree of TJsonValue by recursive descent, then walks a schema tree and a
 * value tree side by side to collect mismatches. Parsing shares one cursor, FPos, that only moves
 * forward, and the first error ends it with an exception. Validation gathers messages instead,
 * each led by a path such as $.forms[0].name, and calls itself for object members and array
 * elements. A schema is read by the same parser, so its keywords are looked up as ordinary object
 * members.
 */
#include "json_check.h"

#include <algorithm>
#include <stdexcept>

namespace vex::test {

namespace {

class TReader {
 public:
  explicit TReader(const std::string& text) : FText(text) {}

  TJsonValue Document() {
    TJsonValue v = Value();
    Blanks();
    if (FPos != FText.size()) Fail("text after the value");
    return v;
  }

 private:
  [[noreturn]] void Fail(const std::string& what) const {
    throw std::runtime_error("JSON: " + what + " at offset " + std::to_string(FPos));
  }
  void Blanks() {
    while (FPos < FText.size() && std::string_view(" \t\r\n").find(FText[FPos]) != std::string_view::npos) ++FPos;
  }
  // Skips blanks even when the character does not match, so a caller that gets false already
  // stands at the next token.
  bool Take(char c) {
    Blanks();
    if (FPos < FText.size() && FText[FPos] == c) return ++FPos, true;
    return false;
  }
  void Expect(char c) {
    if (!Take(c)) Fail(std::string("expected '") + c + "'");
  }
  bool Word(std::string_view w) {
    // compare clips the length at the end of the text, so a text that ends in "tr" is unequal to
    // "true" rather than read past its end.
    if (FText.compare(FPos, w.size(), w) != 0) return false;
    FPos += w.size();
    return true;
  }

  // Chooses the kind by the first character and leaves FPos just past the value; blanks after it
  // are left to the next Take or to Document.
  TJsonValue Value() {
    Blanks();
    TJsonValue v;
    if (FPos >= FText.size()) Fail("unexpected end");
    const char c = FText[FPos];
    if (c == '{') {
      ++FPos;
      v.Kind = TJsonValue::Object;
      if (Take('}')) return v;
      do {
        Blanks();
        const std::string key = String();
        Expect(':');
        // The value is parsed before the insertion is tried, so the offset reported lies after the
        // second value: {"a":1,"a":2} fails at offset 12.
        if (!v.Members.emplace(key, Value()).second) Fail("duplicate key " + key);
      } while (Take(','));
      Expect('}');
    } else if (c == '[') {
      ++FPos;
      v.Kind = TJsonValue::Array;
      // Tested before the loop because the loop demands a value after each comma: [] is accepted,
      // while [1,] fails at the closing bracket.
      if (Take(']')) return v;
      do v.Items.push_back(Value());
      while (Take(','));
      Expect(']');
    } else if (c == '"') {
      v.Kind = TJsonValue::String;
      v.Str = String();
    } else if (Word("true")) {
      v.Kind = TJsonValue::Boolean;
      v.Bool = true;
    } else if (Word("false")) {
      // Bool keeps its default of false, as Kind keeps its default of Null in the next branch.
      v.Kind = TJsonValue::Boolean;
    } else if (Word("null")) {
    } else {
      const std::size_t start = FPos;
      if (FText[FPos] == '-') ++FPos;
      while (FPos < FText.size() && std::isdigit(static_cast<unsigned char>(FText[FPos]))) ++FPos;
      // The digits are already consumed, so anything the next loop takes begins with a point,
      // exponent or sign: 12 stays an integer, 12.0 does not.
      v.Integer = true;
      while (FPos < FText.size() && std::string_view(".eE+-0123456789").find(FText[FPos]) != std::string_view::npos)
        ++FPos, v.Integer = false;
      if (FPos == start) Fail("unexpected character");
      v.Kind = TJsonValue::Number;
      v.Num = std::stod(FText.substr(start, FPos - start));
    }
    return v;
  }

  std::string String() {
    if (FPos >= FText.size() || FText[FPos] != '"') Fail("expected a string");
    ++FPos;
    std::string s;
    while (FPos < FText.size() && FText[FPos] != '"') {
      // Unsigned, because a plain char may be negative for UTF-8 bytes and would then compare
      // below 0x20.
      const auto u = static_cast<unsigned char>(FText[FPos]);
      if (u < 0x20) Fail("control character in a string");
      if (FText[FPos] != '\\') {
        s += FText[FPos++];
        continue;
      }
      if (++FPos >= FText.size()) Fail("unexpected end");
      const char e = FText[FPos++];
      // The two strings run in parallel: n is at index 5 of the first, and index 5 of the second
      // is the line feed.
      const std::string_view simple = "\"\\/bfnrt", meant = "\"\\/\b\f\n\r\t";
      if (const std::size_t k = simple.find(e); k != std::string_view::npos) {
        s += meant[k];
      } else if (e == 'u' && FPos + 4 <= FText.size()) {
        const unsigned code = static_cast<unsigned>(std::stoul(FText.substr(FPos, 4), nullptr, 16));
        FPos += 4;
        if (code >= 0x80) Fail("only ASCII \\u escapes are expected");
        s += static_cast<char>(code);
      } else {
        Fail("bad escape");
      }
    }
    if (FPos >= FText.size()) Fail("unterminated string");
    ++FPos;
    return s;
  }

  // Held by reference, so the text must outlive the reader; ParseJson uses its reader within a
  // single expression.
  const std::string& FText;
  std::size_t FPos = 0;
};

bool Equal(const TJsonValue& a, const TJsonValue& b) {
  if (a.Kind != b.Kind) return false;
  switch (a.Kind) {
    case TJsonValue::Null:
      return true;
    case TJsonValue::Boolean:
      return a.Bool == b.Bool;
    case TJsonValue::Number:
      // Only the numeric value counts here, so 1 equals 1.0 although their Integer flags differ.
      return a.Num == b.Num;
    case TJsonValue::String:
      return a.Str == b.Str;
    default:
      return false;  // the schema compares scalars only
  }
}

bool HasType(const TJsonValue& v, const std::string& type) {
  if (type == "object") return v.Kind == TJsonValue::Object;
  if (type == "array") return v.Kind == TJsonValue::Array;
  if (type == "string") return v.Kind == TJsonValue::String;
  if (type == "boolean") return v.Kind == TJsonValue::Boolean;
  if (type == "integer") return v.Kind == TJsonValue::Number && v.Integer;
  if (type == "number") return v.Kind == TJsonValue::Number;
  return type == "null" && v.Kind == TJsonValue::Null;
}

}  // namespace

TJsonValue ParseJson(const std::string& text) { return TReader(text).Document(); }

std::vector<std::string> SchemaErrors(const TJsonValue& schema, const TJsonValue& value, const std::string& path) {
  std::vector<std::string> errors;
  const auto& s = schema.Members;
  auto keyword = [&s](const char* name) -> const TJsonValue* {
    const auto it = s.find(name);
    return it == s.end() ? nullptr : &it->second;
  };
  if (const TJsonValue* type = keyword("type"); type && !HasType(value, type->Str)) {
    errors.push_back(path + ": not of type " + type->Str);
    // A value of the wrong type gets this one message, since the other keywords would only add
    // noise about it.
    return errors;
  }
  if (const TJsonValue* c = keyword("const"); c && !Equal(*c, value)) errors.push_back(path + ": not the constant");
  if (const TJsonValue* e = keyword("enum");
      e && std::none_of(e->Items.begin(), e->Items.end(), [&](const TJsonValue& x) { return Equal(x, value); }))
    errors.push_back(path + ": not one of the enumerated values");
  if (value.Kind == TJsonValue::Object) {
    if (const TJsonValue* required = keyword("required"))
      for (const TJsonValue& name : required->Items)
        if (!value.Members.contains(name.Str)) errors.push_back(path + ": missing " + name.Str);
    const TJsonValue* properties = keyword("properties");
    const TJsonValue* additional = keyword("additionalProperties");
    for (const auto& [name, member] : value.Members) {
      const TJsonValue* sub = nullptr;
      if (properties) {
        const auto it = properties->Members.find(name);
        if (it != properties->Members.end()) sub = &it->second;
      }
      if (sub) {
        for (std::string& e : SchemaErrors(*sub, member, path + "." + name)) errors.push_back(std::move(e));
      } else if (additional && additional->Kind == TJsonValue::Boolean && !additional->Bool) {
        // Reached only for members that properties does not list; without additionalProperties:
        // false they pass unchecked.
        errors.push_back(path + ": unexpected member " + name);
      }
    }
  }
  if (value.Kind == TJsonValue::Array)
    if (const TJsonValue* items = keyword("items"))
      for (std::size_t k = 0; k < value.Items.size(); ++k)
        for (std::string& e : SchemaErrors(*items, value.Items[k], path + "[" + std::to_string(k) + "]"))
          errors.push_back(std::move(e));
  return errors;
}

}  // namespace vex::test

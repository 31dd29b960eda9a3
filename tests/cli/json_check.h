// A small JSON reader and a validator for the part of JSON Schema the report's schema uses
// (type, const, enum, properties, required, additionalProperties: false, items), so that the
// report is checked against docs/report.schema.json without a library.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace vex::test {

struct TJsonValue {
  enum TKind { Null, Boolean, Number, String, Array, Object } Kind = Null;
  bool Bool = false;
  double Num = 0;
  bool Integer = false;  // a number written without fraction or exponent
  std::string Str;
  std::vector<TJsonValue> Items;
  std::map<std::string, TJsonValue> Members;
};

// Parses a whole JSON text; throws std::runtime_error naming the offset of what is wrong.
TJsonValue ParseJson(const std::string& text);
// What in the value breaks the schema, one line each with its path; empty when it is valid.
std::vector<std::string> SchemaErrors(const TJsonValue& schema, const TJsonValue& value, const std::string& path = "$");

}  // namespace vex::test

// The property translation rules as data: the chain of rule groups that TVexFormParser tests
// for every property of a converted object, each group with its rows in order, and the value
// tables the rows use.  The code that interprets them is TVexFormParser::ProcessProperty.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

namespace vex::rules {

// How a group compares class names, or a row property paths.
enum class TMatch : std::uint8_t {
  Exact,    // letter case counts
  AnyCase,  // letter case ignored
};

// What becomes of the source property once a row has matched.
enum class TOutcome : std::uint8_t {
  Replace,         // the row emits what it names; the property itself is not kept
  Drop,            // nothing is emitted
  AddAndContinue,  // the row emits, then the chain goes on as if it had not matched
  Pass,            // straight to the base hook, skipping the rest of the chain
};

// What a row emits.  "Target" is the emitted property or option name, "Arg" the extra text a
// few kinds need; the value text is the source property's form text.
enum class TEmit : std::uint8_t {
  Nothing,              // drop and pass rows
  Option,               // option Target (else named after the path), value stripped, prefix Arg
  AsIs,                 // Target = value text
  Stripped,             // Target = StripValue(value text) where that still reads as a value
  FormString,           // Target = the value as a quoted form string
  InList,               // Target = "(" value text ")": a one-item string list
  Mapped,               // Target = Map[value text]; nothing for a value not in the map
  OptionIsValue,        // option Target = True when the stripped value equals Arg, else False
  FalseUnlessContains,  // Target = False when the value text does not contain Arg
  InvertedBoolean,      // Target = the opposite of the value read as a boolean
  NumericType,          // Options.EnableBCD and Options.EnableFMTBCD from a numeric type
  EventList,            // Target = the list's items joined by ';', one quoted string
  IbxParams,            // Username, Password and InterBase options from an IBX parameter list
  IbxIsolation,         // IsolationLevel and ReadOnly from an IBX transaction's parameters
  SortOrDetailFields,   // DetailFields when the object has a master source, else a sort order
  OleDbConnection,      // connection properties and options from an ADO connection string
  OleDbProvider,        // ProviderName from an OLE DB provider, unless one was emitted
  AdoParameters,        // Target = an ADO parameter collection as a TParam collection
  OwnConnection,        // Target = a new connection object beside the object, made of its string
  AnyDacParams,         // connection properties and options from an AnyDAC parameter list
  MacroData,            // Target = the macro collection without its first data type line
  ScriptSql,            // Target = the SQL lines of every item of a script collection
};

struct TValuePair {
  std::string_view From;
  std::string_view To;
};

// Most rows are written positionally, up to Target; a row that reaches Arg, Map or NeedsValue
// names its fields ({.Props = "Mode", .Outcome = Replace, ...}), leaving out the empty ones.
struct TRuleRow {
  std::string_view Classes = {};  // blank-separated subset of the group's classes; empty: all
  std::string_view Props = {};    // blank-separated property paths; empty: any property
  TMatch Match = TMatch::Exact;   // how Props is compared
  TOutcome Outcome;
  TEmit Emit;
  std::string_view Target = {};
  std::string_view Arg = {};
  std::span<const TValuePair> Map = {};
  bool NeedsValue = false;  // the row does nothing for an empty value text
};

struct TRuleGroup {
  int Number;
  std::string_view Classes;   // blank-separated; empty: any class
  TMatch ClassMatch;
  std::string_view Property;  // the one property path the group is about (exact); empty: any
  std::string_view Provider;  // provider of the group's option entries
  bool ProviderFirst;         // emit ProviderName before anything else of the object
  std::span<const TRuleRow> Rows;
};

// The chain, in the order it is tested.
std::span<const TRuleGroup> RuleGroups();

// Numeric types (compared in lower case) and the two flags they give.
struct TNumericType {
  std::string_view Name;
  std::string_view EnableBCD;
  std::string_view EnableFMTBCD;
};
std::span<const TNumericType> NumericTypes();

// AnyDAC driver identifiers (exact) and the provider names they give; any other non-empty
// identifier gives AnyDacOtherProvider.
std::span<const TValuePair> AnyDacProviders();
inline constexpr std::string_view AnyDacOtherProvider = "ODBC";

// How one parameter of a connection's parameter list (AnyDAC, IBX) is translated.
enum class TParamEmit : std::uint8_t {
  DatabaseOrServer,  // Server quoted for the provider Oracle, Database quoted otherwise
  Quoted,            // Target = value quoted
  Bare,              // Target = value
  Option,            // option Target = value
  OptionWhen,        // option Target = Value when the value in lower case is When
  SslGate,           // option Target = Value for any value; opens the SSL rows
  SslOption,         // option Target = value, only after an SslGate row gave an option
};

struct TConnectionParam {
  std::string_view Param;  // parameter name, letter case ignored
  TParamEmit Emit;
  std::string_view Target;
  std::string_view When = {};
  std::string_view Value = {};
};
std::span<const TConnectionParam> AnyDacParameters();
std::span<const TConnectionParam> IbxParameters();

// IBX transaction parameters (without a leading isc_tpb_, compared in lower case) and the
// isolation levels they give.
std::span<const TValuePair> IbxIsolationLevels();
// The IBX transaction parameter of a read-only transaction.
inline constexpr std::string_view IbxReadOnlyParam = "read";

}  // namespace vex::rules

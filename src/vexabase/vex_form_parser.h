// The form parser of every replacement kind: the base form parser with its property hook
// replaced by the chain of translation rules (vex_translation_rules.h), which turns the
// properties of a source component into the properties and provider options of its Vexabase
// counterpart.  What no rule claims goes to the base hook.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "forms/form_parser.h"

namespace vex {

namespace rules {
struct TRuleGroup;
struct TRuleRow;
}  // namespace rules

class TVexFormParser : public TFormParser {
 public:
  using TFormParser::TFormParser;

  // The value of the first collected property named exactly `Name`, as it reads (the
  // characters of a string); empty when there is none.
  std::string GetCollectedValue(std::string_view Name) const;

  // The rebuilt object, followed by the connection object it refers to when a dataset
  // connected through a connection string of its own.
  void AppendObject(int Level, std::string& Out) override;

 protected:
  void ProcessProperty(std::string_view PropName, std::string_view PropValue) override;
  // Settles what only the whole object tells: an index field list is a detail field list
  // only beside a master source; of connection settings given twice the last counts.
  void BeforeParse() override;
  void AfterParse(bool& Result) override;

  // Emits a property: the value text split into lines at CR LF, CR or LF.  A value without
  // text is not emitted, since "Name =" alone is not form text.
  void AddProperty(std::string_view Name, std::string_view ValueText);
  // Adds the entry Provider.PrefixName=Value (characters, written as a form string) to the
  // object's option list, where Name is the path without a leading "Options." and then
  // "SSLOptions.".  The list is created where the first option is added; later entries go in
  // before its closing line.
  void AddSpecificOption(std::string_view Provider, std::string_view Path, std::string_view Value,
                         std::string_view Prefix);

 private:
  // Whether the chain decided the property (false: it goes to the base hook).
  bool ApplyRules(std::string_view PropName, std::string_view PropValue);
  void ApplyRow(const rules::TRuleGroup& Group, const rules::TRuleRow& Row,
                std::string_view PropName, std::string_view PropValue);
  // The lines of one or more entries into the object's option list, which they start when
  // there is none yet.
  void AddOptionLines(std::vector<std::string> Lines);
  // The source object's own option list: its items, as written, join the list the rules
  // started, or start one in the same layout, so that the object ends with one list.
  void AddSourceOptions(std::string_view PropName, std::string_view PropValue);
  // Index in Props() of the option list, or -1.
  int OptionListIndex() const;
  void AddIbxParams(std::string_view Provider, std::string_view PropName, std::string_view PropValue);
  void AddIbxIsolation(std::string_view PropName, std::string_view PropValue);
  void AddOleDbConnection(std::string_view PropName, std::string_view PropValue);
  void KeepLastConnectionSettings();
  void SettleDetailFields();
  void SettleOwnConnection();
  std::string OwnConnectionName() const;
  void AddAnyDacParams(std::string_view PropName, std::string_view PropValue);
  void AddNumericType(std::string_view PropValue);
  // The parameters of a named connection definition: its section of the definition file,
  // then of the driver configuration file.
  std::vector<std::string> LoadConnectionDefinition(std::string_view Name) const;
  // The rule groups whose classes take in the class name of the object being parsed; every
  // property of an object would otherwise match the class lists of every group again.
  const std::vector<const rules::TRuleGroup*>& GroupsOfType(std::string_view TypeName);

  std::string FGroupsType;
  bool FGroupsKnown = false;
  std::vector<const rules::TRuleGroup*> FGroupsOfType;
  // The object's index field names were emitted as detail fields, pending its master source.
  bool FDetailFieldsPending = false;
  // A connection string gave connection properties that later properties may give again.
  bool FConnectionStringEmitted = false;
  // The value text of a dataset's own connection string, which becomes a connection object
  // beside it; empty when there is none.
  std::string FOwnConnectionString;
};

}  // namespace vex

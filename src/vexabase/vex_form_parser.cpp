#include "vexabase/vex_form_parser.h"

#include <optional>

#include "support/string_utils.h"
#include "vexabase/kinds_table.h"
#include "vexabase/vex_anydac.h"
#include "vexabase/vex_translation_rules.h"
#include "vexabase/vex_value_text.h"

namespace vex {

namespace {

using rules::TEmit;
using rules::TMatch;
using rules::TOutcome;
using rules::TRuleGroup;
using rules::TRuleRow;

constexpr std::string_view kOptionList = "SpecificOptions.Strings";

bool GroupTakesClass(const TRuleGroup& group, std::string_view typeName) {
  if (group.Classes.empty()) return true;
  return group.ClassMatch == TMatch::AnyCase ? MatchesAny(typeName, group.Classes)
                                             : IsOneOf(typeName, group.Classes);
}

bool RowMatches(const TRuleRow& row, std::string_view typeName, std::string_view propName,
                std::string_view propValue) {
  if (!row.Classes.empty() && !IsOneOf(typeName, row.Classes)) return false;
  if (!row.Props.empty() && !(row.Match == TMatch::AnyCase ? MatchesAny(propName, row.Props)
                                                           : IsOneOf(propName, row.Props)))
    return false;
  return !row.NeedsValue || !propValue.empty();
}

std::optional<std::string_view> LookUp(std::span<const rules::TValuePair> map,
                                       std::string_view from) {
  for (const rules::TValuePair& pair : map)
    if (pair.From == from) return pair.To;
  return std::nullopt;
}

// The items of a string list joined by ';' into one quoted string: quoted items contribute
// their content, other items their text.
std::string JoinedItems(std::string_view valueText) {
  std::string joined;
  bool first = true;
  for (const std::string& line : SplitLines(StripValue(valueText))) {
    const std::string_view item = Trim(line);
    if (!first) joined += ';';
    first = false;
    joined += DequoteFormString(item);
  }
  return QuoteFormString(joined);
}

// A macro collection without its first line that names a data type.
std::string WithoutFirstDataTypeLine(std::string_view valueText) {
  std::vector<std::string> lines = SplitLines(StripValue(valueText));
  for (auto line = lines.begin(); line != lines.end(); ++line) {
    if (LowerCase(*line).find("datatype") != std::string::npos) {
      lines.erase(line);
      break;
    }
  }
  return JoinLines(lines);
}

}  // namespace

void TVexFormParser::ProcessProperty(std::string_view PropName, std::string_view PropValue) {
  if (!ApplyRules(PropName, PropValue)) TFormParser::ProcessProperty(PropName, PropValue);
}

bool TVexFormParser::ApplyRules(std::string_view PropName, std::string_view PropValue) {
  // A FireDAC class is translated by the rows of its AnyDAC class.
  const std::string_view typeName = AnyDACClassOf(TypeName()).value_or(TypeName());
  for (const TRuleGroup* groupOfType : GroupsOfType(typeName)) {
    const TRuleGroup& group = *groupOfType;
    if (!group.Property.empty() && PropName != group.Property) continue;
    // Every property of a connection, whatever becomes of it, first makes sure the provider
    // leads the converted object.
    if (group.ProviderFirst && Props().empty())
      AddProperty("ProviderName", QuoteFormString(group.Provider));
    for (const TRuleRow& row : group.Rows) {
      if (!RowMatches(row, typeName, PropName, PropValue)) continue;
      ApplyRow(group, row, PropName, PropValue);
      if (row.Outcome == TOutcome::Pass) return false;
      if (row.Outcome != TOutcome::AddAndContinue) return true;
    }
  }
  return false;
}

const std::vector<const TRuleGroup*>& TVexFormParser::GroupsOfType(std::string_view TypeName) {
  if (FGroupsKnown && TypeName == FGroupsType) return FGroupsOfType;
  FGroupsType.assign(TypeName);
  FGroupsKnown = true;
  FGroupsOfType.clear();
  for (const TRuleGroup& group : rules::RuleGroups())
    if (GroupTakesClass(group, TypeName)) FGroupsOfType.push_back(&group);
  return FGroupsOfType;
}

void TVexFormParser::ApplyRow(const TRuleGroup& Group, const TRuleRow& Row,
                              std::string_view PropName, std::string_view PropValue) {
  switch (Row.Emit) {
    case TEmit::Nothing:
      break;
    case TEmit::Option:
      AddSpecificOption(Group.Provider, Row.Target.empty() ? PropName : Row.Target,
                        StripValue(PropValue), Row.Arg);
      break;
    case TEmit::AsIs:
      AddProperty(Row.Target, PropValue);
      break;
    case TEmit::Stripped:
      AddProperty(Row.Target, StripValue(PropValue));
      break;
    case TEmit::FormString:
      AddProperty(Row.Target, FormStringOf(PropValue));
      break;
    case TEmit::InList:
      AddProperty(Row.Target, Enclosed('(', PropValue, ')'));
      break;
    case TEmit::Mapped:
      if (const auto to = LookUp(Row.Map, PropValue)) AddProperty(Row.Target, *to);
      break;
    case TEmit::OptionIsValue:
      AddSpecificOption(Group.Provider, Row.Target,
                        StripValue(PropValue) == Row.Arg ? "True" : "False", "");
      break;
    case TEmit::FalseUnlessContains:
      if (PropValue.find(Row.Arg) == std::string_view::npos) AddProperty(Row.Target, "False");
      break;
    case TEmit::InvertedBoolean:
      AddProperty(Row.Target, ReadBooleanValue(PropValue) ? "False" : "True");
      break;
    case TEmit::NumericType:
      AddNumericType(PropValue);
      break;
    case TEmit::EventList:
      AddProperty(Row.Target, JoinedItems(PropValue));
      break;
    case TEmit::IbxParams:
      AddIbxParams(PropValue);
      break;
    case TEmit::AnyDacParams:
      AddAnyDacParams(PropValue);
      break;
    case TEmit::MacroData:
      AddProperty(Row.Target, WithoutFirstDataTypeLine(PropValue));
      break;
    case TEmit::ScriptSql:
      AddProperty(Row.Target, Enclosed('(', CollectScriptSql(PropValue), ')'));
      break;
  }
}

void TVexFormParser::AddProperty(std::string_view Name, std::string_view ValueText) {
  if (ValueText.empty()) return;
  AppendProp(std::string(Name), SplitLines(ValueText));
}

void TVexFormParser::AddSpecificOption(std::string_view Provider, std::string_view Path,
                                       std::string_view Value, std::string_view Prefix) {
  std::string_view name = Path;
  if (name.starts_with("Options.")) name.remove_prefix(8);
  if (name.starts_with("SSLOptions.")) name.remove_prefix(11);
  std::string entry = "'";
  entry.append(Provider).append(".").append(Prefix).append(name).append("=").append(Value);
  entry += '\'';
  const auto& props = Props();
  for (std::size_t i = 0; i < props.size(); ++i) {
    if (SameText(props[i].Name, kOptionList)) {
      // Journaled by the base parser, so an abandoned parse attempt takes the line back out.
      InsertPropLine(i, props[i].Lines.size() - 1, std::move(entry));
      return;
    }
  }
  AddProperty(kOptionList, "(\r\n" + entry + "\r\n)");
}

std::string TVexFormParser::GetCollectedValue(std::string_view Name) const {
  for (const TPropEntry& prop : Props())
    if (prop.Name == Name) return DequoteFormString(JoinLines(prop.Lines));
  return {};
}

void TVexFormParser::AddIbxParams(std::string_view PropValue) {
  // Values stay as the form wrote them, doubled quotes included, so the quoted results are
  // valid form strings.
  const TNameValueList params = ParameterList(PropValue);
  if (const std::string user = params.Value("USER_NAME"); !user.empty())
    AddProperty("Username", "'" + user + "'");
  if (const std::string password = params.Value("PASSWORD"); !password.empty())
    AddProperty("Password", "'" + password + "'");
}

void TVexFormParser::AddNumericType(std::string_view PropValue) {
  const std::string numericType = LowerCase(PropValue);
  for (const rules::TNumericType& type : rules::NumericTypes()) {
    if (numericType == type.Name) {
      AddProperty("Options.EnableBCD", type.EnableBCD);
      AddProperty("Options.EnableFMTBCD", type.EnableFMTBCD);
    }
  }
}

std::vector<std::string> TVexFormParser::LoadConnectionDefinition(std::string_view Name) const {
  std::vector<std::string> lines = ReadIniSection(ConnectionDefFileName, Name);
  for (std::string& line : ReadIniSection(DriverConfFileName, Name)) lines.push_back(std::move(line));
  return lines;
}

void TVexFormParser::AddAnyDacParams(std::string_view PropValue) {
  using rules::TParamEmit;
  TNameValueList params = ParameterList(PropValue);
  if (params.Lines.empty()) return;
  const std::string def(StripValue(params.Value("CONNECTIONDEF")));
  const bool fromFiles = !def.empty();
  if (fromFiles) params.Lines = LoadConnectionDefinition(UndoubleQuotes(def));
  // Values from the form hold their quotes doubled, as form strings do; values from the files
  // are brought to the same form, so that every quoted property and option stays valid.
  const auto valueOf = [&](std::string_view name) {
    const std::string value(StripValue(params.Value(name)));
    return fromFiles ? DoubleQuotes(value) : value;
  };
  const std::string driver = valueOf("DRIVERID");
  if (!driver.empty())
    AddProperty("ProviderName", LookUp(rules::AnyDacProviders(), driver)
                                    .value_or(rules::AnyDacOtherProvider));
  bool sslOpen = false;
  for (const rules::TAnyDacParam& param : rules::AnyDacParameters()) {
    const std::string v = valueOf(param.Param);
    if (v.empty()) continue;
    // The provider is read anew for every parameter: the list may hold no driver, and an
    // earlier property of the object may have named one.
    const std::string provider = GetCollectedValue("ProviderName");
    const std::string quoted = "'" + v + "'";
    switch (param.Emit) {
      case TParamEmit::DatabaseOrServer:
        AddProperty(provider == "Oracle" ? "Server" : param.Target, quoted);
        break;
      case TParamEmit::Quoted:
        AddProperty(param.Target, quoted);
        break;
      case TParamEmit::Bare:
        AddProperty(param.Target, v);
        break;
      case TParamEmit::Option:
        AddSpecificOption(provider, param.Target, v, "");
        break;
      case TParamEmit::OptionWhen:
        if (LowerCase(v) == param.When) AddSpecificOption(provider, param.Target, param.Value, "");
        break;
      case TParamEmit::SslGate:
        AddSpecificOption(provider, param.Target, param.Value, "");
        sslOpen = true;
        break;
      case TParamEmit::SslOption:
        if (sslOpen) AddSpecificOption(provider, param.Target, v, "");
        break;
    }
  }
}

}  // namespace vex

#include "vexabase/vex_form_parser.h"

#include <algorithm>
#include <charconv>
#include <optional>

#include "forms/class_registry.h"
#include "forms/property_value.h"
#include "support/string_utils.h"
#include "vexabase/ado_parameters.h"
#include "vexabase/kinds_table.h"
#include "vexabase/ole_db_connection.h"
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
// What a connection string sets besides options.
constexpr std::string_view kConnectionSettings = "ProviderName Server Database Username Password ConnectionTimeout";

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

// The items of a string list joined by ';' into one string.
std::string JoinedItems(std::string_view valueText, std::string_view propName) {
  std::string joined;
  bool first = true;
  for (const std::string& item : ReadStringItems(valueText, propName)) {
    if (!first) joined += ';';
    first = false;
    joined += item;
  }
  return FormStringText(joined);
}

// A string list in the layout the script rows have always had: its first item on the line of
// the opening parenthesis, the closing one on a line of its own.
std::string ScriptListText(const std::vector<std::string>& items) {
  if (items.empty()) return "()";
  std::string text = "(";
  for (const std::string& item : items)
    for (const std::string& line : FormListItemLines(item)) text.append(line).append("\r\n");
  return text + ")";
}

// The value without its enclosing quotes or parentheses where it still reads as a value
// ('Session1' as the reference Session1); a string or list that would not keeps its text.
std::string_view StrippedValue(std::string_view valueText) {
  const std::string_view stripped = StripValue(valueText);
  return ReadsAsValue(stripped) ? stripped : Trim(valueText);
}

// Whether the line of a collection is an item's DataType property; the word inside a string
// (a macro's value, a piece of one) is no data type line.
bool IsDataTypeLine(std::string_view line) {
  line = Trim(line);
  if (!StartsWithText(line, "DataType")) return false;
  line = Trim(line.substr(8));
  return line.starts_with('=');
}

// A macro collection without its first data type line.
std::string WithoutFirstDataTypeLine(std::string_view valueText) {
  std::vector<std::string> lines = SplitLines(StripValue(valueText));
  const auto line = std::find_if(lines.begin(), lines.end(), [](const std::string& l) { return IsDataTypeLine(l); });
  if (line != lines.end()) lines.erase(line);
  return JoinLines(lines);
}

}  // namespace

void TVexFormParser::ProcessProperty(std::string_view PropName, std::string_view PropValue) {
  if (ApplyRules(PropName, PropValue)) return;
  if (SameText(PropName, kOptionList))
    AddSourceOptions(PropName, PropValue);
  else
    TFormParser::ProcessProperty(PropName, PropValue);
}

bool TVexFormParser::ApplyRules(std::string_view PropName, std::string_view PropValue) {
  // A FireDAC class is translated by the rows of its AnyDAC class.
  const std::string_view typeName = AnyDACClassOf(TypeName()).value_or(TypeName());
  const std::vector<const TRuleGroup*>& groups = GroupsOfType(typeName);
  // Every property of a connection, whatever becomes of it (even where an earlier group
  // decides it), first makes sure the provider leads the converted object.
  if (Props().empty()) {
    const auto first =
        std::find_if(groups.begin(), groups.end(), [](const TRuleGroup* group) { return group->ProviderFirst; });
    if (first != groups.end()) AddProperty("ProviderName", FormStringText((*first)->Provider));
  }
  for (const TRuleGroup* groupOfType : groups) {
    const TRuleGroup& group = *groupOfType;
    if (!group.Property.empty() && PropName != group.Property) continue;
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
                        ReadPropertyValue(PropValue, PropName).Text, Row.Arg);
      break;
    case TEmit::AsIs:
      AddProperty(Row.Target, PropValue);
      break;
    case TEmit::Stripped:
      AddProperty(Row.Target, StrippedValue(PropValue));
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
      AddProperty(Row.Target, JoinedItems(PropValue, PropName));
      break;
    case TEmit::IbxParams:
      AddIbxParams(Group.Provider, PropName, PropValue);
      break;
    case TEmit::IbxIsolation:
      AddIbxIsolation(PropName, PropValue);
      break;
    case TEmit::SortOrDetailFields:
      AddProperty(Row.Target, PropValue);
      FDetailFieldsPending = true;
      break;
    case TEmit::OleDbConnection:
      AddOleDbConnection(PropName, PropValue);
      FConnectionStringEmitted = true;
      break;
    case TEmit::OleDbProvider:
      if (GetCollectedValue("ProviderName").empty())
        if (const auto provider = VexProviderOfOleDb(ReadPropertyValue(PropValue, PropName).Text))
          AddProperty("ProviderName", FormStringText(*provider));
      break;
    case TEmit::AdoParameters: {
      std::vector<std::string> dropped;
      AddProperty(Row.Target, AdoParametersToParamData(PropValue, RecordOutcomes ? &dropped : nullptr));
      NoteItemsNotCarried(dropped, std::vector<bool>(dropped.size()));
      break;
    }
    case TEmit::OwnConnection:
      AddProperty(Row.Target, OwnConnectionName());
      FOwnConnectionString.assign(PropValue);
      break;
    case TEmit::AnyDacParams:
      AddAnyDacParams(PropName, PropValue);
      break;
    case TEmit::MacroData:
      AddProperty(Row.Target, WithoutFirstDataTypeLine(PropValue));
      break;
    case TEmit::ScriptSql:
      AddProperty(Row.Target, ScriptListText(ScriptSqlLines(ReadPropertyValue(PropValue, PropName).Stream)));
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
  std::string entry(Provider);
  entry.append(".").append(Prefix).append(name).append("=").append(Value);
  AddOptionLines(FormListItemLines(entry));
}

int TVexFormParser::OptionListIndex() const {
  const auto& props = Props();
  for (std::size_t i = 0; i < props.size(); ++i)
    if (SameText(props[i].Name, kOptionList)) return static_cast<int>(i);
  return -1;
}

void TVexFormParser::AddOptionLines(std::vector<std::string> Lines) {
  if (const int list = OptionListIndex(); list >= 0) {
    // Journaled by the base parser, so an abandoned parse attempt takes the lines back out.
    const auto entry = static_cast<std::size_t>(list);
    for (std::string& line : Lines) InsertPropLine(entry, Props()[entry].Lines.size() - 1, std::move(line));
    return;
  }
  Lines.insert(Lines.begin(), "(");
  Lines.emplace_back(")");
  AddProperty(kOptionList, JoinLines(Lines));
}

void TVexFormParser::AddSourceOptions(std::string_view PropName, std::string_view PropValue) {
  if (ReadPropertyValue(PropValue, PropName).Kind != TValueKind::StringList) {
    TFormParser::ProcessProperty(PropName, PropValue);
    return;
  }
  // The lines between the parentheses, without their indentation: items and the pieces of
  // long items, each exactly as written.
  std::string_view items = Trim(PropValue);
  items = items.substr(1, items.size() - 2);
  std::vector<std::string> lines;
  for (const std::string& line : SplitLines(items))
    if (const std::string_view text = Trim(line); !text.empty()) lines.emplace_back(text);
  if (OptionListIndex() >= 0) {
    AddOptionLines(std::move(lines));
    return;
  }
  // Kept only where the new class publishes the list, as every source property.
  lines.insert(lines.begin(), "(");
  lines.emplace_back(")");
  TFormParser::ProcessProperty(PropName, JoinLines(lines));
}

std::string TVexFormParser::GetCollectedValue(std::string_view Name) const {
  for (const TPropEntry& prop : Props())
    if (prop.Name == Name) return ReadPropertyValue(JoinLines(prop.Lines), Name).Text;
  return {};
}

void TVexFormParser::BeforeParse() {
  FDetailFieldsPending = false;
  FConnectionStringEmitted = false;
  FOwnConnectionString.clear();
  TFormParser::BeforeParse();
}

void TVexFormParser::AfterParse(bool& Result) {
  TFormParser::AfterParse(Result);
  if (!Result) return;
  if (FConnectionStringEmitted) KeepLastConnectionSettings();
  if (FDetailFieldsPending) SettleDetailFields();
  if (!FOwnConnectionString.empty()) SettleOwnConnection();
}

std::string TVexFormParser::OwnConnectionName() const { return std::string(ObjName()) + "Connection"; }

void TVexFormParser::SettleOwnConnection() {
  // A dataset that names a connection component uses that one; its string is not used.
  const std::vector<TPropEntry>& props = Props();
  if (std::count_if(props.begin(), props.end(), [](const TPropEntry& p) { return p.Name == "Connection"; }) < 2) return;
  const std::string own = OwnConnectionName();
  for (std::size_t i = 0; i < props.size(); ++i) {
    if (props[i].Name == "Connection" && props[i].Lines.size() == 1 && props[i].Lines[0] == own) {
      RemoveProp(i);
      break;
    }
  }
  FOwnConnectionString.clear();
}

void TVexFormParser::AppendObject(int Level, std::string& Out) {
  const std::size_t before = Out.size();
  TFormParser::AppendObject(Level, Out);
  if (FOwnConnectionString.empty() || Out.size() == before) return;
  // The connection the dataset made of its string: an ADO connection of that string,
  // converted like any other, which never asks for a login (the dataset's never did).
  const std::string source = "object " + OwnConnectionName() +
                             ": TADOConnection\r\n  ConnectionString = " + FOwnConnectionString +
                             "\r\n  LoginPrompt = False\r\nend\r\n";
  TVexFormParser connection;
  connection.NewClassName = "TVexConnection";
  connection.RecordOutcomes = RecordOutcomes;
  int pos = 1;
  if (!connection.ParseString(source, "<object>", pos)) return;
  connection.AppendObject(Level, Out);
  NoteCreatedObject({OwnConnectionName(), "TADOConnection", connection.NewClassName, "ConnectionString",
                     connection.PropertyOutcomes()});
}

void TVexFormParser::KeepLastConnectionSettings() {
  // The connection string's settings and the connection's own properties may name the same
  // thing (DefaultDatabase, ConnectionTimeout, Provider); the form loader would take the last.
  for (std::size_t i = Props().size(); i-- > 0;) {
    const std::string name = Props()[i].Name;
    if (!IsOneOf(name, kConnectionSettings)) continue;
    for (std::size_t k = i; k-- > 0;) {
      if (Props()[k].Name == name) {
        RemoveProp(k);
        --i;
      }
    }
  }
}

void TVexFormParser::SettleDetailFields() {
  const std::vector<TPropEntry>& props = Props();
  if (std::any_of(props.begin(), props.end(), [](const TPropEntry& p) { return p.Name == "MasterSource"; })) return;
  // Without a master source the index field names are the table's sort order, kept where
  // the new class has one.
  const auto detail =
      std::find_if(props.begin(), props.end(), [](const TPropEntry& p) { return p.Name == "DetailFields"; });
  if (detail == props.end()) return;
  const std::size_t entry = static_cast<std::size_t>(detail - props.begin());
  const TClassRegistry::TClassInfo* newClass = ClassRegistry().FindClass(NewClassName);
  if (newClass && !newClass->HasProperty("IndexFieldNames"))
    RemoveProp(entry);
  else
    RenameProp(entry, "IndexFieldNames");
}

void TVexFormParser::AddIbxParams(std::string_view Provider, std::string_view PropName, std::string_view PropValue) {
  const TNameValueList params = ReadParameterList(PropValue, PropName);
  std::vector<bool> carried(params.Lines.size());
  for (const rules::TConnectionParam& param : rules::IbxParameters()) {
    const std::string v = params.Value(param.Param);
    if (v.empty()) continue;
    carried[static_cast<std::size_t>(params.IndexOfName(param.Param))] = true;
    if (param.Emit == rules::TParamEmit::Option)
      AddSpecificOption(Provider, param.Target, v, "");
    else
      AddProperty(param.Target, FormStringText(v));
  }
  NoteItemsNotCarried(params.Lines, carried);
}

void TVexFormParser::AddIbxIsolation(std::string_view PropName, std::string_view PropValue) {
  std::optional<std::string_view> level;
  bool readOnly = false;
  const std::vector<std::string> lines = ReadParameterList(PropValue, PropName).Lines;
  std::vector<bool> carried(lines.size());
  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::string name = LowerCase(Trim(lines[k]));
    if (name.starts_with("isc_tpb_")) name.erase(0, 8);
    if (!level) carried[k] = (level = LookUp(rules::IbxIsolationLevels(), name)).has_value();
    if (name == rules::IbxReadOnlyParam) carried[k] = readOnly = true;
  }
  NoteItemsNotCarried(lines, carried);
  if (level) AddProperty("IsolationLevel", *level);
  if (readOnly) AddProperty("ReadOnly", "True");
}

void TVexFormParser::AddOleDbConnection(std::string_view PropName, std::string_view PropValue) {
  const std::optional<TVexConnectionSettings> settings =
      TranslateOleDbConnectionString(ReadPropertyValue(PropValue, PropName).Text);
  if (!settings) {
    // Nothing is lost: the Vexabase connection takes the string as it stands.
    AddProperty("ConnectString", PropValue);
    return;
  }
  AddProperty("ProviderName", FormStringText(settings->ProviderName));
  const std::pair<std::string_view, const std::string&> properties[] = {
      {"Server", settings->Server},
      {"Database", settings->Database},
      {"Username", settings->Username},
      {"Password", settings->Password},
  };
  for (const auto& [name, value] : properties)
    if (!value.empty()) AddProperty(name, FormStringText(value));
  const std::string& timeout = settings->ConnectionTimeout;
  if (!timeout.empty() && std::all_of(timeout.begin(), timeout.end(), [](char c) { return c >= '0' && c <= '9'; }))
    AddProperty("ConnectionTimeout", timeout);
  for (const TConnectionPair& option : settings->Options)
    AddSpecificOption(settings->ProviderName, option.Keyword, option.Value, "");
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
  std::vector<std::string> lines = ReadIniSection(Setup.ConnectionDefFileName, Name);
  for (std::string& line : ReadIniSection(Setup.DriverConfFileName, Name)) lines.push_back(std::move(line));
  return lines;
}

void TVexFormParser::AddAnyDacParams(std::string_view PropName, std::string_view PropValue) {
  using rules::TParamEmit;
  TNameValueList params = ReadParameterList(PropValue, PropName);
  if (params.Lines.empty()) return;
  // Values are characters, whether the form or the definition files hold them.
  const std::string def = params.Value("CONNECTIONDEF");
  if (!def.empty()) {
    // The definition stands for the whole list: the form's other items go.
    std::vector<bool> carried(params.Lines.size());
    carried[static_cast<std::size_t>(params.IndexOfName("CONNECTIONDEF"))] = true;
    NoteItemsNotCarried(params.Lines, carried);
    params.Lines = LoadConnectionDefinition(def);
  }
  std::vector<bool> carried(params.Lines.size());
  const auto carry = [&](std::string_view Name) {
    if (const int k = params.IndexOfName(Name); k >= 0) carried[static_cast<std::size_t>(k)] = true;
  };
  if (const std::string driver = params.Value("DRIVERID"); !driver.empty()) {
    AddProperty("ProviderName",
                FormStringText(LookUp(rules::AnyDacProviders(), driver).value_or(rules::AnyDacOtherProvider)));
    carry("DRIVERID");
  }
  bool sslOpen = false;
  for (const rules::TConnectionParam& param : rules::AnyDacParameters()) {
    const std::string v = params.Value(param.Param);
    if (v.empty()) continue;
    // The provider is read anew for every parameter: the list may hold no driver, and an
    // earlier property of the object may have named one.
    const std::string provider = GetCollectedValue("ProviderName");
    // A value an option stands for only when it is not the default: the default is kept too.
    bool carriedOver = true;
    switch (param.Emit) {
      case TParamEmit::DatabaseOrServer:
        AddProperty(provider == "Oracle" ? "Server" : param.Target, FormStringText(v));
        break;
      case TParamEmit::Quoted:
        AddProperty(param.Target, FormStringText(v));
        break;
      case TParamEmit::Bare:
        // A number or a name stands in the form as it is; anything else cannot stand there.
        carriedOver = IsBareValue(v);
        if (carriedOver) AddProperty(param.Target, v);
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
        carriedOver = sslOpen;
        if (sslOpen) AddSpecificOption(provider, param.Target, v, "");
        break;
    }
    if (carriedOver) carry(param.Param);
  }
  // The items of a definition file are no property's of the form.
  if (def.empty()) NoteItemsNotCarried(params.Lines, carried);
}

}  // namespace vex

/*
 * Builds the property lists of the Vexabase classes and of a few standard field classes from
 * constant groups of names, and hands them out as views. Class definitions refer to shared groups;
 * the first request for a table flattens each class's groups into one contiguous list and keeps
 * the result for the rest of the process. The component table feeds registration with the class
 * registry, while the field table is reached only through lookup by name. The string literals have
 * static storage, so the views into them stay valid.
 */
#include "vexabase/target_classes.h"

#include "forms/class_registry.h"

#include <array>
#include <string>
#include <vector>

namespace vex {

namespace {

// Every class publishes Name and Tag besides its own properties.
// The tables keep the layout they are read in, which clang-format would reflow.
// clang-format off
constexpr std::string_view kComponentProps[] = {"Name", "Tag"};

// Shared by the three datasets.
constexpr std::string_view kDatasetProps[] = {
    "Active", "AutoCalcFields", "CachedUpdates", "Connection", "Constraints", "Debug",
    "DetailFields", "DMLRefresh", "FetchRows", "Filter", "Filtered", "FilterOptions", "FilterSQL",
    "KeyFields", "LocalConstraints", "LocalUpdate", "LockMode", "MasterFields", "MasterSource",
    "ObjectView", "Options", "ParamCheck", "ParamData", "Params", "ReadOnly", "RefreshOptions",
    "SpecificOptions", "Transaction", "UniDirectional", "UpdateObject", "UpdateTransaction",
    "AfterCancel", "AfterClose", "AfterDelete", "AfterEdit", "AfterExecute", "AfterFetch",
    "AfterInsert", "AfterOpen", "AfterPost", "AfterRefresh", "AfterScroll", "AfterUpdateExecute",
    "BeforeCancel", "BeforeClose", "BeforeDelete", "BeforeEdit", "BeforeExecute", "BeforeFetch",
    "BeforeInsert", "BeforeOpen", "BeforePost", "BeforeRefresh", "BeforeScroll",
    "BeforeUpdateExecute", "OnCalcFields", "OnDeleteError", "OnEditError", "OnFilterRecord",
    "OnNewRecord", "OnPostError", "OnUpdateError", "OnUpdateRecord",
};

constexpr std::string_view kQueryProps[] = {
    "SQL", "SQLDelete", "SQLInsert", "SQLLock", "SQLRecCount", "SQLRefresh", "SQLUpdate", "Macros",
    "UpdatingTable",
};

// IndexFieldNames stands in this dataset group only. Once the classes are registered, the form
// parser's SettleDetailFields relies on that: without a MasterSource, DetailFields is renamed to
// IndexFieldNames for TVexTable but removed for TVexQuery and TVexStoredProc.
constexpr std::string_view kTableProps[] = {"TableName", "OrderFields", "IndexFieldNames"};

// Repeats most of the query names instead of sharing that group, because SQLRecCount and Macros
// are not published here.
constexpr std::string_view kStoredProcProps[] = {
    "StoredProcName", "SQL", "SQLDelete", "SQLInsert", "SQLLock", "SQLRefresh", "SQLUpdate",
    "UpdatingTable",
};

constexpr std::string_view kConnectionProps[] = {
    "AutoCommit", "ConnectDialog", "ConnectString", "Connected", "ConnectionTimeout", "Database",
    "Debug", "DefaultTransaction", "IOHandler", "KeepDesignConnected", "LoginPrompt", "Options",
    "Password", "Pooling", "PoolingOptions", "Port", "ProviderName", "Server", "SpecificOptions",
    "Username", "AfterConnect", "AfterDisconnect", "BeforeConnect", "BeforeDisconnect",
    "OnConnectionLost", "OnError", "OnLogin",
};

// IsolationLevel and ReadOnly are the names the form parser's AddIbxIsolation emits, so the
// spelling must agree on both sides.
constexpr std::string_view kTransactionProps[] = {
    "DefaultCloseAction", "DefaultConnection", "IsolationLevel", "ReadOnly", "SpecificOptions",
    "OnCommit", "OnCommitRetaining", "OnError", "OnRollback", "OnRollbackRetaining", "OnStart",
};

constexpr std::string_view kUpdateSQLProps[] = {
    "DataSet", "DeleteObject", "DeleteSQL", "InsertObject", "InsertSQL", "LockObject", "LockSQL",
    "ModifyObject", "ModifySQL", "RefreshObject", "RefreshSQL",
};

// What every field publishes (TField), then what its kinds add.
constexpr std::string_view kFieldProps[] = {
    "Alignment", "AutoGenerateValue", "Calculated", "ConstraintErrorMessage", "CustomConstraint",
    "DefaultExpression", "DisplayLabel", "DisplayWidth", "FieldKind", "FieldName", "HasConstraints",
    "ImportedConstraint", "Index", "KeyFields", "Lookup", "LookupCache", "LookupDataSet",
    "LookupKeyFields", "LookupResultField", "Origin", "ProviderFlags", "ReadOnly", "Required",
    "Visible", "OnChange", "OnGetText", "OnSetText", "OnValidate",
};

constexpr std::string_view kStringFieldProps[] = {"EditMask", "FixedChar", "Size", "Transliterate"};

constexpr std::string_view kBCDFieldProps[] = {"Currency", "DisplayFormat", "EditFormat", "MaxValue",
                                               "MinValue", "Precision", "Size"};

// A subset of the BCD names, kept apart because Currency, Precision and Size do not apply to this
// class.
constexpr std::string_view kIntegerFieldProps[] = {"DisplayFormat", "EditFormat", "MaxValue", "MinValue"};

// One class: its name and the property groups it publishes.
struct TClassDef {
  std::string_view Name;
  // Joined in this order. An unused slot is an empty span and adds nothing: TVexTransaction gets 2
  // + 11 + 0 = 13 names.
  std::array<std::span<const std::string_view>, 3> Groups;
};

// The row order is the order TargetClasses returns and RegisterTargetClasses registers.
constexpr TClassDef kClassDefs[] = {
    {"TVexConnection", {kComponentProps, kConnectionProps, {}}},
    {"TVexTransaction", {kComponentProps, kTransactionProps, {}}},
    {"TVexQuery", {kComponentProps, kDatasetProps, kQueryProps}},
    {"TVexTable", {kComponentProps, kDatasetProps, kTableProps}},
    {"TVexStoredProc", {kComponentProps, kDatasetProps, kStoredProcProps}},
    {"TVexUpdateSQL", {kComponentProps, kUpdateSQLProps, {}}},
};

// Kept out of the table above because every row there is registered.
constexpr TClassDef kFieldClassDefs[] = {
    {"TStringField", {kComponentProps, kFieldProps, kStringFieldProps}},
    {"TBCDField", {kComponentProps, kFieldProps, kBCDFieldProps}},
    {"TAutoIncField", {kComponentProps, kFieldProps, kIntegerFieldProps}},
};
// clang-format on

// A flattened table, built once.
struct TFlatTable {
  // Owns the name lists that the spans in Classes point into. A copied table would still point
  // into the lists of its source, so the accessors return references.
  std::vector<std::vector<std::string_view>> Properties;
  std::vector<TTargetClass> Classes;

  explicit TFlatTable(std::span<const TClassDef> Defs) {
    Properties.reserve(Defs.size());
    for (const TClassDef& def : Defs) {
      std::vector<std::string_view>& props = Properties.emplace_back();
      for (auto group : def.Groups) props.insert(props.end(), group.begin(), group.end());
      // The span is taken only after all groups are in, since a later insert could reallocate the
      // list and leave it dangling.
      Classes.push_back({def.Name, props});
    }
  }
};

// The static is built on the first call, which the language makes thread-safe, and later calls
// return the same object.
const TFlatTable& FlatTable() {
  static const TFlatTable table(kClassDefs);
  return table;
}

const TFlatTable& FieldTable() {
  static const TFlatTable table(kFieldClassDefs);
  return table;
}

}  // namespace

std::span<const TTargetClass> TargetClasses() { return FlatTable().Classes; }

void RegisterTargetClasses() {
  // The property names are copied into strings of their own for the registry call.
  for (const TTargetClass& c : TargetClasses())
    ClassRegistry().RegisterClass(c.Name, std::vector<std::string>(c.Properties.begin(), c.Properties.end()));
}

// The match is exact, case included: "TBCDField" is found, "tbcdfield" gives nullptr. The result
// points into the static table, so callers may keep it but must not delete it.
const TTargetClass* FindStandardFieldClass(std::string_view Name) {
  // Iterates by reference because the element's address is returned; a copy would die with the
  // loop.
  for (const TTargetClass& c : FieldTable().Classes)
    if (c.Name == Name) return &c;
  return nullptr;
}

}  // namespace vex

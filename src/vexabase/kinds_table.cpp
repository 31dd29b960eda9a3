/*
 * Holds the replacement kinds as constant tables and answers lookups on them. FindKind and
 * FindKinds turn text into kind numbers, and KindPairs, KindFieldPairs and KindUnconvertedClasses
 * take such a number and pick the table for it. A kind number is also a position in kKinds and,
 * less skPelmora, a column of kStrellRows, so the enum and those tables must keep the same order.
 * FireDAC's class pairs are not listed but derived from the AnyDAC ones, once, into a static that
 * lives to the program's end; the views KindPairs hands out point into it or into the constant
 * tables.
 */
#include "vexabase/kinds_table.h"

#include "support/string_utils.h"

#include <algorithm>
#include <string>

namespace vex {

namespace {

// The tables keep the layout they are read in, which clang-format would reflow.
// clang-format off
constexpr std::string_view kBDEUnits[] = {"DBTables", "BDE", "Bde.DBTables", "Bde.Bde"};
constexpr std::string_view kIBXUnits[] = {
    "IBDatabase",     "IBCustomDataSet",     "IBQuery",     "IBTable",     "IBSQL",     "IBStoredProc",
    "IBUpdateSQL",    "IB",                  "IBX.IBDatabase", "IBX.IBCustomDataSet", "IBX.IBQuery", "IBX.IBTable",
    "IBX.IBSQL",      "IBX.IBStoredProc",    "IBX.IBUpdateSQL", "IBX.IB",
};
constexpr std::string_view kADOUnits[] = {"ADODB", "Data.Win.ADODB"};
// AnyDAC's units are named by their layer (uADComp..., uADStan..., uADPhys...); FireDAC's by
// its unit scope.
constexpr std::string_view kAnyDACUnits[] = {"uADComp*", "uADStan*", "uADPhys*", "uADGUIx*", "uADDatS*",
                                             "uADDApt*", "uADMoni*", "FireDAC.*"};

}  // namespace

// FindKind returns a row's position as the kind, so a row must stand at its TSourceKind value:
// AnyDAC is last because skAnyDAC is 9. The Strell kinds, from Pelmora to Ulvara, list no library
// units.
constexpr std::array<TKindDef, kKindCount> kKinds = {{
    {"BDE", "DBTables", ", Vex, StrellBase, StrellMem", kBDEUnits},
    {"IBX", "DBTables", ", Vex, StrellBase, StrellMem", kIBXUnits},
    {"ADO", "ADODB", ", Vex, StrellBase, StrellMem", kADOUnits},
    {"Pelmora", "Pel", ", OracleVexProvider, Vex, StrellBase, StrellMem", {}},
    {"Quessa", "QsAccess", ", SQLServerVexProvider, Vex, StrellBase, StrellMem", {}},
    {"Rovandi", "RvAccess", ", MySQLVexProvider, Vex, StrellBase, StrellMem", {}},
    {"Sarvik", "Sv", ", InterBaseVexProvider, Vex, StrellBase, StrellMem", {}},
    {"Tolvern", "TolAccess", ", PostgreSQLVexProvider, Vex, StrellBase, StrellMem", {}},
    {"Ulvara", "UlvAccess", ", SQLiteVexProvider, Vex, StrellBase, StrellMem", {}},
    {"AnyDAC", "uADStanIntf", ", Vex, StrellBase, StrellMem", kAnyDACUnits},
}};

namespace {

constexpr TClassPair kBDEPairs[] = {
    {"TDatabase", "TVexConnection"},
    {"TQuery", "TVexQuery"},
    {"TwwQuery", "TVexQuery"},
    {"TTable", "TVexTable"},
    {"TwwTable", "TVexTable"},
    {"TStoredProc", "TVexStoredProc"},
    {"TwwStoredProc", "TVexStoredProc"},
    {"TUpdateSQL", "TVexUpdateSQL"},
    {"EDBEngineError", "EVexError"},
    {"TBatchMove", "TKvBatchMove"},
};

constexpr TClassPair kIBXPairs[] = {
    {"TIBDatabase", "TVexConnection"},
    {"TIBTransaction", "TVexTransaction"},
    {"TIBQuery", "TVexQuery"},
    {"TIBSQL", "TVexQuery"},
    {"TIBDataset", "TVexQuery"},
    {"TIBTable", "TVexTable"},
    {"TIBStoredProc", "TVexStoredProc"},
    {"TIBUpdateSQL", "TVexUpdateSQL"},
    {"EDBEngineError", "EVexError"},
};

constexpr TClassPair kADOPairs[] = {
    {"TADOConnection", "TVexConnection"},
    {"TADOCommand", "TVexSQL"},
    {"TADODataSet", "TVexQuery"},
    {"TADOTable", "TVexTable"},
    {"TADOQuery", "TVexQuery"},
    {"TADOStoredProc", "TVexStoredProc"},
};

// The six Strell libraries share one table: each row pairs the old class of a library's
// column with the row's new class; an empty cell means the library has no such pair.
struct TStrellRow {
  std::string_view NewClass;
  // Indexed by kind - skPelmora, so the columns must follow the enum.
  std::array<std::string_view, 6> OldClass;  // Pelmora, Quessa, Rovandi, Sarvik, Tolvern, Ulvara
};

// KindPairs walks the rows downward, so their order is the order of a kind's pairs. A new class
// takes a second row when a library has two old classes for it: Quessa gives both TQsConnection
// and TQsCompactConnection to TVexConnection, and the other five cells of that second row stay
// empty.
constexpr TStrellRow kStrellRows[] = {
    {"TVexConnection", {"TPelSession", "TQsConnection", "TRvConnection", "TSvConnection", "TTolConnection", "TUlvConnection"}},
    {"TVexConnection", {"", "TQsCompactConnection", "", "", "", ""}},
    {"TVexQuery", {"TPelQuery", "TQsQuery", "TRvQuery", "TSvQuery", "TTolQuery", "TUlvQuery"}},
    {"TVexQuery", {"TPelSmartQuery", "", "", "", "", ""}},
    {"TVexTable", {"TPelTable", "TQsTable", "TRvTable", "TSvTable", "TTolTable", "TUlvTable"}},
    {"TVexStoredProc", {"TPelStoredProc", "TQsStoredProc", "TRvStoredProc", "TSvStoredProc", "TTolStoredProc", ""}},
    {"TVexSQL", {"TPelSQL", "TQsSQL", "TRvSQL", "TSvSQL", "TTolSQL", "TUlvSQL"}},
    {"TVexScript", {"TPelScript", "TQsScript", "TRvScript", "TSvScript", "TTolScript", "TUlvScript"}},
    {"TVexMetaData", {"TPelMetaData", "TQsMetaData", "TRvMetaData", "TSvMetaData", "TTolMetaData", "TUlvMetaData"}},
    {"TVexUpdateSQL", {"TPelUpdateSQL", "TQsUpdateSQL", "TRvUpdateSQL", "TSvUpdateSQL", "TTolUpdateSQL", "TUlvUpdateSQL"}},
    {"TVexDataSource", {"TPelDataSource", "TQsDataSource", "TRvDataSource", "TSvDataSource", "TTolDataSource", "TUlvDataSource"}},
    {"TVexSQLMonitor", {"TPelSQLMonitor", "TQsSQLMonitor", "TRvSQLMonitor", "TSvSQLMonitor", "TTolSQLMonitor", "TUlvSQLMonitor"}},
    {"TVexConnectDialog", {"TPelConnectDialog", "TQsConnectDialog", "TRvConnectDialog", "TSvConnectDialog", "TTolConnectDialog", "TUlvConnectDialog"}},
    {"TVexTransaction", {"TPelTransaction", "TQsTransaction", "TRvTransaction", "TSvTransaction", "", ""}},
    {"TVexLoader", {"TPelLoader", "TQsLoader", "TRvLoader", "TSvLoader", "TTolLoader", "TUlvLoader"}},
    {"TVexAlerter", {"TPelAlerter", "", "", "TSvAlerter", "TTolAlerter", ""}},
    {"TVexDump", {"", "TQsDump", "TRvDump", "", "TTolDump", "TUlvDump"}},
    {"TVexEncryptor", {"TPelEncryptor", "TQsEncryptor", "TRvEncryptor", "TSvEncryptor", "TTolEncryptor", "TUlvEncryptor"}},
    {"VexDataAdapter", {"PelDataAdapter", "QsDataAdapter", "RvDataAdapter", "SvDataAdapter", "TolDataAdapter", "UlvDataAdapter"}},
};

// Every old name here must begin with TAD, because FireDACName replaces the first three characters
// without looking at them. AnyDACClassOf and KindPairs match this table to the derived names by
// index, so a row added here gets its FireDAC pair with no further edit.
constexpr TClassPair kAnyDACPairs[] = {
    {"TADConnection", "TVexConnection"},
    {"TADTransaction", "TVexTransaction"},
    {"TADCommand", "TVexSQL"},
    {"TADQuery", "TVexQuery"},
    {"TADTable", "TVexTable"},
    {"TADStoredProc", "TVexStoredProc"},
    {"TADScript", "TVexScript"},
    {"TADMetaInfoQuery", "TVexMetaData"},
    {"TADUpdateSQL", "TVexUpdateSQL"},
    {"TADDataMove", "TKvBatchMove"},
    {"TADEventAlerter", "TVexAlerter"},
    {"TADGUIxLoginDialog", "TVexConnectDialog"},
    {"TADPhysMSAccessDriverLink", "TAccessVexProvider"},
    {"TADPhysADSDriverLink", "TAdvantageVexProvider"},
    {"TADPhysDB2DriverLink", "TDB2VexProvider"},
    {"TADPhysIBDriverLink", "TInterBaseVexProvider"},
    {"TADPhysMySQLDriverLink", "TMySQLVexProvider"},
    {"TADPhysODBCDriverLink", "TODBCVexProvider"},
    {"TADPhysOracleDriverLink", "TOracleVexProvider"},
    {"TADPhysPgDriverLink", "TPostgreSQLVexProvider"},
    {"TADPhysMSSQLDriverLink", "TSQLServerVexProvider"},
    {"TADPhysSQLiteDriverLink", "TSQLiteVexProvider"},
};

// Components of a kind's library that no Vexabase class stands for: a form keeps them as they
// are, and the report asks for a hand with each.  Listed by name, not by a prefix: other
// libraries' classes share the prefixes (EhLib's TADODataDriverEh, ADO's TADO... beside
// AnyDAC's TAD...).
constexpr std::string_view kBDEUnconverted[] = {"TSession", "TNestedTable", "TBDEClientDataSet"};

constexpr std::string_view kIBXUnconverted[] = {
    "TIBSQLMonitor",      "TIBEvents",          "TIBDatabaseInfo",       "TIBExtract",
    "TIBScript",          "TIBConnectionBroker", "TIBClientDataSet",     "TIBConfigService",
    "TIBBackupService",   "TIBRestoreService",  "TIBValidationService",  "TIBStatisticalService",
    "TIBLogService",      "TIBSecurityService", "TIBServerProperties",   "TIBInstall",
    "TIBUninstall",       "TIBLicensingService",
};

constexpr std::string_view kADOUnconverted[] = {"TRDSConnection"};

constexpr std::string_view kAnyDACUnconverted[] = {
    "TADMemTable",              "TADManager",              "TADMetaInfoCommand",     "TADLocalSQL",
    "TADSchemaAdapter",         "TADTableAdapter",         "TADGUIxWaitCursor",      "TADGUIxErrorDialog",
    "TADGUIxAsyncExecuteDialog", "TADGUIxScriptDialog",    "TADMoniFlatFileClientLink", "TADMoniRemoteClientLink",
    "TADMoniCustomClientLink",  "TADStanStorageBinLink",   "TADStanStorageXMLLink",  "TADStanStorageJSONLink",
    "TADPhysFBDriverLink",      "TADPhysASADriverLink",    "TADPhysInfxDriverLink",  "TADPhysTDataDriverLink",
    "TADPhysDSDriverLink",      "TADPhysNexusDriverLink",  "TADSQLiteBackup",        "TADSQLiteValidate",
    "TADSQLiteSecurity",        "TADSQLiteFunction",       "TADSQLiteCollation",     "TADIBBackup",
    "TADIBRestore",             "TADIBValidate",           "TADIBSecurity",
};

// FireDAC, AnyDAC's successor, names each class as AnyDAC did with "TFD" for "TAD".
std::string FireDACName(std::string_view AnyDACClass) { return "TFD" + std::string(AnyDACClass.substr(3)); }

// Owns the text of the derived names. TClassPair and the returned lists hold only string_view, so
// these strings must outlive them and must not be moved or changed once built.
struct TFireDACNames {
  std::vector<std::string> Names;        // in the order of kAnyDACPairs
  std::vector<std::string> Unconverted;  // in the order of kAnyDACUnconverted
  TFireDACNames() {
    for (const TClassPair& pair : kAnyDACPairs) Names.push_back(FireDACName(pair.OldClass));
    for (std::string_view name : kAnyDACUnconverted) Unconverted.push_back(FireDACName(name));
  }
};

// Built on the first call, which C++ runs only once even with several threads, and then shared by
// KindPairs, KindUnconvertedClasses and AnyDACClassOf. Returning by reference matters: views into
// a copy would dangle when the copy is destroyed.
const TFireDACNames& FireDACNames() {
  static const TFireDACNames names;
  return names;
}

// Field classes of a library's own with their standard counterparts (BDE and ADO datasets use
// the standard classes).
constexpr TClassPair kIBXFieldPairs[] = {
    {"TIBStringField", "TStringField"},
    {"TIBBCDField", "TBCDField"},
};

// The TFD row is written out because KindFieldPairs returns a span over this table as it is and
// derives no FireDAC names.
constexpr TClassPair kAnyDACFieldPairs[] = {
    {"TADAutoIncField", "TAutoIncField"},
    {"TFDAutoIncField", "TAutoIncField"},
};
// clang-format on

}  // namespace

std::vector<TClassPair> KindPairs(int kind) {
  switch (kind) {
    case skBDE: return {std::begin(kBDEPairs), std::end(kBDEPairs)};
    case skIBX: return {std::begin(kIBXPairs), std::end(kIBXPairs)};
    case skADO: return {std::begin(kADOPairs), std::end(kADOPairs)};
    case skAnyDAC: {
      std::vector<TClassPair> pairs(std::begin(kAnyDACPairs), std::end(kAnyDACPairs));
      const std::vector<std::string>& fireDAC = FireDACNames().Names;
      // The derived pairs follow the AnyDAC ones in the same order. With 22 rows in kAnyDACPairs,
      // TADQuery at index 3 gives TFDQuery at index 25, both paired with TVexQuery.
      for (std::size_t i = 0; i < fireDAC.size(); ++i) pairs.push_back({fireDAC[i], kAnyDACPairs[i].NewClass});
      return pairs;
    }
    default: break;
  }
  std::vector<TClassPair> pairs;
  // Any number outside the ten kinds ends here with an empty list, which also keeps the column
  // index below within 0 to 5.
  if (kind < skPelmora || kind > skUlvara) return pairs;
  for (const TStrellRow& row : kStrellRows) {
    // For skQuessa this is 4 - 3 = 1, the second column: TQsConnection in the first row.
    const std::string_view old = row.OldClass[static_cast<std::size_t>(kind - skPelmora)];
    // Without this test an empty cell would become a pair with an empty old class; Ulvara, for
    // one, has no stored procedure class.
    if (!old.empty()) pairs.push_back({old, row.NewClass});
  }
  return pairs;
}

std::span<const TClassPair> KindFieldPairs(int kind) {
  switch (kind) {
    case skIBX:
      return kIBXFieldPairs;
    case skAnyDAC:
      return kAnyDACFieldPairs;
    default:
      return {};
  }
}

std::vector<std::string_view> KindUnconvertedClasses(int kind) {
  switch (kind) {
    case skBDE:
      return {std::begin(kBDEUnconverted), std::end(kBDEUnconverted)};
    case skIBX:
      return {std::begin(kIBXUnconverted), std::end(kIBXUnconverted)};
    case skADO:
      return {std::begin(kADOUnconverted), std::end(kADOUnconverted)};
    case skAnyDAC: {
      std::vector<std::string_view> names(std::begin(kAnyDACUnconverted), std::end(kAnyDACUnconverted));
      for (const std::string& name : FireDACNames().Unconverted) names.emplace_back(name);
      return names;
    }
    default:
      return {};
  }
}

// Drops the leading T, so TMySQLVexProvider gives MySQLVexProvider, while TVexQuery fails the
// suffix test. Both tests respect letter case. The result is a view into NewClass and lives no
// longer than its text.
std::string_view ProviderUnitOf(std::string_view NewClass) {
  if (!NewClass.starts_with('T') || !NewClass.ends_with("VexProvider")) return {};
  return NewClass.substr(1);
}

// Compares exactly, letter case included, and only with the converted classes: TFDMemTable comes
// from kAnyDACUnconverted and so gives nullopt.
std::optional<std::string_view> AnyDACClassOf(std::string_view FireDACClass) {
  if (!FireDACClass.starts_with("TFD")) return std::nullopt;
  const std::vector<std::string>& fireDAC = FireDACNames().Names;
  for (std::size_t i = 0; i < fireDAC.size(); ++i)
    if (fireDAC[i] == FireDACClass) return kAnyDACPairs[i].OldClass;
  return std::nullopt;
}

std::optional<int> FindKind(std::string_view nameOrIndex) {
  // One digit is enough because the ten kinds run from 0 to 9; "10" falls through to the name
  // comparison and finds nothing.
  if (nameOrIndex.size() == 1 && nameOrIndex[0] >= '0' && nameOrIndex[0] <= '9') return nameOrIndex[0] - '0';
  // FireDAC is no row's name in kKinds, so the loop below would miss it.
  if (SameText(nameOrIndex, "FireDAC")) return skAnyDAC;
  for (int i = 0; i < kKindCount; ++i)
    if (SameText(kKinds[static_cast<std::size_t>(i)].Name, nameOrIndex)) return i;
  return std::nullopt;
}

// Reads entries from left to right and stops at the first that names no kind; the kinds found
// before it stay in the list, so Unknown, not an empty Kinds, tells of failure. "BDE, 0, FireDAC"
// gives 0 and 9, since the second entry repeats BDE.
TKindList FindKinds(std::string_view names) {
  TKindList list;
  for (std::size_t start = 0;;) {
    const std::size_t comma = std::min(names.find(',', start), names.size());
    const std::string_view name = Trim(names.substr(start, comma - start));
    const auto kind = FindKind(name);
    if (!kind) {
      // An empty Unknown means success, so a blank entry is reported as a pair of quotes. Both
      // empty text and the end of "BDE," come here.
      list.Unknown = name.empty() ? std::string_view("\"\"") : name;
      return list;
    }
    if (std::find(list.Kinds.begin(), list.Kinds.end(), *kind) == list.Kinds.end()) list.Kinds.push_back(*kind);
    if (comma == names.size()) return list;
    start = comma + 1;
  }
}

}  // namespace vex

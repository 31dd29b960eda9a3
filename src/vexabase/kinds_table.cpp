#include "vexabase/kinds_table.h"

#include "support/string_utils.h"

namespace vex {

constexpr std::array<TKindDef, kKindCount> kKinds = {{
    {"BDE", "DBTables", ", Vex, StrellBase, StrellMem"},
    {"IBX", "DBTables", ", Vex, StrellBase, StrellMem"},
    {"ADO", "ADODB", ", Vex, StrellBase, StrellMem"},
    {"Pelmora", "Pel", ", OracleVexProvider, Vex, StrellBase, StrellMem"},
    {"Quessa", "QsAccess", ", SQLServerVexProvider, Vex, StrellBase, StrellMem"},
    {"Rovandi", "RvAccess", ", MySQLVexProvider, Vex, StrellBase, StrellMem"},
    {"Sarvik", "Sv", ", InterBaseVexProvider, Vex, StrellBase, StrellMem"},
    {"Tolvern", "TolAccess", ", PostgreSQLVexProvider, Vex, StrellBase, StrellMem"},
    {"Ulvara", "UlvAccess", ", SQLiteVexProvider, Vex, StrellBase, StrellMem"},
    {"AnyDAC", "uADStanIntf", ", Vex, StrellBase, StrellMem"},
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
  std::array<std::string_view, 6> OldClass;  // Pelmora, Quessa, Rovandi, Sarvik, Tolvern, Ulvara
};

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

}  // namespace

std::vector<TClassPair> KindPairs(int kind) {
  switch (kind) {
    case skBDE: return {std::begin(kBDEPairs), std::end(kBDEPairs)};
    case skIBX: return {std::begin(kIBXPairs), std::end(kIBXPairs)};
    case skADO: return {std::begin(kADOPairs), std::end(kADOPairs)};
    case skAnyDAC: return {std::begin(kAnyDACPairs), std::end(kAnyDACPairs)};
    default: break;
  }
  std::vector<TClassPair> pairs;
  if (kind < skPelmora || kind > skUlvara) return pairs;
  for (const TStrellRow& row : kStrellRows) {
    const std::string_view old = row.OldClass[static_cast<std::size_t>(kind - skPelmora)];
    if (!old.empty()) pairs.push_back({old, row.NewClass});
  }
  return pairs;
}

std::optional<int> FindKind(std::string_view nameOrIndex) {
  if (nameOrIndex.size() == 1 && nameOrIndex[0] >= '0' && nameOrIndex[0] <= '9') return nameOrIndex[0] - '0';
  for (int i = 0; i < kKindCount; ++i)
    if (SameText(kKinds[static_cast<std::size_t>(i)].Name, nameOrIndex)) return i;
  return std::nullopt;
}

}  // namespace vex

// One array of rows per group, named after the group's number; rows in the order they are
// tested, each commented with its number within the group.
#include "vexabase/vex_translation_rules.h"

namespace vex::rules {

namespace {

using enum TMatch;
using enum TOutcome;
using enum TEmit;

// The tables keep the layout they are read in, which clang-format would reflow.
// clang-format off
// ---- BDE, IBX, ADO ----

constexpr TRuleRow kGroup1[] = {
    {"TIBDatabase", "", Exact, Replace, AsIs, "Database"},
    {"", "", Exact, Pass, Nothing},  // the base hook makes the BDE alias a Connection
};
// The parameter lines are split up by AddIbxParams with the help of kIbxParams, while SQLDialect
// becomes an InterBase.SQLDialect entry in the option list. The closing row names no class and no
// property, so it takes whatever the first two left; it has to stay last.
constexpr TRuleRow kGroup2[] = {
    {"", "Params.Strings", Exact, Replace, IbxParams},
    {"", "SQLDialect", AnyCase, Replace, Option},
    {"", "", Exact, Pass, Nothing},
};
// Class and property are blank because entry 3 of kRuleGroups already narrows the group to the
// DefaultAction of TIBTransaction. The row only has to supply the new name, and the value goes
// through as it reads.
constexpr TRuleRow kGroup3[] = {
    {"", "", Exact, Replace, AsIs, "DefaultCloseAction"},
};
// These are whole property paths, so the .Strings ending belongs to both the old and the new name.
// A property not listed here, such as Database, stays open for the later groups that take in
// TIBDataSet: 5, 47 and 49.
constexpr TRuleRow kGroup4[] = {
    {"", "SelectSQL.Strings", Exact, Replace, AsIs, "SQL.Strings"},
    {"", "RefreshSQL.Strings", Exact, Replace, AsIs, "SQLRefresh.Strings"},
    {"", "InsertSQL.Strings", Exact, Replace, AsIs, "SQLInsert.Strings"},
    {"", "ModifySQL.Strings", Exact, Replace, AsIs, "SQLUpdate.Strings"},
    {"", "DeleteSQL.Strings", Exact, Replace, AsIs, "SQLDelete.Strings"},
};
// The property alone does not tell whether IndexFieldNames is a sort order or the detail side of a
// master link. It is emitted as DetailFields for the time being, and SettleDetailFields decides
// once the object's other properties are known and a master source has been seen or not.
constexpr TRuleRow kGroup5[] = {
    {"", "", Exact, Replace, SortOrDetailFields, "DetailFields"},
};
constexpr TRuleRow kGroup6[] = {
    {"", "", Exact, Replace, AsIs, "Database"},
};
// CommandText is a single string and SQL is a string list, so the value has to be put into list
// form; copied as it reads it would not fit SQL.Strings.
constexpr TRuleRow kGroup7[] = {
    {"", "", Exact, Replace, InList, "SQL.Strings"},
};
constexpr TRuleRow kGroup8[] = {
    {"", "", Exact, Replace, AsIs, "StoredProcName"},
};

// ---- Connections, transactions and master sources of IBX and ADO objects ----

constexpr TRuleRow kGroup47[] = {
    {"", "Database", Exact, Replace, AsIs, "Connection"},
};
// Group 3 has already dealt with DefaultAction for the same class. The Params lines of a
// transaction hold isolation keywords instead of login data, which is why they go through
// kIbxIsolationLevels and not through kIbxParams: a read_committed line leads to ilReadCommitted.
constexpr TRuleRow kGroup48[] = {
    /* 48.1 */ {"", "DefaultDatabase", Exact, Replace, AsIs, "DefaultConnection"},
    /* 48.2 */ {"", "Params.Strings", Exact, Replace, IbxIsolation},
};
// For TIBQuery and TIBDataSet this row works together with group 5: the DetailFields emitted there
// only stand beside a master source.
constexpr TRuleRow kGroup49[] = {
    {"", "", Exact, Replace, AsIs, "MasterSource"},
};
// One connection string can give several connection properties, and a separate property of the
// same object, such as the DefaultDatabase of group 6, can give one of them again.
// KeepLastConnectionSettings then lets the last one count, so the order of the properties in the
// form matters.
constexpr TRuleRow kGroup50[] = {
    /* 50.1 */ {"", "ConnectionString", Exact, Replace, OleDbConnection},
    /* 50.2 */ {"", "Provider", Exact, Replace, OleDbProvider},
};
// Rows that leave out fields in the middle use designated initializers. C++ does not allow them to
// be mixed with positional values in one row, and the names must follow the order in which
// TRuleRow declares its fields.
constexpr TRuleRow kGroup51[] = {
    {.Outcome = Replace, .Emit = AdoParameters, .Target = "ParamData", .NeedsValue = true},
};
// A dataset with a connection string of its own ends up referring to a connection object. The
// string is kept in FOwnConnectionString, and AppendObject writes the new connection after the
// dataset.
constexpr TRuleRow kGroup52[] = {
    {.Outcome = Replace, .Emit = OwnConnection, .Target = "Connection", .NeedsValue = true},
};

// ---- SQL Server (Quessa) ----

constexpr TRuleRow kGroup9[] = {
    /* 9.1 */ {"", "Options.CompactVersion Options.Encrypt Options.Provider Options.QuotedIdentifier",
               AnyCase, Replace, Option},
    /* 9.2 */ {"TQsConnection",
               "Authentication Options.ApplicationName Options.AutoTranslate Options.FailoverPartner "
               "Options.InitialFileName Options.NetworkLibrary Options.Language "
               "Options.MultipleActiveResultSets Options.PersistSecurityInfo Options.PacketSize "
               "Options.TrustServerCertificate Options.WorkstationID",
               AnyCase, Replace, Option},
    /* 9.3 */ {"TQsConnection", "Options.DefaultLockTimeout", Exact, Replace, Option, "LockTimeout"},
    /* 9.4 */ {.Classes = "TQsCompactConnection",
               .Props = "InitMode LockEscalation Options.AutoShrinkThreshold Options.DefaultLockEscalation "
                        "Options.DefaultLockTimeout Options.FlushInterval Options.MaxBufferSize "
                        "Options.MaxDatabaseSize Options.TempFileDirectory Options.TempFileMaxSize",
               .Match = AnyCase, .Outcome = Replace, .Emit = Option, .Arg = "Compact"},
    /* 9.5 */ {"TQsCompactConnection", "Options.NumericType", Exact, Replace, NumericType},
};
// Drop decides a property just as Replace does: nothing is written, and the base hook does not get
// it. Options.DMLRefresh needs a row of its own because it becomes a plain property, while a name
// in 10.3 becomes an entry, Options.QueryIdentity for example SQL Server.QueryIdentity.
constexpr TRuleRow kGroup10[] = {
    /* 10.1 */ {"",
                "ChangeNotification CursorType Options.AutoRefresh Options.AutoRefreshInterval "
                "Options.AllFieldsEditable Options.ReflectChangeNotify Options.CheckRowVersion "
                "Options.NonBlocking",
                AnyCase, Drop, Nothing},
    /* 10.2 */ {"", "Options.DMLRefresh", Exact, Replace, AsIs, "DMLRefresh"},
    /* 10.3 */ {"",
                "CommandTimeout CursType FetchAll Options.CursorUpdate Options.QueryIdentity "
                "Options.UniqueRecds",
                AnyCase, Replace, Option},
};
// NonBlocking stands here without the leading "Options." it has in 10.1. Whole paths are compared,
// so each class needs the name in the form its own properties use.
constexpr TRuleRow kGroup11[] = {
    /* 11.1 */ {"", "CommandTimeout", Exact, Replace, Option},
    /* 11.2 */ {"", "NonBlocking", Exact, Drop, Nothing},
    /* 11.3 */ {"", "PermitPrepare", Exact, Drop, Nothing},
};
constexpr TRuleRow kGroup12[] = {
    {"", "UseOptimization", Exact, Drop, Nothing},
};
constexpr TRuleRow kGroup13[] = {
    {"",
     "AssemblyID AssemblyName ColumnName ConstraintName IndexName LinkedServer ObjectType "
     "ReferencedAssemblyID SchemaCollectionName SchemaName StatisticsName StedProcName TableName "
     "TargetNamespaceURI UDTName",
     AnyCase, Drop, Nothing},
};
// The leading "Options." is cut from the entry name, so Options.LockTable gives SQL
// Server.LockTable, and KeepNulls, which has none, gives SQL Server.KeepNulls.
constexpr TRuleRow kGroup14[] = {
    {"",
     "KeepIdentity KeepNulls Options.RowsPerBatch Options.KilobytesPerBatch Options.LockTable "
     "Options.CheckConstraints",
     AnyCase, Replace, Option},
};
constexpr TRuleRow kGroup15[] = {
    {"", "Options.IdentityInsert", AnyCase, Replace, Option, "IdentityInsert"},
};

// ---- Oracle (Pelmora) ----

constexpr TRuleRow kGroup16[] = {
    /* 16.1 */ {"", "ConnectPrompt", Exact, Replace, AsIs, "LoginPrompt"},
    /* 16.2 */ {"", "NeverConnect", Exact, Replace, AsIs, "KeepDesignConnected"},
    /* 16.3 */ {"",
                "ConnectMode HomeName Schema Options.CharLength Options.Charset "
                "Options.ClientIdentifier Options.ConnectionTimeout Options.DateFormat "
                "Options.DateLanguage Options.DefaultSortType Options.EnableIntegers "
                "Options.EnableNumbers Options.NeverConnect Options.OptimizerMode "
                "Options.StatementCache Options.StatementCacheSize Options.UseOCI7 "
                "Options.UseUnicode",
                AnyCase, Replace, Option},
    /* 16.4 */ {"", "AutoCommit ConnectString Home ThreadSafety EnableIntegers EnableNumbers",
                AnyCase, Drop, Nothing},
};
// The lists of 17.2 and 17.3 share no name, so their order does not matter now. A name added to
// both would be decided by 17.2, the row tested first.
constexpr TRuleRow kGroup17[] = {
    /* 17.1 */ {"", "Session", Exact, Replace, Stripped, "Connection"},
    /* 17.2 */ {"",
                "FetchAll KeySequence SequenceMode Options.CacheLobs Options.DeferredLobRead "
                "Options.ExtendedFieldsInfo Options.FieldsAsString Options.RawAsString "
                "Options.ScrollableCursor Options.StatementCache Options.TemporaryLobUpdate",
                AnyCase, Replace, Option},
    /* 17.3 */ {"",
                "AutoCommit ChangeNotification LocalConstraints NonBlocking OptionsDS RefreshMode "
                "ReturnParams Options.KeepPrepared Options.PrefetchRows Options.ReflectChangeNotify",
                AnyCase, Drop, Nothing},
};
// AutoCommit is kept here as Oracle.AutoCommit, although 16.4 and 17.3 drop it for sessions and
// datasets. Do not merge these lists without looking at the class they serve.
constexpr TRuleRow kGroup18[] = {
    /* 18.1 */ {"", "AutoCommit StatementCache TemporaryLobUpdate", AnyCase, Replace, Option},
    /* 18.2 */ {"", "Session", Exact, Replace, Stripped, "Connection"},
    /* 18.3 */ {"", "NonBlocking", AnyCase, Drop, Nothing},
};
// The new property has the opposite sense, so the value is turned round: ReadAliases = True
// becomes UseServerHistory = False.
constexpr TRuleRow kGroup19[] = {
    {"", "ReadAliases", AnyCase, Replace, InvertedBoolean, "UseServerHistory"},
};
constexpr TRuleRow kGroup20[] = {
    /* 20.1 */ {"", "DefaultSession", AnyCase, Replace, Option, "DefaultConnection"},
    /* 20.2 */ {"", "Session", Exact, Replace, Stripped, "Connection"},
    /* 20.3 */ {"", "GlobalCoordinator InactiveTimeOut ResumeTimeOut TransactionName", AnyCase,
                Drop, Nothing},
};
constexpr TRuleRow kGroup21[] = {
    {"", "Session", Exact, Replace, Stripped, "Connection"},
};
// LoadMode is a choice of modes and DirectPath a yes-or-no option. Arg holds the one mode the
// value is tested against, so LoadMode = lmDirect is what turns Oracle.DirectPath on.
constexpr TRuleRow kGroup22[] = {
    /* 22.1 */ {"", "Session", Exact, Replace, Stripped, "Connection"},
    /* 22.2 */ {.Props = "LoadMode", .Outcome = Replace, .Emit = OptionIsValue, .Target = "DirectPath",
                .Arg = "lmDirect"},
};

// ---- InterBase (Sarvik) ----

constexpr TRuleRow kGroup23[] = {
    /* 23.1 */ {"", "ClientLibrary SQLDialect Options.Charset Options.Protocol Options.Role "
                "Options.UseUnicode", AnyCase, Replace, Option},
    // Whole paths: the connection's Params.Strings is not "Params" and goes on to the base.
    /* 23.2 */ {"", "AutoCommit DefaultTransaction EnableMemos Params", AnyCase, Drop, Nothing},
};
// FetchAll and the generator settings are direct properties of the dataset and the rest sit below
// Options, yet both kinds end side by side in one list, as InterBase.FetchAll and
// InterBase.CacheBlobs.
constexpr TRuleRow kGroup24[] = {
    /* 24.1 */ {"",
                "FetchAll GeneratorMode GeneratorStep KeyGenerator Options.AutoClose "
                "Options.BooleanDomainFields Options.CacheArrays Options.CacheBlobs "
                "Options.ComplexArrayFields Options.DeferredArrayRead Options.DeferredBlobRead "
                "Options.FieldsAsString Options.StreamedBlobs",
                AnyCase, Replace, Option},
    /* 24.2 */ {"", "AutoCommit", AnyCase, Drop, Nothing},
};
// AutoCommit is dropped here as it is for the connection in 23.2 and the datasets in 24.2; without
// this row it would go on to the base hook.
constexpr TRuleRow kGroup25[] = {
    {"", "AutoCommit", AnyCase, Drop, Nothing},
};
constexpr TRuleRow kGroup26[] = {
    {"", "AutoDDL", AnyCase, Replace, Option},
};
// AddAndContinue writes the InterBase.ProtocolLabel entry and leaves the property undecided, so it
// still travels on through the chain to the base hook. With Replace it would end here.
constexpr TRuleRow kGroup27[] = {
    {"", "ProtocolLabel", AnyCase, AddAndContinue, Option, "ProtocolLabel"},
};
// As in 23.2, Params is compared as a whole path, so a property named Params.Strings is not caught
// by this row.
constexpr TRuleRow kGroup28[] = {
    {"", "Active Params", AnyCase, Drop, Nothing},
};
// The names come from a string list, Events.Strings, and go to the plain property Events, so the
// list cannot be copied as it stands. Row 46.2 uses the same emit for the AnyDAC alerter, and a
// change to it affects both.
constexpr TRuleRow kGroup29[] = {
    {"", "", Exact, Replace, EventList, "Events"},
};

// ---- MySQL (Rovandi) ----

constexpr TRuleRow kGroup30[] = {
    /* 30.1 */ {"", "Options.NumericType", Exact, Replace, NumericType},
    /* 30.2 */ {"",
                "ConnectionTimeout Embedded Options.Charset Options.Compress Options.Direct "
                "Options.Embedded Options.OptimizedBigInt Options.Protocol Options.UseUnicode",
                AnyCase, Replace, Option},
    /* 30.3 */ {.Props = "SSLOptions.ChipherList SSLOptions.CACert SSLOptions.Key", .Match = AnyCase,
                .Outcome = Replace, .Emit = Option, .Arg = "SSL"},
    // The client certificate takes the name the AnyDAC translation gives it, not SSLSSLCert.
    /* 30.3 */ {"", "SSLOptions.SSLCert", AnyCase, Replace, Option, "SSLCert"},
    /* 30.4 */ {"", "IOHandler IsolationLevel", AnyCase, Drop, Nothing},
};
// Both rows hold paths below Options, and only the full name separates them:
// Options.CreateConnection becomes MySQL.CreateConnection, while Options.AutoRefresh is dropped,
// as in 10.1.
constexpr TRuleRow kGroup31[] = {
    /* 31.1 */ {"",
                "CommandTimeout FetchAll Options.BinaryAsString Options.CheckRowVersion "
                "Options.CreateConnection Options.EnableBoolean Options.FieldsAsString "
                "Options.NullForZeroDate",
                AnyCase, Replace, Option},
    /* 31.2 */ {"", "IndexDefs Limit Offset Options.AutoRefresh Options.AutoRefreshInterval",
                AnyCase, Drop, Nothing},
};
constexpr TRuleRow kGroup32[] = {
    {"", "UseOptimization", Exact, Drop, Nothing},
};
constexpr TRuleRow kGroup33[] = {
    {"", "ShowDatabase ShowPort", AnyCase, Drop, Nothing},
};
constexpr TRuleRow kGroup34[] = {
    {"", "DuplicateKeys RowsPerQuery", AnyCase, Replace, Option},
};
// Each name loses its leading "Options." on the way: Options.HexBlob = True ends as the entry
// MySQL.HexBlob=True.
constexpr TRuleRow kGroup35[] = {
    {"",
     "Options.AddLock Options.DisableKeys Options.HexBlob Options.UseExtSyntax "
     "Options.UseDelayedIns Options.CommitBatchSize Options.InsertType",
     AnyCase, Replace, Option},
};

// ---- PostgreSQL (Tolvern) ----

constexpr TRuleRow kGroup36[] = {
    /* 36.1 */ {"", "Schema ProtocolVersion Options.ApplicationName Options.Charset "
                "Options.UseUnicode", AnyCase, Replace, Option},
    /* 36.2 */ {.Props = "SSLOptions.CACert SSLOptions.Cert SSLOptions.CipherList SSLOptions.Key "
                         "SSLOptions.Mode",
                .Match = AnyCase, .Outcome = Replace, .Emit = Option, .Arg = "SSL"},
    /* 36.3 */ {"", "EnableComposites EnablePgTimeStamps", AnyCase, Drop, Nothing},
};
// Option names repeat between providers. Options.CacheBlobs gives PostgreSQL.CacheBlobs here and
// InterBase.CacheBlobs in group 24; the difference comes from the provider in the kRuleGroups
// entry, not from the row.
constexpr TRuleRow kGroup37[] = {
    /* 37.1 */ {"",
                "FetchAll CommandTimeout KeySequence SequenceMode Options.AutoDeleteBlob "
                "Options.CacheBlobs Options.CursorWithHold Options.DeferredBlobRead "
                "Options.ExtendedFieldsInfo Options.OIDAsInt Options.UnknownAsString "
                "Options.UnpreparedExecute Options.UseParamTypes",
                AnyCase, Replace, Option},
    /* 37.2 */ {"", "AutoCommit LocalConstraints", AnyCase, Drop, Nothing},
};
// The last two names have no leading "Options." here, unlike in 37.1. The entries come out the
// same, for example PostgreSQL.UseParamTypes, because that lead is cut there.
constexpr TRuleRow kGroup38[] = {
    {"", "CommandTimeout UnpreparedExecute UseParamTypes", AnyCase, Replace, Option},
};
constexpr TRuleRow kGroup39[] = {
    {"", "ShowDatabase ShowPort", AnyCase, Drop, Nothing},
};
constexpr TRuleRow kGroup40[] = {
    {"", "BufferSize TextMode", AnyCase, Replace, Option},
};

// ---- AnyDAC ----

constexpr TValuePair kMetaDataKinds[] = {
    {"mkTableFields", "'Columns'"},
    {"mkIndexes", "'Indexes'"},
    {"mkIndexFields", "'IndexColumns'"},
    {"mkTables", "'Tables'"},
    {"mkProcs", "'Procedures'"},
    {"mkProcArgs", "'ProcedureParameters'"},
};
// The new values are bare enumeration names. Those of kMetaDataKinds carry their own quotes
// because MetaDataKind takes a string: mkTables is written as 'Tables', quotes included, while
// dmAppend is written as bmAppend.
constexpr TValuePair kDataMoveModes[] = {
    {"dmAppend", "bmAppend"},
    {"dmAppendUpdate", "bmAppendUpdate"},
    {"dmDelete", "bmDelete"},
    {"dmUpdate", "bmUpdate"},
};

// AddAnyDacParams looks the parameter lines up in kAnyDacParams and can emit many properties and
// options from this one list. The list itself then goes on through the chain.
constexpr TRuleRow kGroup41[] = {
    {"", "", Exact, AddAndContinue, AnyDacParams},
};
// Entry 42 takes in four classes, but 42.3 and 42.4 narrow that again: Unidirectional is written
// for the three datasets only, and CommandText.Strings is turned into SQL.Strings only for
// TADCommand.
constexpr TRuleRow kGroup42[] = {
    // Emitted once: handing the same property on to the base would write it twice.
    /* 42.1 */ {.Props = "ParamData", .Outcome = Replace, .Emit = Stripped, .Target = "ParamData", .NeedsValue = true},
    /* 42.2 */ {.Props = "MacroData", .Outcome = AddAndContinue, .Emit = MacroData, .Target = "MacroData",
                .NeedsValue = true},
    /* 42.3 */ {"TADQuery TADTable TADStoredProc", "FetchOptions.Unidirectional", Exact,
                AddAndContinue, Stripped, "Unidirectional"},
    /* 42.4 */ {"TADCommand", "CommandText.Strings", Exact, AddAndContinue, AsIs, "SQL.Strings"},
};
// Every row here continues, so the source property also travels on after its counterpart is
// written. That suits a property whose name changes; MacroData keeps its name, and its new text
// comes from the MacroData emit that 42.2 uses too.
constexpr TRuleRow kGroup43[] = {
    // The separator is a string property: it stays a quoted form string.
    /* 43.1 */ {.Props = "ScriptOptions.CommandSeparator", .Outcome = AddAndContinue, .Emit = FormString,
                .Target = "Delimiter", .NeedsValue = true},
    /* 43.2 */ {.Props = "SQLScripts", .Outcome = AddAndContinue, .Emit = ScriptSql, .Target = "SQL.Strings",
                .NeedsValue = true},
    /* 43.3 */ {.Props = "MacroData", .Outcome = AddAndContinue, .Emit = MacroData, .Target = "MacroData",
                .NeedsValue = true},
};
// Entry 44 already limits the group to MetaInfoKind, so no property is named here. A value of
// mkIndexes is written as MetaDataKind = 'Indexes'.
constexpr TRuleRow kGroup44[] = {
    {.Outcome = AddAndContinue, .Emit = Mapped, .Target = "MetaDataKind", .Map = kMetaDataKinds, .NeedsValue = true},
};
// Mode keeps its name and changes its value, so 45.1 must replace: if it continued, the old dm
// value could be written under the same name as well. For 45.2 the Options set is searched for
// poAbortOnExc, and a set without it gives AbortOnProblem = False.
constexpr TRuleRow kGroup45[] = {
    /* 45.1 */ {.Props = "Mode", .Outcome = Replace, .Emit = Mapped, .Target = "Mode", .Map = kDataMoveModes,
                .NeedsValue = true},
    /* 45.2 */ {.Props = "Options", .Outcome = AddAndContinue, .Emit = FalseUnlessContains, .Target = "AbortOnProblem",
                .Arg = "poAbortOnExc", .NeedsValue = true},
    /* 45.3 */ {"", "Mappings", Exact, Drop, Nothing},
};
constexpr TRuleRow kGroup46[] = {
    /* 46.1 */ {.Props = "Options.AutoRegister", .Outcome = AddAndContinue, .Emit = Stripped, .Target = "AutoRegister",
                .NeedsValue = true},
    // The event names go where the InterBase alerter puts them, never into the object's Name.
    /* 46.2 */ {.Props = "Names.Strings", .Outcome = AddAndContinue, .Emit = EventList, .Target = "Events",
                .NeedsValue = true},
};

// ---- The connection-transaction links of AnyDAC objects ----

constexpr TRuleRow kGroup53[] = {
    {"", "Transaction", Exact, Replace, AsIs, "DefaultTransaction"},
};
// This mirrors group 53: the connection names its default transaction and the transaction its
// default connection. Entry 54 lists only TADTransaction, so the Connection of a dataset or
// command is not renamed.
constexpr TRuleRow kGroup54[] = {
    {"", "Connection", Exact, Replace, AsIs, "DefaultConnection"},
};

// Each entry gives the number, the classes and how they are matched, the one property the group is
// limited to (blank when its rows name them), the provider, a flag and the rows. Numbers are
// labels, not positions: 47 to 52 stand between 8 and 9. A class may occur in several entries, as
// TIBTransaction does in 3 and 48, and the earlier one is tested first. A group with a row that
// emits Option needs a provider here, since the entry name starts with it; a blank one fits only
// groups without such rows.
constexpr TRuleGroup kRuleGroups[] = {
    {1, "", Exact, "DatabaseName", "", false, kGroup1},
    {2, "TIBDatabase", Exact, "", "InterBase", true, kGroup2},
    {3, "TIBTransaction", Exact, "DefaultAction", "", false, kGroup3},
    {4, "TIBDataSet", Exact, "", "", false, kGroup4},
    {5, "TIBDataSet TTable TIBTable TIBQuery TwwTable TADOTable", Exact, "IndexFieldNames", "", false,
     kGroup5},
    {6, "TADOConnection", Exact, "DefaultDatabase", "", false, kGroup6},
    {7, "TADOCommand TADODataSet", Exact, "CommandText", "", false, kGroup7},
    {8, "TADOStoredProc", Exact, "ProcedureName", "", false, kGroup8},
    {47, "TIBQuery TIBDataSet TIBTable TIBStoredProc TIBSQL", Exact, "", "", false, kGroup47},
    {48, "TIBTransaction", Exact, "", "", false, kGroup48},
    // The BDE TQuery's master source is the base hook's.
    {49, "TwwQuery TIBQuery TIBDataSet TADOQuery TADODataSet TADOStoredProc", Exact, "DataSource", "",
     false, kGroup49},
    {50, "TADOConnection", Exact, "", "", false, kGroup50},
    {51, "TADOQuery TADODataSet TADOStoredProc TADOCommand", Exact, "Parameters", "", false, kGroup51},
    {52, "TADOQuery TADODataSet TADOTable TADOStoredProc TADOCommand", Exact, "ConnectionString", "", false,
     kGroup52},
    {9, "TQsConnection TQsCompactConnection", Exact, "", "SQL Server", true, kGroup9},
    {10, "TQsQuery TQsTable TQsStoredProc", Exact, "", "SQL Server", false, kGroup10},
    {11, "TQsSQL", Exact, "", "SQL Server", false, kGroup11},
    {12, "TQsScript", Exact, "", "", false, kGroup12},
    {13, "TQsMetaData", Exact, "", "", false, kGroup13},
    {14, "TQsLoader", Exact, "", "SQL Server", false, kGroup14},
    {15, "TQsDump", Exact, "", "SQL Server", false, kGroup15},
    {16, "TPelSession", Exact, "", "Oracle", true, kGroup16},
    {17, "TPelQuery TPelSmartQuery TPelTable TPelStoredProc", AnyCase, "", "Oracle", false, kGroup17},
    {18, "TPelSQL", Exact, "", "Oracle", false, kGroup18},
    {19, "TPelConnectDialog", Exact, "", "", false, kGroup19},
    {20, "TPelTransaction", Exact, "", "Oracle", false, kGroup20},
    {21, "TPelMetaData TPelSQLMonitor", AnyCase, "", "", false, kGroup21},
    {22, "TPelLoader", Exact, "", "Oracle", false, kGroup22},
    {23, "TSvConnection", Exact, "", "InterBase", true, kGroup23},
    {24, "TSvQuery TSvTable TSvStoredProc", Exact, "", "InterBase", false, kGroup24},
    {25, "TSvSQL", Exact, "", "", false, kGroup25},
    {26, "TSvScript", Exact, "", "InterBase", false, kGroup26},
    {27, "TSvConnectDialog", Exact, "", "InterBase", false, kGroup27},
    {28, "TSvTransaction", Exact, "", "", false, kGroup28},
    {29, "TSvAlerter", Exact, "Events.Strings", "", false, kGroup29},
    {30, "TRvConnection", Exact, "", "MySQL", true, kGroup30},
    {31, "TRvQuery TRvTable TRvStoredProc", Exact, "", "MySQL", false, kGroup31},
    {32, "TRvScript", Exact, "", "", false, kGroup32},
    {33, "TRvConnectDialog", Exact, "", "", false, kGroup33},
    {34, "TRvLoader", Exact, "", "MySQL", false, kGroup34},
    {35, "TRvDump", Exact, "", "MySQL", false, kGroup35},
    {36, "TTolConnection", Exact, "", "PostgreSQL", true, kGroup36},
    {37, "TTolQuery TTolTable TTolStoredProc", Exact, "", "PostgreSQL", false, kGroup37},
    {38, "TTolSQL", Exact, "", "PostgreSQL", false, kGroup38},
    {39, "TTolConnectDialog", Exact, "", "", false, kGroup39},
    {40, "TTolLoader", Exact, "", "PostgreSQL", false, kGroup40},
    {41, "TADConnection", Exact, "Params.Strings", "", false, kGroup41},
    {42, "TADQuery TADTable TADStoredProc TADCommand", Exact, "", "", false, kGroup42},
    {43, "TADScript", Exact, "", "", false, kGroup43},
    {44, "TADMetaInfoQuery", Exact, "MetaInfoKind", "", false, kGroup44},
    {45, "TADDataMove", Exact, "", "", false, kGroup45},
    {46, "TADEventAlerter", Exact, "", "", false, kGroup46},
    {53, "TADConnection", Exact, "Transaction", "", false, kGroup53},
    {54, "TADTransaction", Exact, "Connection", "", false, kGroup54},
};

// One choice in the source becomes two switches: ntbcd sets the first, ntfmtbcd the second and
// ntfloat neither, so they are never both True. The keys are in lower case, and a value spelled
// ntFloat has to be compared with that in mind.
constexpr TNumericType kNumericTypes[] = {
    {"ntfloat", "False", "False"},
    {"ntbcd", "True", "False"},
    {"ntfmtbcd", "False", "True"},
};

// Maps the driver name of an AnyDAC connection to the provider its options are written under. The
// names on the right must be spelled as in kRuleGroups, so that an option gets the same prefix
// whichever source it comes from: MSSQL leads to SQL Server, as for TQsConnection.
constexpr TValuePair kAnyDacProviders[] = {
    {"ADS", "Advantage"},
    {"DB2", "DB2"},
    {"IB", "InterBase"},
    {"MSAcc", "Access"},
    {"MSSQL", "SQL Server"},
    {"MySQL", "MySQL"},
    {"Ora", "Oracle"},
    {"PG", "PostgreSQL"},
    {"SQLite", "SQLite"},
};

using P = TParamEmit;
// The second column tells how a parameter is written: as a quoted string, as a bare value such as
// a port number, or as a provider option. OptionWhen rows apply only to the value they name, so
// ENCRYPT=yes gives Encrypt=True and ENCRYPT=aes-192 gives EncryptionAlgorithm=leAES192. A lookup
// must therefore go on past the first row with the right name. SSLCert has to stay the same as the
// target of the client certificate row in group 30.
constexpr TConnectionParam kAnyDacParams[] = {
    {"DATABASE", P::DatabaseOrServer, "Database"},
    {"SERVER", P::Quoted, "Server"},
    {"PORT", P::Bare, "Port"},
    {"USER_NAME", P::Quoted, "Username"},
    {"PASSWORD", P::Quoted, "Password"},
    {"POOLED", P::Bare, "Pooling"},
    {"POOL_EXPIRETIMEOUT", P::Bare, "PoolingOptions.ConnectionLifetime"},
    {"POOL_MAXIMUMITEMS", P::Bare, "PoolingOptions.MaxPoolSize"},
    {"APPLICATIONNAME", P::Option, "ApplicationName"},
    {"METACURSCHEMA", P::Option, "Schema"},
    {"CHARACTERSET", P::Option, "Charset"},
    {"LOGINTIMEOUT", P::Bare, "ConnectionTimeout"},
    {"ENCRYPT", P::OptionWhen, "Encrypt", "yes", "True"},
    {"OSAUTHENT", P::OptionWhen, "Authentication", "yes", "auWindows"},
    {"USESSL", P::SslGate, "Protocol", "", "mpSSL"},
    {"SSL_KEY", P::SslOption, "SSLKey"},
    {"SSL_CIPHER", P::SslOption, "SSLChipherList"},
    {"SSL_CERT", P::SslOption, "SSLCert"},
    {"SSL_CA", P::SslOption, "SSLCACert"},
    {"FOREIGNKEYS", P::OptionWhen, "ForeignKeys", "off", "False"},
    // The second reading of ENCRYPT: at most one of its three values matches.
    {"ENCRYPT", P::OptionWhen, "EncryptionAlgorithm", "aes-128", "leAES128"},
    {"ENCRYPT", P::OptionWhen, "EncryptionAlgorithm", "aes-192", "leAES192"},
    {"ENCRYPT", P::OptionWhen, "EncryptionAlgorithm", "aes-256", "leAES256"},
    {"VENDORHOME", P::Option, "HomeName"},
    {"THREADED", P::Option, "ThreadSafety"},
    {"VENDORLIB", P::Option, "ClientLibrary"},
};

// With these rows a line LC_CTYPE=UTF8 becomes the entry InterBase.Charset=UTF8, while USER_NAME
// becomes the quoted property Username. Role and Charset are also the names group 23 produces, so
// both kinds of source end with the same options.
constexpr TConnectionParam kIbxParams[] = {
    {"USER_NAME", P::Quoted, "Username"},
    {"PASSWORD", P::Quoted, "Password"},
    {"LC_CTYPE", P::Option, "Charset"},
    {"SQL_ROLE_NAME", P::Option, "Role"},
};

// Only the keywords that name an isolation level are listed. Other transaction parameters, such as
// nowait or rec_version, have no row and so yield no level.
constexpr TValuePair kIbxIsolationLevels[] = {
    {"concurrency", "ilSnapshot"},
    {"read_committed", "ilReadCommitted"},
    {"consistency", "ilIsolated"},
};
// clang-format on

}  // namespace

// The spans here and below refer to constant arrays that live as long as the program, so a parser
// may keep pointers to groups, as it does in FGroupsOfType. The order of the span is the order of
// testing.
std::span<const TRuleGroup> RuleGroups() { return kRuleGroups; }
std::span<const TNumericType> NumericTypes() { return kNumericTypes; }
std::span<const TValuePair> AnyDacProviders() { return kAnyDacProviders; }
std::span<const TConnectionParam> AnyDacParameters() { return kAnyDacParams; }
std::span<const TConnectionParam> IbxParameters() { return kIbxParams; }
std::span<const TValuePair> IbxIsolationLevels() { return kIbxIsolationLevels; }

}  // namespace vex::rules

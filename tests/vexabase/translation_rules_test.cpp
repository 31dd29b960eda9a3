// The rule chain of the Vexabase form parser, driven through the real parser: each case is a
// source object with a few properties, and the expected text is the body of the rebuilt
// object (its property lines, unindented by one level).
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "forms/class_registry.h"
#include "support/errors.h"
#include "support/string_utils.h"
#include "vexabase/target_classes.h"
#include "vexabase/vex_form_parser.h"

namespace vex {
namespace {

// A new class that publishes nothing: the base hook drops every property that no rule emits
// (except Left and Top), so the output shows exactly what the rules made.
constexpr std::string_view kRulesOnly = "TRulesOnly";
// A class nobody registered: the base hook keeps every property it is handed, unchanged.
constexpr std::string_view kKeepAll = "TKeepAll";

class TranslationRules : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    ClassRegistry().RegisterClass(kRulesOnly, {});
    RegisterTargetClasses();  // for the cases that show what the Vexabase classes keep
  }
  static void TearDownTestSuite() { ClassRegistry().UnregisterClass(kRulesOnly); }

 public:
  TranslationRules() {
    Parser.Setup.OnGetPropertyValue = [](std::string_view, std::string_view alias) {
      return alias == "SALES" ? std::string("SalesDb") : std::string();
    };
  }

  // `Props` holds property lines separated by "\n"; each is indented by two blanks in the
  // object text.  Returns the rebuilt object's property lines, unindented by two blanks.
  std::string Convert(std::string_view ClassName, std::string_view Props,
                      std::string_view NewClass = kRulesOnly, std::string_view Tail = "\r\n") {
    std::string text = "object X: " + std::string(ClassName) + "\r\n";
    for (const std::string& line : SplitLines(Props)) text += "  " + line + "\r\n";
    text += "end";
    text += Tail;
    Parser.NewClassName = NewClass;
    int pos = 1;
    if (!Parser.ParseString(text, "<object>", pos)) return "<not parsed>";
    std::vector<std::string> lines = SplitLines(Parser.MakeObject(0));
    EXPECT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "object X: " + std::string(NewClass));
    EXPECT_EQ(lines.back(), "end");
    std::vector<std::string> body;
    for (std::size_t i = 1; i + 1 < lines.size(); ++i) body.push_back(lines[i].substr(2));
    return JoinLines(body, "\n");
  }

  TVexFormParser Parser;
};

struct TCase {
  std::string_view Class;
  std::string_view Props;
  std::string_view Expected;
  std::string_view NewClass = kRulesOnly;
};

void RunCases(TranslationRules& t, std::initializer_list<TCase> cases) {
  for (const TCase& c : cases)
    EXPECT_EQ(t.Convert(c.Class, c.Props, c.NewClass), c.Expected) << c.Class << ": " << c.Props;
}

#define EXPECT_CASES(...) RunCases(*this, {__VA_ARGS__})

TEST_F(TranslationRules, BdeIbxAndAdo) {
  EXPECT_CASES(
      // DatabaseName: the IBX database keeps its path, every other class goes to the base.
      {"TIBDatabase", "DatabaseName = 'srv:C:\\data\\db.fdb'",
       "ProviderName = 'InterBase'\nDatabase = 'srv:C:\\data\\db.fdb'"},
      {"TQuery", "DatabaseName = 'SALES'", "Connection = SalesDb"}, {"TQuery", "DatabaseName = 'OTHER'", ""},
      // The IBX parameter list gives the user name and password, then the character set and
      // the role as InterBase options, whatever the order of its lines.
      {"TIBDatabase",
       "Params.Strings = (\n  'password=ma''ster'\n  'sql_role_name=CLERK'\n  'lc_ctype=WIN1251'\n"
       "  'user_name=SYSDBA')\nSQLDialect = 3",
       "ProviderName = 'InterBase'\nUsername = 'SYSDBA'\nPassword = 'ma''ster'\nSpecificOptions.Strings = (\n"
       "  'InterBase.Charset=WIN1251'\n  'InterBase.Role=CLERK'\n  'InterBase.SQLDialect=3'\n  )"},
      {"TIBDatabase", "Params.Strings = (\n  'lc_ctype=UTF8')",
       "ProviderName = 'InterBase'\nSpecificOptions.Strings = (\n  'InterBase.Charset=UTF8'\n  )"},
      {"TIBDatabase", "Connected = True", "ProviderName = 'InterBase'\nConnected = True", kKeepAll},
      {"TIBTransaction", "DefaultAction = TARollback", "DefaultCloseAction = TARollback"},
      // The five statements of an IBX dataset keep their list text exactly.
      {"TIBDataSet", "SelectSQL.Strings = (\n  'select *'\n  '  from T')",
       "SQL.Strings = (\n      'select *'\n      '  from T')"},
      {"TIBDataSet", "RefreshSQL.Strings = ('r')", "SQLRefresh.Strings = ('r')"},
      {"TIBDataSet", "InsertSQL.Strings = ('i')", "SQLInsert.Strings = ('i')"},
      {"TIBDataSet", "ModifySQL.Strings = ('m')", "SQLUpdate.Strings = ('m')"},
      {"TIBDataSet", "DeleteSQL.Strings = ('d')", "SQLDelete.Strings = ('d')"},
      {"TQuery", "IndexFieldNames = 'ID'", "IndexFieldNames = 'ID'", kKeepAll},
      // Class names are compared exactly.
      {"TIBDataset", "SelectSQL.Strings = ('s')", "SelectSQL.Strings = ('s')", kKeepAll},
      {"TADOConnection", "DefaultDatabase = 'Sales'", "Database = 'Sales'"},
      {"TADOCommand", "CommandText = 'select * from T'", "SQL.Strings = ('select * from T')"},
      // A joined string's value text starts with the blank after "=".
      {"TADODataSet", "CommandText = 'select * ' +\n  'from T'", "SQL.Strings = ( 'select * ' +\n      'from T')"},
      {"TADOQuery", "CommandText = 'x'", "CommandText = 'x'", kKeepAll},
      {"TADOStoredProc", "ProcedureName = 'GetOrders;1'", "StoredProcName = 'GetOrders;1'"});
}

// Every dataset names its connection, transaction and master source after conversion.
TEST_F(TranslationRules, DatasetsKeepTheirConnectionTransactionAndMasterSource) {
  for (std::string_view cls : {"TIBQuery", "TIBDataSet", "TIBTable", "TIBStoredProc", "TIBSQL"})
    EXPECT_EQ(Convert(cls, "Database = DB\nTransaction = TR", "TVexQuery"), "Connection = DB\nTransaction = TR") << cls;
  for (std::string_view cls : {"TIBQuery", "TIBDataSet", "TADOQuery", "TADODataSet", "TADOStoredProc", "TwwQuery"})
    EXPECT_EQ(Convert(cls, "DataSource = dsMaster", "TVexQuery"), "MasterSource = dsMaster") << cls;
  for (std::string_view cls : {"TADQuery", "TADTable", "TADStoredProc", "TFDQuery"})
    EXPECT_EQ(Convert(cls, "Connection = DB\nTransaction = TR\nUpdateTransaction = UTR", "TVexQuery"),
              "Connection = DB\nTransaction = TR\nUpdateTransaction = UTR")
        << cls;
  EXPECT_CASES({"TIBTransaction", "DefaultDatabase = DB\nActive = True", "DefaultConnection = DB", "TVexTransaction"},
               // AnyDAC and FireDAC link a connection and its transaction both ways.
               {"TADTransaction", "Connection = DB", "DefaultConnection = DB", "TVexTransaction"},
               {"TFDTransaction", "Connection = DB", "DefaultConnection = DB", "TVexTransaction"},
               {"TADConnection", "Transaction = TR\nLoginPrompt = False",
                "DefaultTransaction = TR\nLoginPrompt = False", "TVexConnection"},
               {"TFDConnection", "Transaction = TR", "DefaultTransaction = TR", "TVexConnection"},
               // The isolation of an IBX transaction, by its parameters; unknown sets give none.
               {"TIBTransaction", "Params.Strings = (\n  'read_committed'\n  'rec_version'\n  'nowait')",
                "IsolationLevel = ilReadCommitted"},
               {"TIBTransaction", "Params.Strings = (\n  'concurrency'\n  'nowait')", "IsolationLevel = ilSnapshot"},
               {"TIBTransaction", "Params.Strings = (\n  'isc_tpb_read'\n  'isc_tpb_consistency')",
                "IsolationLevel = ilIsolated\nReadOnly = True"},
               {"TIBTransaction", "Params.Strings = (\n  'wait')", ""});
}

// Index field names are detail fields only beside a master source (which may follow them);
// otherwise they stay the sort order where the new class has one.
TEST_F(TranslationRules, IndexFieldNamesAreDetailFieldsOnlyWithAMasterSource) {
  EXPECT_CASES({"TTable", "IndexFieldNames = 'ID'\nMasterFields = 'ID'\nMasterSource = dsMaster",
                "DetailFields = 'ID'\nMasterFields = 'ID'\nMasterSource = dsMaster", "TVexTable"},
               {"TIBQuery", "DataSource = dsMaster\nIndexFieldNames = 'ID'",
                "MasterSource = dsMaster\nDetailFields = 'ID'", "TVexQuery"},
               {"TADOTable", "IndexFieldNames = 'ID'\nMasterSource = dsMaster",
                "DetailFields = 'ID'\nMasterSource = dsMaster", "TVexTable"});
  for (std::string_view cls : {"TTable", "TIBTable", "TwwTable", "TADOTable"})
    EXPECT_EQ(Convert(cls, "IndexFieldNames = 'NAME;ID'\nTableName = 'T'", "TVexTable"),
              "IndexFieldNames = 'NAME;ID'\nTableName = 'T'")
        << cls;
  // TVexQuery has no sort order of its own.
  EXPECT_EQ(Convert("TIBDataSet", "IndexFieldNames = 'ID'", "TVexQuery"), "");
}

TEST_F(TranslationRules, AdoConnectionStringGivesTheConnectionsSettings) {
  EXPECT_CASES({"TADOConnection",
                "ConnectionString = \n  'Provider=SQLOLEDB.1;Password=sa;Persist Security Info=True;User ' +\n"
                "  'ID=sa;Initial Catalog=Sales;Data Source=DELL\\SQL;Use Procedure for Prepare=1'\n"
                "LoginPrompt = False\nProvider = 'SQLOLEDB.1'",
                "ProviderName = 'SQL Server'\nServer = 'DELL\\SQL'\nDatabase = 'Sales'\nUsername = 'sa'\n"
                "Password = 'sa'\nSpecificOptions.Strings = (\n  'SQL Server.PersistSecurityInfo=True'\n"
                "  'SQL Server.Use Procedure for Prepare=1'\n  )\nLoginPrompt = False",
                "TVexConnection"},
               // The connection's own default database and timeout count over the string's.
               {"TADOConnection",
                "ConnectionString = 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\o''k.mdb;Connect Timeout=5'\n"
                "ConnectionTimeout = 20\nDefaultDatabase = 'Other'",
                "ProviderName = 'Access'\nConnectionTimeout = 20\nDatabase = 'Other'", "TVexConnection"},
               // The string is read as characters (pieces joined, codes decoded) and written back as
               // form strings; quoted values lose their quotes.
               {"TADOConnection",
                "ConnectionString = 'Provider=SQLOLEDB.1;Password=caf'#233';User ID=O''Neil;Data Source=srv;' +\n"
                "  'Application Name=\"a;b\"'",
                "ProviderName = 'SQL Server'\nServer = 'srv'\nUsername = 'O''Neil'\nPassword = 'caf'#233\n"
                "SpecificOptions.Strings = (\n  'SQL Server.ApplicationName=a;b'\n  )",
                "TVexConnection"},
               {"TADOConnection", "Provider = 'MSDAORA.1'", "ProviderName = 'Oracle'", "TVexConnection"},
               {"TADOConnection", "Provider = 'ADOProvider.udl'", "", "TVexConnection"},
               // Without a known provider, or not parsing, the string is kept whole.
               {"TADOConnection", "ConnectionString = 'FILE NAME=ADOProvider.udl'",
                "ConnectString = 'FILE NAME=ADOProvider.udl'", "TVexConnection"},
               {"TADOConnection", "ConnectionString = 'Provider=MSDASQL;DSN=\"open'",
                "ConnectString = 'Provider=MSDASQL;DSN=\"open'", "TVexConnection"});
}

// A dataset that connected through a string of its own gets a connection object made of
// that string beside it; one that names a connection component keeps that one only.
TEST_F(TranslationRules, AdoDatasetWithItsOwnConnectionStringGetsAConnectionBesideIt) {
  const auto rebuilt = [&](std::string_view props) {
    std::string text = "object Q: TADOQuery\r\n" + std::string(props) + "end\r\n";
    Parser.NewClassName = "TVexQuery";
    int pos = 1;
    if (!Parser.ParseString(text, "<object>", pos)) return std::string("<not parsed>");
    return Parser.MakeObject(1);
  };
  EXPECT_EQ(rebuilt("  ConnectionString = 'Provider=MSDASQL.1;DSN=Books'\r\n  Left = 8\r\n"),
            "  object Q: TVexQuery\r\n    Connection = QConnection\r\n    Left = 8\r\n  end\r\n"
            "  object QConnection: TVexConnection\r\n    ProviderName = 'ODBC'\r\n    Server = 'Books'\r\n"
            "    LoginPrompt = False\r\n  end\r\n");
  EXPECT_EQ(rebuilt("  Connection = Main\r\n  ConnectionString = 'Provider=MSDASQL.1;DSN=Books'\r\n"),
            "  object Q: TVexQuery\r\n    Connection = Main\r\n  end\r\n");
}

// What the report is told of each property, once the rules that only the whole object decides
// have settled it: the properties that end up written, under the names written.
TEST_F(TranslationRules, RecordedOutcomesTellWhatTheSettledObjectWrites) {
  struct TOutcomeCase {
    std::string_view Class, Props, NewClass, Expected;
  };
  const auto outcomes = [&](const TOutcomeCase& c) {
    Parser.RecordOutcomes = true;
    Convert(c.Class, c.Props, c.NewClass);
    Parser.RecordOutcomes = false;
    std::string text;
    for (const TPropertyOutcome& o : Parser.PropertyOutcomes()) {
      if (!text.empty()) text += "; ";
      if (o.Kept) {
        text += "kept";
        continue;
      }
      text += o.Name + " ->";
      for (const TPropEntry& e : o.Emitted) text += " " + e.Name + " = " + JoinLines(e.Lines, " ");
      if (o.Emitted.empty() && o.Inserted.empty()) text += " dropped";
    }
    return text;
  };
  const std::string jet =
      "ConnectionString = 'Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\a.mdb;Connect Timeout=5'";
  const std::string kept = "ConnectionTimeout = 20\n" + jet,
                    after = jet + "\nConnectionTimeout = 20\nDefaultDatabase = 'Other'",
                    named = "Connection = Main\n" + jet;
  for (const TOutcomeCase& c : {
           // A sort order: the property stays as it was read.
           TOutcomeCase{"TTable", "IndexFieldNames = 'CODE'\nLeft = 8", "TVexTable", "kept; kept"},
           // The detail side of a master-detail link.
           TOutcomeCase{"TTable", "IndexFieldNames = 'CODE'\nMasterSource = dsMaster", "TVexTable",
                        "IndexFieldNames -> DetailFields = 'CODE'; kept"},
           // A class without a sort order drops it.
           TOutcomeCase{"TTable", "IndexFieldNames = 'CODE'", "TVexStoredProc", "IndexFieldNames -> dropped"},
           // A connection setting given twice, by the string and by a property: the last counts.
           TOutcomeCase{"TADOConnection", kept, "TVexConnection",
                        "ConnectionTimeout -> dropped; ConnectionString -> ProviderName = 'Access' Database = "
                        "'C:\\db\\a.mdb' ConnectionTimeout = 5"},
           TOutcomeCase{"TADOConnection", after, "TVexConnection",
                        "ConnectionString -> ProviderName = 'Access'; kept; DefaultDatabase -> Database = 'Other'"},
           // A dataset that names a connection component does not use its own string.
           TOutcomeCase{"TADOQuery", named, "TVexQuery", "kept; ConnectionString -> dropped"},
       })
    EXPECT_EQ(outcomes(c), c.Expected) << c.Class << ": " << c.Props;
}

TEST_F(TranslationRules, AdoParametersBecomeTheDatasetsParamData) {
  const std::string_view parameters =
      "Parameters = <\n  item\n    Name = '@RETURN_VALUE'\n    DataType = ftInteger\n"
      "    Direction = pdReturnValue\n    Precision = 10\n    Value = 0\n  end\n"
      "  item\n    Name = '@Text'\n    Attributes = [paNullable]\n    DataType = ftString\n"
      "    Size = 50\n    Value = Null\n  end>";
  const std::string paramData =
      "ParamData = <\n      item\n        DataType = ftInteger\n        Name = '@RETURN_VALUE'\n"
      "        ParamType = ptResult\n        Precision = 10\n        Value = 0\n      end\n"
      "      item\n        DataType = ftString\n        Name = '@Text'\n        ParamType = ptInput\n"
      "        Size = 50\n      end>";
  for (std::string_view cls : {"TADOQuery", "TADODataSet", "TADOStoredProc", "TADOCommand"})
    EXPECT_EQ(Convert(cls, parameters, "TVexStoredProc"), paramData) << cls;
  EXPECT_EQ(Convert("TADOQuery", "Parameters = <>", "TVexQuery"), "");
}

TEST_F(TranslationRules, SqlServerFamily) {
  EXPECT_CASES(
      {"TQsConnection", "Options.Provider = prNativeClient",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.Provider=prNativeClient'\n  )"},
      {"TQsConnection", "Options.ApplicationName = 'O''Neil''s Billing'",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.ApplicationName=O''Neil''s Billing'\n  )"},
      {"TQsConnection", "Authentication = auServer",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.Authentication=auServer'\n  )"},
      {"TQsConnection", "Options.DefaultLockTimeout = 30",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.LockTimeout=30'\n  )"},
      {"TQsCompactConnection", "Options.DefaultLockTimeout = 30\nInitMode = imReadOnly",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.CompactDefaultLockTimeout=30'\n  'SQL Server.CompactInitMode=imReadOnly'\n  )"},
      {"TQsCompactConnection", "Options.Encrypt = True",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.Encrypt=True'\n  )"},
      // Rows of the other connection class do not apply.
      {"TQsCompactConnection", "Authentication = auServer",
       "ProviderName = 'SQL Server'\nAuthentication = auServer", kKeepAll},
      // The prefix test is exact: a lower-case path keeps its whole name.
      {"TQsConnection", "options.Encrypt = True",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n"
       "  'SQL Server.options.Encrypt=True'\n  )"},
      {"TQsQuery", "Options.AutoRefresh = True\nCursorType = ctStatic", ""},
      {"TQsQuery", "Options.DMLRefresh = True", "DMLRefresh = True"},
      {"TQsTable", "FetchAll = True",
       "SpecificOptions.Strings = (\n  'SQL Server.FetchAll=True'\n  )"},
      {"TQsStoredProc", "CommandTimeout = 15",
       "SpecificOptions.Strings = (\n  'SQL Server.CommandTimeout=15'\n  )"},
      {"TQsSQL", "CommandTimeout = 10\nNonBlocking = True\nPermitPrepare = False",
       "SpecificOptions.Strings = (\n  'SQL Server.CommandTimeout=10'\n  )"},
      {"TQsSQL", "commandtimeout = 10", "commandtimeout = 10", kKeepAll},
      {"TQsScript", "UseOptimization = True", ""},
      {"TQsMetaData", "TableName = 'T'\nObjectType = otTables\nDatabaseName = 'SALES'",
       "Connection = SalesDb"},
      {"TQsLoader", "KeepNulls = True\nOptions.RowsPerBatch = 100",
       "SpecificOptions.Strings = (\n  'SQL Server.KeepNulls=True'\n"
       "  'SQL Server.RowsPerBatch=100'\n  )"},
      {"TQsDump", "Options.IdentityInsert = True",
       "SpecificOptions.Strings = (\n  'SQL Server.IdentityInsert=True'\n  )"});
}

TEST_F(TranslationRules, NumericTypeRows) {
  for (std::string_view cls : {"TQsCompactConnection", "TRvConnection"}) {
    const std::string provider =
        cls == "TRvConnection" ? "ProviderName = 'MySQL'\n" : "ProviderName = 'SQL Server'\n";
    EXPECT_EQ(Convert(cls, "Options.NumericType = ntFmtBCD"),
              provider + "Options.EnableBCD = False\nOptions.EnableFMTBCD = True");
    EXPECT_EQ(Convert(cls, "Options.NumericType = ntBCD"),
              provider + "Options.EnableBCD = True\nOptions.EnableFMTBCD = False");
    EXPECT_EQ(Convert(cls, "Options.NumericType = ntfloat"),
              provider + "Options.EnableBCD = False\nOptions.EnableFMTBCD = False");
    EXPECT_EQ(Convert(cls, "Options.NumericType = ntCurrency", kKeepAll), provider.substr(0, provider.size() - 1));
  }
  // The SQL Server connection's numeric type is not translated.
  EXPECT_EQ(Convert("TQsConnection", "Options.NumericType = ntBCD", kKeepAll),
            "ProviderName = 'SQL Server'\nOptions.NumericType = ntBCD");
}

TEST_F(TranslationRules, OracleFamily) {
  EXPECT_CASES(
      {"TPelSession", "ConnectPrompt = False\nNeverConnect = True",
       "ProviderName = 'Oracle'\nLoginPrompt = False\nKeepDesignConnected = True"},
      {"TPelSession", "Options.Charset = 'AL32UTF8'\nHomeName = 'OraHome'\nAutoCommit = True",
       "ProviderName = 'Oracle'\nSpecificOptions.Strings = (\n  'Oracle.Charset=AL32UTF8'\n"
       "  'Oracle.HomeName=OraHome'\n  )"},
      // Only the exact class name is the session; the dataset group ignores letter case.
      {"TPELSESSION", "ConnectPrompt = False", "ConnectPrompt = False", kKeepAll},
      {"TPELSMARTQUERY", "Session = PelSession1", "Connection = PelSession1"},
      {"TPelQuery", "FetchAll = True\nNonBlocking = True\nOptions.PrefetchRows = 10",
       "SpecificOptions.Strings = (\n  'Oracle.FetchAll=True'\n  )"},
      {"TPelTable", "Options.ScrollableCursor = True",
       "SpecificOptions.Strings = (\n  'Oracle.ScrollableCursor=True'\n  )"},
      {"TPelStoredProc", "Session = S", "Connection = S"},
      // Stripped where the result still reads as a value: a string that is no name stays one.
      {"TPelStoredProc", "Session = 'S1'", "Connection = S1"},
      {"TPelStoredProc", "Session = 'not a name'", "Connection = 'not a name'"},
      {"TPelSQL", "AutoCommit = False\nSession = S\nNonBlocking = True",
       "SpecificOptions.Strings = (\n  'Oracle.AutoCommit=False'\n  )\nConnection = S"},
      {"TPelTransaction", "DefaultSession = PelSession1\nSession = PelSession1\nTransactionName = 'T1'",
       "SpecificOptions.Strings = (\n  'Oracle.DefaultConnection=PelSession1'\n  )\n"
       "Connection = PelSession1"},
      {"TPelMetaData", "Session = S", "Connection = S"}, {"tpelsqlmonitor", "Session = S", "Connection = S"},
      {"TPelLoader", "Session = S\nLoadMode = lmDirect",
       "Connection = S\nSpecificOptions.Strings = (\n  'Oracle.DirectPath=True'\n  )"},
      {"TPelLoader", "LoadMode = lmConventional", "SpecificOptions.Strings = (\n  'Oracle.DirectPath=False'\n  )"});
}

TEST_F(TranslationRules, ConnectDialogReadAliasesIsInvertedAndMustBeABoolean) {
  EXPECT_CASES({"TPelConnectDialog", "ReadAliases = False", "UseServerHistory = True"},
               {"TPelConnectDialog", "readaliases = TRUE", "UseServerHistory = False"},
               {"TPelConnectDialog", "ReadAliases = 0", "UseServerHistory = True"});
  EXPECT_THROW(Convert("TPelConnectDialog", "ReadAliases = Maybe"), EFormDataError);
}

TEST_F(TranslationRules, InterBaseFamily) {
  EXPECT_CASES(
      {"TSvConnection", "SQLDialect = 3\nAutoCommit = True\nParams = 1",
       "ProviderName = 'InterBase'\nSpecificOptions.Strings = (\n  'InterBase.SQLDialect=3'\n  )"},
      // Whole paths: the parameter list is not "Params" and reaches the base.
      {"TSvConnection", "Params.Strings = (\n  'x=1')",
       "ProviderName = 'InterBase'\nParams.Strings = (\n      'x=1')", kKeepAll},
      {"TSvQuery", "GeneratorMode = gmInsert\nAutoCommit = False",
       "SpecificOptions.Strings = (\n  'InterBase.GeneratorMode=gmInsert'\n  )"},
      {"TSvSQL", "AutoCommit = False", ""},
      {"TSvScript", "AutoDDL = True",
       "SpecificOptions.Strings = (\n  'InterBase.AutoDDL=True'\n  )"},
      // Add and continue: the option, then the property itself for the base.
      {"TSvConnectDialog", "ProtocolLabel = 'Proto'",
       "SpecificOptions.Strings = (\n  'InterBase.ProtocolLabel=Proto'\n  )\n"
       "ProtocolLabel = 'Proto'",
       kKeepAll},
      {"TSvTransaction", "Active = True\nParams.Strings = ('x')\nparams = 1",
       "Params.Strings = ('x')", kKeepAll},
      {"TSvAlerter", "Events.Strings = (\n  'ORDER_ADDED'\n  'ORDER_DELETED')",
       "Events = 'ORDER_ADDED;ORDER_DELETED'"},
      {"TSvAlerter", "Events.Strings = ()", "Events = ''"},
      {"TSvAlerter", "Events.Strings = (\n  'O''HARE'\n  'B')", "Events = 'O''HARE;B'"});
}

TEST_F(TranslationRules, MySqlAndPostgreSqlFamilies) {
  EXPECT_CASES(
      {"TRvConnection",
       "Options.Charset = 'utf8'\nSSLOptions.CACert = 'ca.pem'\nSSLOptions.SSLCert = 'c.pem'\n"
       "SSLOptions.Key = 'k.pem'\nIOHandler = H",
       "ProviderName = 'MySQL'\nSpecificOptions.Strings = (\n  'MySQL.Charset=utf8'\n"
       "  'MySQL.SSLCACert=ca.pem'\n  'MySQL.SSLCert=c.pem'\n  'MySQL.SSLKey=k.pem'\n  )"},
      {"TRvQuery", "FetchAll = True\nLimit = 10",
       "SpecificOptions.Strings = (\n  'MySQL.FetchAll=True'\n  )"},
      {"TRvScript", "UseOptimization = True", ""},
      {"TRvConnectDialog", "ShowPort = False\nShowDatabase = True", ""},
      {"TRvLoader", "RowsPerQuery = 50",
       "SpecificOptions.Strings = (\n  'MySQL.RowsPerQuery=50'\n  )"},
      {"TRvDump", "Options.HexBlob = True",
       "SpecificOptions.Strings = (\n  'MySQL.HexBlob=True'\n  )"},
      {"TTolConnection", "SSLOptions.Mode = smRequire\nEnablePgTimeStamps = True\nSchema = 'app'",
       "ProviderName = 'PostgreSQL'\nSpecificOptions.Strings = (\n  'PostgreSQL.SSLMode=smRequire'\n"
       "  'PostgreSQL.Schema=app'\n  )"},
      {"TTolQuery", "Options.UnknownAsString = True\nAutoCommit = True",
       "SpecificOptions.Strings = (\n  'PostgreSQL.UnknownAsString=True'\n  )"},
      {"TTolSQL", "UseParamTypes = True",
       "SpecificOptions.Strings = (\n  'PostgreSQL.UseParamTypes=True'\n  )"},
      {"TTolConnectDialog", "ShowDatabase = False", ""},
      {"TTolLoader", "BufferSize = 4096",
       "SpecificOptions.Strings = (\n  'PostgreSQL.BufferSize=4096'\n  )"},
      // SQLite has no rows: no provider, every property to the base.
      {"TUlvConnection", "Database = 'x.db'", "Database = 'x.db'", kKeepAll});
}

TEST_F(TranslationRules, ProviderNameLeadsEveryFamilyConnectionOnce) {
  // The first property, although its group drops it, brings the provider in front.
  EXPECT_EQ(Convert("TPelSession", "AutoCommit = True\nServer = 'orcl'", kKeepAll),
            "ProviderName = 'Oracle'\nServer = 'orcl'");
  EXPECT_EQ(Convert("TSvConnection", "Left = 8\nTop = 16"),
            "ProviderName = 'InterBase'\nLeft = 8\nTop = 16");
  EXPECT_EQ(Convert("TTolConnection", ""), "");
  // Another connection on the same form gets its own.
  EXPECT_EQ(Convert("TQsConnection", "Server = 'a'", kKeepAll),
            "ProviderName = 'SQL Server'\nServer = 'a'");
  EXPECT_EQ(Convert("TQsConnection", "Server = 'b'", kKeepAll),
            "ProviderName = 'SQL Server'\nServer = 'b'");
}

TEST_F(TranslationRules, OptionListStandsWhereItsFirstOptionCameAndKeepsTheirOrder) {
  const std::string expected =
      "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n  'SQL Server.Provider=prSQL'\n"
      "  'SQL Server.Encrypt=True'\n  )\nServer = 'srv'";
  EXPECT_EQ(Convert("TQsConnection",
                    "Options.Provider = prSQL\nServer = 'srv'\nOptions.Encrypt = True", kKeepAll),
            expected);
  // The last property is handed to the hook on every later attempt of the grammar, and all
  // of them once more when the object's end is the end of the text: the inserted line goes
  // with the attempt that added it.
  EXPECT_EQ(Convert("TQsConnection", "Options.Provider = prSQL\nServer = 'srv'\nOptions.Encrypt = True",
                    kKeepAll, ""),
            expected);
}

TEST_F(TranslationRules, AnyDacParameterList) {
  EXPECT_CASES(
      {"TADConnection",
       "Params.Strings = (\n  'DriverID=MSSQL'\n  'Server=srv'\n  'Database=Sales'\n"
       "  'User_Name=sa'\n  'OSAuthent=Yes')",
       "ProviderName = 'SQL Server'\nDatabase = 'Sales'\nServer = 'srv'\nUsername = 'sa'\n"
       "SpecificOptions.Strings = (\n  'SQL Server.Authentication=auWindows'\n  )"},
      {"TADConnection", "Params.Strings = (\n  'DriverID=Ora'\n  'Database=ORCL')",
       "ProviderName = 'Oracle'\nServer = 'ORCL'"},
      {"TADConnection", "Params.Strings = (\n  'DriverID=mssql')", "ProviderName = 'ODBC'"},
      {"TADConnection",
       "Params.Strings = (\n  'DriverID=MySQL'\n  'Port=3307'\n  'Password=a''b'\n  'Pooled=True'\n"
       "  'POOL_ExpireTimeout=9000'\n  'POOL_MaximumItems=50'\n  'LoginTimeout=15'\n"
       "  'ApplicationName=App'\n  'MetaCurSchema=dbo'\n  'CharacterSet=utf8'\n"
       "  'VendorHome=/opt'\n  'Threaded=True'\n  'VendorLib=libmysql.so'\n  'ForeignKeys=Off')",
       "ProviderName = 'MySQL'\nPort = 3307\nPassword = 'a''b'\nPooling = True\n"
       "PoolingOptions.ConnectionLifetime = 9000\nPoolingOptions.MaxPoolSize = 50\n"
       "SpecificOptions.Strings = (\n  'MySQL.ApplicationName=App'\n"
       "  'MySQL.Schema=dbo'\n  'MySQL.Charset=utf8'\n  'MySQL.ForeignKeys=False'\n"
       "  'MySQL.HomeName=/opt'\n  'MySQL.ThreadSafety=True'\n  'MySQL.ClientLibrary=libmysql.so'\n  )\n"
       "ConnectionTimeout = 15"},
      {"TADConnection", "Params.Strings = (\n  'DriverID=SQLite'\n  'Encrypt=aes-256')",
       "ProviderName = 'SQLite'\nSpecificOptions.Strings = (\n"
       "  'SQLite.EncryptionAlgorithm=leAES256'\n  )"},
      {"TADConnection", "Params.Strings = (\n  'DriverID=MSSQL'\n  'Encrypt=Yes')",
       "ProviderName = 'SQL Server'\nSpecificOptions.Strings = (\n  'SQL Server.Encrypt=True'\n  )"},
      // Any non-empty UseSSL opens the SSL rows; without it they give nothing.
      {"TADConnection",
       "Params.Strings = (\n  'DriverID=MySQL'\n  'UseSSL=False'\n  'SSL_Key=k'\n  'SSL_Cipher=c'\n"
       "  'SSL_Cert=crt'\n  'SSL_CA=ca')",
       "ProviderName = 'MySQL'\nSpecificOptions.Strings = (\n  'MySQL.Protocol=mpSSL'\n"
       "  'MySQL.SSLKey=k'\n  'MySQL.SSLChipherList=c'\n  'MySQL.SSLCert=crt'\n"
       "  'MySQL.SSLCACert=ca'\n  )"},
      {"TADConnection", "Params.Strings = (\n  'DriverID=MySQL'\n  'SSL_Key=k')",
       "ProviderName = 'MySQL'"},
      // Without a driver the options carry an empty provider part.
      {"TADConnection", "Params.Strings = (\n  'CharacterSet=UTF8')",
       "SpecificOptions.Strings = (\n  '.Charset=UTF8'\n  )"},
      // The list itself goes on to the base.
      {"TADConnection", "Params.Strings = (\n  'DriverID=PG')",
       "ProviderName = 'PostgreSQL'\nParams.Strings = (\n      'DriverID=PG')", kKeepAll},
      {"TADConnection", "Params.Strings = ()", ""});
}

TEST_F(TranslationRules, AnyDacConnectionDefinitionFiles) {
  const std::string list = "Params.Strings = (\n  'ConnectionDef=Main'\n  'Database=ignored')";
  // Without files the definition yields nothing, and the form's own lines are gone too.
  EXPECT_EQ(Convert("TADConnection", list), "");
  Parser.Setup.ConnectionDefFileName = (test::FixturesDir() / "anydac" / "connection_defs.ini").string();
  EXPECT_EQ(Convert("TADConnection", list),
            "ProviderName = 'PostgreSQL'\nDatabase = 'sales'\nServer = 'db.example.com'\n"
            "Username = 'o''brien'\nPassword = 's3cret'");
  // The driver configuration's section adds its entries after the definition's.
  Parser.Setup.DriverConfFileName = (test::FixturesDir() / "anydac" / "driver_config.ini").string();
  EXPECT_EQ(Convert("TADConnection", list),
            "ProviderName = 'PostgreSQL'\nDatabase = 'sales'\nServer = 'db.example.com'\n"
            "Port = 5433\nUsername = 'o''brien'\nPassword = 's3cret'\n"
            "SpecificOptions.Strings = (\n  'PostgreSQL.Charset=UTF8'\n  )");
  EXPECT_EQ(Convert("TADConnection", "Params.Strings = (\n  'ConnectionDef=Nowhere')"), "");
}

TEST_F(TranslationRules, AnyDacDatasetsAndMacros) {
  EXPECT_CASES(
      // One parameter collection, also where the new class would keep the source property.
      {"TADQuery", "ParamData = <\n  item\n    Name = 'ID'\n    DataType = ftInteger\n  end>",
       "ParamData = <\n      item\n        Name = 'ID'\n        DataType = ftInteger\n      end>", kKeepAll},
      // Only the first data type line goes.
      {"TADQuery",
       "MacroData = <\n  item\n    Value = 'T1'\n    Name = 'TAB'\n    DataType = mdIdentifier\n"
       "  end\n  item\n    Value = 'X'\n    Name = 'COL'\n    DataType = mdIdentifier\n  end>",
       "MacroData = <\n      item\n        Value = 'T1'\n        Name = 'TAB'\n      end\n"
       "      item\n        Value = 'X'\n        Name = 'COL'\n        DataType = mdIdentifier\n"
       "      end>"},
      // The word in a macro's value is no data type line.
      {"TADQuery",
       "MacroData = <\n  item\n    Value = 'select DataType from T'\n    Name = 'Q'\n"
       "    DataType = mdRaw\n  end>",
       "MacroData = <\n      item\n        Value = 'select DataType from T'\n        Name = 'Q'\n      end>"},
      {"TADTable", "FetchOptions.Unidirectional = True", "Unidirectional = True"},
      {"TADCommand", "FetchOptions.Unidirectional = True", ""},
      {"TADCommand", "CommandText.Strings = (\n  'select 1')",
       "SQL.Strings = (\n      'select 1')\nCommandText.Strings = (\n      'select 1')", kKeepAll},
      {"TADStoredProc", "CommandText.Strings = ('x')", ""});
}

TEST_F(TranslationRules, AnyDacScriptMetaInfoDataMoveAndAlerter) {
  EXPECT_CASES(
      // The separator stays a quoted form string.
      {"TADScript", "ScriptOptions.CommandSeparator = ';'", "Delimiter = ';'"},
      {"TADScript", "ScriptOptions.CommandSeparator = ''''", "Delimiter = ''''"},
      {"TADScript", "ScriptOptions.CommandSeparator = 'GO'", "Delimiter = 'GO'"},
      // One line per item: the pieces of a joined item make one line.
      {"TADScript",
       "SQLScripts = <\n  item\n    Name = 'first'\n    SQL.Strings = (\n      'create table A (x int);'\n"
       "      'create table B (y int);')\n  end\n  item\n    SQL.Strings = (\n"
       "      'insert into A values (1);' +\n      'insert into B values (2);')\n  end>",
       "SQL.Strings = ('create table A (x int);'\n  'create table B (y int);'\n"
       "  'insert into A values (1);insert into B values (2);'\n  )"},
      {"TADScript", "SQLScripts = <>", "SQL.Strings = ()"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkTables", "MetaDataKind = 'Tables'"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkTableFields", "MetaDataKind = 'Columns'"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkIndexes", "MetaDataKind = 'Indexes'"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkIndexFields", "MetaDataKind = 'IndexColumns'"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkProcs", "MetaDataKind = 'Procedures'"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkProcArgs", "MetaDataKind = 'ProcedureParameters'"},
      {"TADMetaInfoQuery", "MetaInfoKind = mkGenerators", ""}, {"TADDataMove", "Mode = dmAppend", "Mode = bmAppend"},
      {"TADDataMove", "Mode = dmAppendUpdate", "Mode = bmAppendUpdate"},
      {"TADDataMove", "Mode = dmDelete", "Mode = bmDelete"}, {"TADDataMove", "Mode = dmUpdate", "Mode = bmUpdate"},
      {"TADDataMove", "Mode = dmAlwaysInsert", "", kKeepAll},
      {"TADDataMove", "Options = [poClearDest]\nMappings = <>", "AbortOnProblem = False\nOptions = [poClearDest]",
       kKeepAll},
      {"TADDataMove", "Options = [poAbortOnExc, poClearDest]", "Options = [poAbortOnExc, poClearDest]", kKeepAll},
      {"TADEventAlerter", "Options.AutoRegister = True", "AutoRegister = True"},
      {"TADEventAlerter", "Names.Strings = (\n  'EVT_ONE'\n  'EVT_TWO')",
       "Events = 'EVT_ONE;EVT_TWO'"});  // the object keeps its own name (Convert checks)
}

}  // namespace
}  // namespace vex

// ADO connection strings read with the OLE DB syntax, and what they give a Vexabase connection.
#include <gtest/gtest.h>

#include "vexabase/ole_db_connection.h"

namespace vex {
namespace {

std::string Pairs(std::string_view text) {
  const auto pairs = ParseOleDbConnectionString(text);
  if (!pairs) return "<no parse>";
  std::string out;
  for (const TConnectionPair& p : *pairs) out += "[" + p.Keyword + "|" + p.Value + "]";
  return out;
}

TEST(OleDbConnectionString, PairsQuotesAndBlanks) {
  const struct {
    std::string_view Text, Expected;
  } cases[] = {
      {"Provider=SQLOLEDB.1;Data Source=srv", "[Provider|SQLOLEDB.1][Data Source|srv]"},
      {"  User ID = sa ; ;Password=;", "[User ID|sa][Password|]"},
      {"", ""},
      // Quoted values keep blanks and semicolons; the enclosing quote is doubled inside.
      {"Password=\" a;b \";Name='it''s'", "[Password| a;b ][Name|it's]"},
      {"Extended Properties=\"DSN=x;UID=\"\"y\"\"\"", "[Extended Properties|DSN=x;UID=\"y\"]"},
      // '==' in a keyword is an equal sign of the keyword; the value may hold '=' freely.
      {"a==b=c=d", "[a=b|c=d]"},
      {"Data Source=it's", "[Data Source|it's]"},
      // Not a connection string.
      {"just text", "<no parse>"},
      {"A=1;B", "<no parse>"},
      {"=1", "<no parse>"},
      {"A=\"open", "<no parse>"},
      {"A=\"x\" y;B=1", "<no parse>"},
  };
  for (const auto& c : cases) EXPECT_EQ(Pairs(c.Text), c.Expected) << c.Text;
}

TEST(OleDbConnectionString, ProvidersByProgIdWithOrWithoutVersion) {
  EXPECT_EQ(VexProviderOfOleDb("SQLOLEDB.1").value_or("-"), "SQL Server");
  EXPECT_EQ(VexProviderOfOleDb("sqlncli11").value_or("-"), "SQL Server");
  EXPECT_EQ(VexProviderOfOleDb("MSOLEDBSQL").value_or("-"), "SQL Server");
  EXPECT_EQ(VexProviderOfOleDb("Microsoft.Jet.OLEDB.4.0").value_or("-"), "Access");
  EXPECT_EQ(VexProviderOfOleDb("Microsoft.ACE.OLEDB.12.0").value_or("-"), "Access");
  EXPECT_EQ(VexProviderOfOleDb("OraOLEDB.Oracle.1").value_or("-"), "Oracle");
  EXPECT_EQ(VexProviderOfOleDb("MSDAORA").value_or("-"), "Oracle");
  EXPECT_EQ(VexProviderOfOleDb("MSDASQL.1").value_or("-"), "ODBC");
  EXPECT_FALSE(VexProviderOfOleDb("SQLOLEDBX"));
  EXPECT_FALSE(VexProviderOfOleDb("ADOProvider.udl"));
}

TEST(OleDbConnectionString, SettingsByProvider) {
  const auto sql = TranslateOleDbConnectionString(
      "Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=Sales;"
      "Data Source=srv\\inst;Workstation ID=PC1;Tag with column collation when possible=False;"
      "Provider=MSDASQL;Data Source=other;Connect Timeout=15");
  ASSERT_TRUE(sql);
  // The first Provider counts; of other keywords the last value, where the first one stood.
  EXPECT_EQ(sql->ProviderName, "SQL Server");
  EXPECT_EQ(sql->Server, "other");
  EXPECT_EQ(sql->Database, "Sales");
  EXPECT_EQ(sql->ConnectionTimeout, "15");
  std::string options;
  for (const TConnectionPair& o : sql->Options) options += o.Keyword + "=" + o.Value + ";";
  EXPECT_EQ(options,
            "Authentication=auWindows;PersistSecurityInfo=False;WorkstationID=PC1;"
            "Tag with column collation when possible=False;");

  const auto access = TranslateOleDbConnectionString(
      "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\db\\x.mdb;User ID=Admin;Mode=Share Deny None");
  ASSERT_TRUE(access);
  EXPECT_EQ(access->Database, "C:\\db\\x.mdb");
  EXPECT_EQ(access->Server, "");
  EXPECT_EQ(access->Username, "Admin");
  ASSERT_EQ(access->Options.size(), 1u);
  EXPECT_EQ(access->Options[0].Keyword, "Mode");

  const auto oracle =
      TranslateOleDbConnectionString("Provider=OraOLEDB.Oracle;Data Source=ORCL;User ID=scott;Password=tiger");
  ASSERT_TRUE(oracle);
  EXPECT_EQ(oracle->Server, "ORCL");
  EXPECT_EQ(oracle->Password, "tiger");

  const auto odbc = TranslateOleDbConnectionString("Provider=MSDASQL.1;DSN=Books;Initial Catalog=lib");
  ASSERT_TRUE(odbc);
  EXPECT_EQ(odbc->ProviderName, "ODBC");
  EXPECT_EQ(odbc->Server, "Books");
  EXPECT_EQ(odbc->Database, "lib");

  // Kept whole by the caller: no provider, an unknown one, or no connection string at all.
  EXPECT_FALSE(TranslateOleDbConnectionString("FILE NAME=C:\\x.udl"));
  EXPECT_FALSE(TranslateOleDbConnectionString("Provider=ADsDSOObject;Data Source=x"));
  EXPECT_FALSE(TranslateOleDbConnectionString("Provider=SQLOLEDB;Data Source"));
}

}  // namespace
}  // namespace vex

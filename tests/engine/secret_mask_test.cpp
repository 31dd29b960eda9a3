#include "engine/secret_mask.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

struct TMaskCase {
  std::string_view Name, Value, Shown;
};

// Values as the report shows them: a password-like property whole, a password-like item of a
// list, connection string or option entry by its value only; every other byte stays, and an SQL
// statement is shown as it is.
TEST(MaskSecrets, HidesPasswordsAndNothingElse) {
  const TMaskCase cases[] = {
      {"Password", "'masterkey'", "***"},
      {"Params.PASSWORD", "'x'", "***"},
      {"LoginPrompt", "False", "False"},
      {"PasswordChar", "'*'", "'*'"},
      {"Params.Strings", "(\r\n  'user_name=SYSDBA'\r\n  'password=masterkey'\r\n  'lc_ctype=WIN1251')",
       "(\r\n  'user_name=SYSDBA'\r\n  'password=***'\r\n  'lc_ctype=WIN1251')"},
      {"Params.Strings", "( 'USER NAME=admin' 'PASSWORD=' 'SERVER NAME=h')",
       "( 'USER NAME=admin' 'PASSWORD=***' 'SERVER NAME=h')"},
      {"ConnectionString", "'Provider=SQLOLEDB.1;Password=s3cret;User ID=stock'",
       "'Provider=SQLOLEDB.1;Password=***;User ID=stock'"},
      {"ConnectionString", "'Driver={X};UID=u;PWD=a''b;Server=s'", "'Driver={X};UID=u;PWD=***;Server=s'"},
      {"ConnectionString", "'Data Source=a.mdb;Jet OLEDB:Database Password=\"p;q\";Mode=Share'",
       "'Data Source=a.mdb;Jet OLEDB:Database Password=***;Mode=Share'"},
      // A long string split across lines in the form text: the secret runs on past the split.
      {"ConnectionString", "'Provider=P;User Password=mas' +\r\n    'terkey;Persist Security Info=True'",
       "'Provider=P;User Password=***;Persist Security Info=True'"},
      {"ConnectionString", "'Provider=P;Passwd=end'", "'Provider=P;Passwd=***'"},
      {"SpecificOptions.Strings", "Server.Password=abc", "Server.Password=***"},
      {"Params.Strings", "( 'a=b=c' 'k==v' 'pwd=1' 'pwd=2')", "( 'a=b=c' 'k==v' 'pwd=***' 'pwd=***')"},
      {"DatabaseName", "'Stock'", "'Stock'"},
      // SQL text: a column and its parameter, not an item.
      {"ModifySQL.Strings", "( 'update H set' '  FTP_PASSWORD = :FTP_PASSWORD')",
       "( 'update H set' '  FTP_PASSWORD = :FTP_PASSWORD')"},
      {"SQLUpdate.Strings", "( 'set PWD=:PWD')", "( 'set PWD=:PWD')"},
      {"CommandText", "'update U set Password=:Password'", "'update U set Password=:Password'"},
      {"SQL", "'select * from U where pwd=:pwd'", "'select * from U where pwd=:pwd'"},
  };
  for (const TMaskCase& c : cases) EXPECT_EQ(MaskSecrets(c.Name, c.Value), c.Shown) << c.Name << " = " << c.Value;
}

TEST(MaskSecrets, KnowsPasswordNames) {
  for (std::string_view name :
       {"Password", "password", "PWD", "Passwd", "User Password", "Jet OLEDB:Database Password"})
    EXPECT_TRUE(IsSecretName(name)) << name;
  for (std::string_view name : {"User ID", "PasswordChar", "LoginPrompt", "Pass", ""})
    EXPECT_FALSE(IsSecretName(name)) << name;
}

}  // namespace
}  // namespace vex

// The value helpers of the translation rules: stripping, line cleaning, name lists, parameter
// lists, quoting, and reading booleans.
#include <gtest/gtest.h>

#include "support/errors.h"
#include "vexabase/vex_value_text.h"

namespace vex {
namespace {

TEST(StripValue, RemovesBlanksAndOneEnclosingQuoteOrParenthesisAtEachEnd) {
  struct {
    std::string_view In, Out;
  } const cases[] = {
      {"'SQL Server'", "SQL Server"},
      {"True", "True"},
      {"''", ""},
      {"", ""},
      {"'abc)", "abc"},
      {"   ", " "},  // the scan never passes the last character
      {" \t'x' \r\n", "x"},
      {"'it''s'", "it''s"},                 // doubled quotes stay doubled
      {"'a'#13#10'b'", "a'#13#10'b"},        // the ends are treated independently
      {"(\r\n  'a=1'\r\n  'b=2')", "'a=1'\r\n  'b=2'"},  // items keep their quotes
      {"(  )", ""},
      {"()", ""},
      {"(", ""},
      {"'", ""},
      {"<\r\n  item\r\n  end>", "<\r\n  item\r\n  end>"},
      {"('x' )", "'x'"},
      {"'(x)'", "(x)"},
  };
  for (const auto& c : cases) EXPECT_EQ(StripValue(c.In), c.Out) << '[' << c.In << ']';
}

TEST(StripValueLines, StripsEveryLineAndDropsTheEmptyOnes) {
  std::vector<std::string> lines = {"''", "  'User_Name=sa'", "''", "''", "'Password=x'"};
  EXPECT_TRUE(StripValueLines(lines));
  EXPECT_EQ(lines, (std::vector<std::string>{"User_Name=sa", "Password=x"}));
  std::vector<std::string> empty = {"''", " ", "()"};
  // A line of one blank strips to that blank and stays.
  EXPECT_TRUE(StripValueLines(empty));
  EXPECT_EQ(empty, (std::vector<std::string>{" "}));
  std::vector<std::string> none = {"''", "()"};
  EXPECT_FALSE(StripValueLines(none));
  EXPECT_TRUE(none.empty());
}

TEST(NameLists, MatchesAnyIgnoresCaseIsOneOfDoesNot) {
  EXPECT_TRUE(MatchesAny("options.charset", "Options.Charset Options.Role"));
  EXPECT_TRUE(MatchesAny("OPTIONS.ROLE", "Options.Charset Options.Role"));
  EXPECT_FALSE(MatchesAny("Options", "Options.Charset Options.Role"));
  EXPECT_FALSE(MatchesAny("", "Options.Charset"));
  EXPECT_TRUE(IsOneOf("TPelQuery", "TPelQuery TPelTable"));
  EXPECT_FALSE(IsOneOf("TPELQUERY", "TPelQuery TPelTable"));
}

TEST(ParameterList, LooksUpTheFirstLineOfANameWithoutRegardToCase) {
  const TNameValueList params =
      ParameterList("(\r\n    'DriverID=MSSQL'\r\n    'user_name=sa'\r\n    'User_Name=other'\r\n"
                    "    'Password=a''b'\r\n    'Empty=')");
  EXPECT_EQ(params.Value("DRIVERID"), "MSSQL");
  EXPECT_EQ(params.Value("USER_NAME"), "sa");
  EXPECT_EQ(params.Value("PASSWORD"), "a''b");  // as the form wrote it
  EXPECT_EQ(params.Value("EMPTY"), "");
  EXPECT_EQ(params.Value("ABSENT"), "");
  EXPECT_TRUE(ParameterList("()").Lines.empty());
}

TEST(FormStrings, QuoteDequoteAndDoubling) {
  EXPECT_EQ(QuoteFormString("it's"), "'it''s'");
  EXPECT_EQ(QuoteFormString(""), "''");
  EXPECT_EQ(DequoteFormString("'it''s'"), "it's");
  EXPECT_EQ(DequoteFormString("'a'#13'b'"), "a");  // up to the closing quote
  EXPECT_EQ(DequoteFormString("ORDER_ADDED"), "ORDER_ADDED");
  EXPECT_EQ(DoubleQuotes("a'b''c"), "a''b''''c");
  EXPECT_EQ(UndoubleQuotes("a''b''''c"), "a'b''c");
  // A string property's value stays a valid form string: kept when it is one, quoted else.
  EXPECT_EQ(FormStringOf("';'"), "';'");
  EXPECT_EQ(FormStringOf("''''"), "''''");
  EXPECT_EQ(FormStringOf("#59"), "#59");
  EXPECT_EQ(FormStringOf(" GO "), "'GO'");
}

TEST(ReadBooleanValue, ReadsTrueFalseAnyCaseAndNumbers) {
  EXPECT_TRUE(ReadBooleanValue("True"));
  EXPECT_TRUE(ReadBooleanValue("TRUE"));
  EXPECT_FALSE(ReadBooleanValue("false"));
  EXPECT_FALSE(ReadBooleanValue("0"));
  EXPECT_TRUE(ReadBooleanValue("-1"));
  EXPECT_TRUE(ReadBooleanValue("2.5"));
  EXPECT_THROW(ReadBooleanValue("Yes"), EFormDataError);
  EXPECT_THROW(ReadBooleanValue("'True'"), EFormDataError);
  EXPECT_THROW(ReadBooleanValue(""), EFormDataError);
}

}  // namespace
}  // namespace vex

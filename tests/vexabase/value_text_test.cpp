// The value helpers of the translation rules: stripping, name lists, string properties, and
// reading booleans.
#include <gtest/gtest.h>

#include "support/errors.h"
#include "vexabase/vex_value_text.h"

namespace vex {
namespace {

// The marks at the two ends need not match, so 'abc) gives abc, and one layer is taken off, so
// '(x)' keeps its parentheses. Blanks just inside a mark go with it: ('x' ) loses the parentheses
// and then the blank, but keeps its quotes.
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
  // The brackets in the failure message make blanks at either end of the input visible.
  for (const auto& c : cases) EXPECT_EQ(StripValue(c.In), c.Out) << '[' << c.In << ']';
}

// A list is one string of names parted by blanks, and a name has to equal a whole entry: Options
// fails although both entries begin with it, and an empty name matches nothing.
TEST(NameLists, MatchesAnyIgnoresCaseIsOneOfDoesNot) {
  EXPECT_TRUE(MatchesAny("options.charset", "Options.Charset Options.Role"));
  EXPECT_TRUE(MatchesAny("OPTIONS.ROLE", "Options.Charset Options.Role"));
  EXPECT_FALSE(MatchesAny("Options", "Options.Charset Options.Role"));
  EXPECT_FALSE(MatchesAny("", "Options.Charset"));
  EXPECT_TRUE(IsOneOf("TPelQuery", "TPelQuery TPelTable"));
  EXPECT_FALSE(IsOneOf("TPELQUERY", "TPelQuery TPelTable"));
}

// Text that is already a string literal, in quotes or as a # code, must not be quoted again. Bare
// text is trimmed first, so GO loses its outer blanks before the quotes go on.
TEST(FormStringOf, KeepsAStringAsWrittenAndWritesAnythingElseAsOne) {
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
  // Any number other than zero reads as True, negative and fractional ones included.
  EXPECT_TRUE(ReadBooleanValue("-1"));
  EXPECT_TRUE(ReadBooleanValue("2.5"));
  EXPECT_THROW(ReadBooleanValue("Yes"), EFormDataError);
  // Quotes are not stripped here, so a quoted True is refused like any other unknown word.
  EXPECT_THROW(ReadBooleanValue("'True'"), EFormDataError);
  EXPECT_THROW(ReadBooleanValue(""), EFormDataError);
}

}  // namespace
}  // namespace vex

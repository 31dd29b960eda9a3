// Property values read through the form-text reader and strings written by the form-text
// writer, as the property hooks use them.
#include <gtest/gtest.h>

#include "forms/form_text.h"
#include "forms/property_value.h"
#include "support/errors.h"

namespace vex {
namespace {

// Both the kind and the Text of each value are checked. Strings and string lists come back decoded
// as UTF-8, while the other kinds keep their source text. An empty list counts as a string list,
// but one holding numbers is a plain list.
TEST(ReadPropertyValue, DecodesStringsAndTellsTheOtherKindsApart) {
  struct {
    std::string_view Text;
    TValueKind Kind;
    // For a string list, the items joined by CR LF with none after the last: two items give one
    // line break.
    std::string_view Decoded;
  } const cases[] = {
      {"'caf'#233", TValueKind::String, "caf\xC3\xA9"},
      {"'USER NAME='#1048#1074#1072#1085", TValueKind::String, "USER NAME=\xD0\x98\xD0\xB2\xD0\xB0\xD0\xBD"},
      {"#39'a'#39", TValueKind::String, "'a'"},
      {"'it''s'", TValueKind::String, "it's"},
      {"''", TValueKind::String, ""},
      {" 'C:\\Program Files\\E' +\r\n      'MPLOYEE.FDB'", TValueKind::String, "C:\\Program Files\\EMPLOYEE.FDB"},
      {"'a'#13#10'b'", TValueKind::String, "a\r\nb"},
      {"(\r\n  'a=1'\r\n  'b='#233)", TValueKind::StringList, "a=1\r\nb=\xC3\xA9"},
      {"()", TValueKind::StringList, ""},
      {"prNativeClient", TValueKind::Identifier, "prNativeClient"},
      {"DataMod.Db", TValueKind::Identifier, "DataMod.Db"},
      {"True", TValueKind::Identifier, "True"},
      {"3", TValueKind::Number, "3"},
      {"1.5", TValueKind::Number, "1.5"},
      {"[poA, poB]", TValueKind::Set, "[poA, poB]"},
      {"<\r\n  item\r\n    Name = 'ID'\r\n  end>", TValueKind::Collection, "<\r\n  item\r\n    Name = 'ID'\r\n  end>"},
      {"{00FF}", TValueKind::Binary, "{00FF}"},
      {"(\r\n  1\r\n  2)", TValueKind::List, "(\r\n  1\r\n  2)"},
  };
  for (const auto& c : cases) {
    const TPropertyValue value = ReadPropertyValue(c.Text);
    EXPECT_EQ(value.Kind, c.Kind) << c.Text;
    EXPECT_EQ(value.Text, c.Decoded) << c.Text;
  }
  // A plus carries an item over to the next line, and a line break without one ends it. So 'a' +
  // 'b' is the single item ab, and #1041 is a second item, U+0411, held as the bytes D0 91.
  const TPropertyValue list = ReadPropertyValue("(\r\n  'a' +\r\n  'b'\r\n  #1041)");
  EXPECT_EQ(list.Items, (std::vector<std::string>{"ab", "\xD0\x91"}));
  const TPropertyValue items = ReadPropertyValue("<\r\n  item\r\n    Name = 'N'#233\r\n    Size = 4\r\n  end>");
  ASSERT_EQ(items.Stream.CollectionItems.size(), 1u);
  EXPECT_EQ(StringCharacters(items.Stream.CollectionItems[0].Properties[0].Value), "N\xC3\xA9");
}

TEST(ReadPropertyValue, NamesThePropertyOfAValueItCannotRead) {
  // In order: a quote that never closes, a character code above the Unicode limit of 1114111, a
  // plus with nothing to join, and two strings without a plus between them.
  for (std::string_view text : {"'abc", "#99999999", "'a' +", "'a' 'b'"}) {
    try {
      ReadPropertyValue(text, "Params.Strings");
      ADD_FAILURE() << text;
    } catch (const EFormDataError& e) {
      EXPECT_NE(e.Message.find("Params.Strings"), std::string::npos) << e.Message;
    }
  }
}

TEST(ReadParameterList, GivesTheItemsCharactersAndSkipsEmptyItems) {
  // Three items give two lines, because the empty one is dropped. The doubled quote in a''b is
  // read as one.
  const TNameValueList params = ReadParameterList("(\r\n  'USER NAME='#1048\r\n  ''\r\n  'PASSWORD=a''b')");
  EXPECT_EQ(params.Lines, (std::vector<std::string>{"USER NAME=\xD0\x98", "PASSWORD=a'b"}));
  // A lone string counts as a list of one item, while the identifier below gives no lines instead
  // of throwing.
  EXPECT_EQ(ReadParameterList("'A=1'").Lines, std::vector<std::string>{"A=1"});
  EXPECT_TRUE(ReadParameterList("ident").Lines.empty());
}

// The writer's layout, as an entry holds it: what the IDE writes, less the two blanks the
// rebuilt object puts before every further line.
TEST(FormStringText, WritesTheIdeLayoutAndReadsBackToTheSameCharacters) {
  // A run of 64 characters still fits on one line. With bc added it is 66, so the text opens with
  // a line break and splits into 64 and 2.
  const std::string a64(64, 'a');
  struct {
    std::string Chars, Text;
  } const cases[] = {
      {"plain text", "'plain text'"},
      {"", "''"},
      {"caf\xC3\xA9", "'caf'#233"},
      {"'start", "'''start'"},
      {"end'", "'end'''"},
      {"mid'dle", "'mid''dle'"},
      {"'", "''''"},
      {"\xC3\xA9'", "#233''''"},
      {"\xD0\x91\xD1\x83\xD1\x85", "#1041#1091#1093"},
      {"a\r\nb", "'a'#13#10'b'"},
      {a64, "'" + a64 + "'"},
      {a64 + "bc", "\r\n'" + a64 + "' +\r\n'bc'"},
  };
  for (const auto& c : cases) {
    const std::string text = FormStringText(c.Chars);
    EXPECT_EQ(text, c.Text);
    // Further lines as the rebuilt object indents them.
    std::string indented;
    for (const char ch : text) indented += ch == '\n' ? std::string("\n  ") : std::string(1, ch);
    EXPECT_EQ(ReadPropertyValue(indented).Text, c.Chars);
  }
}

TEST(FormStringListText, WritesItemsOnLinesOfTheirOwn) {
  EXPECT_EQ(FormStringListText({"a", "b'"}), "(\r\n'a'\r\n'b''')");
  EXPECT_EQ(FormStringListText({}), "()");
  // 70 characters split into 64 and 6. The empty first line puts both pieces on lines of their
  // own, each behind two blanks.
  const std::string long70(70, 'x');
  EXPECT_EQ(FormListItemLines("x"), std::vector<std::string>{"'x'"});
  EXPECT_EQ(FormListItemLines(long70),
            (std::vector<std::string>{"", "  '" + long70.substr(0, 64) + "' +", "  'xxxxxx'"}));
}

}  // namespace
}  // namespace vex

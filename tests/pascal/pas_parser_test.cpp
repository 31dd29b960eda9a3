#include "pascal/pas_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace vex {
namespace {

using TLexemes = std::vector<std::pair<TLexeme, std::string>>;

TLexemes Lex(std::string_view text, bool keepQuotes = true) {
  TPasParser p(text);
  p.KeepQuotes = keepQuotes;
  TLexemes out;
  std::string_view lex;
  // The loop ends on the code and not on empty text, since '' with its quotes dropped is a string
  // lexeme of length zero. The text is copied out of the view, so the result does not depend on
  // the parser's lifetime.
  for (TLexeme code; (code = p.GetNext(lex)) != LexEnd;) out.emplace_back(code, std::string(lex));
  return out;
}

// Relies on Lex keeping quotes by default; without them the joined text would be shorter than the
// input.
std::string Concat(std::string_view text) {
  std::string out;
  for (auto& [code, lex] : Lex(text)) out += lex;
  return out;
}

TEST(PasParser, EmptyTextEndsAtOnce) {
  TPasParser p("");
  // Starts non-empty to show that GetNext clears the view at the end of the text.
  std::string_view lex = "x";
  EXPECT_EQ(p.GetNext(lex), LexEnd);
  EXPECT_TRUE(lex.empty());
  // Asking again after the end is allowed and gives LexEnd again.
  EXPECT_EQ(p.GetNext(lex), LexEnd);
}

TEST(PasParser, KeywordsIgnoreCaseAndIdentifiersAreNeverSplit) {
  struct Case {
    const char* text;
    TLexeme code;
  };
  const Case cases[] = {
      {"uses", LexKeywordUses},   {"USES", LexKeywordUses},     {"Object", LexKeywordObject},
      {"END", LexKeywordEnd},     {"end", LexKeywordEnd},       {"inherited", LexKeywordInherited},
      {"Inline", LexKeywordInline}, {"item", LexKeywordItem},   {"ITEMS", LexIdentifier},
      {"Item1", LexIdentifier},   {"_end", LexIdentifier},      {"ends", LexIdentifier},
      {"TQuery", LexIdentifier},  {"Query_1x", LexIdentifier},
  };
  for (const Case& c : cases) {
    TLexemes l = Lex(c.text);
    ASSERT_EQ(l.size(), 1u) << c.text;
    EXPECT_EQ(l[0].first, c.code) << c.text;
    EXPECT_EQ(l[0].second, c.text);
  }
}

TEST(PasParser, SymbolsCarryTheirTableCodes) {
  // The apostrophe, dollar sign, opening brace and underscore are left out because they start
  // longer lexemes. Each symbol is lexed alone, as "(*" or "//" together would open a comment.
  const std::string symbols = "!\"#%&()*+,-./:;<=>?@[\\]^`";
  for (char c : symbols) {
    TLexemes l = Lex(std::string(1, c));
    ASSERT_EQ(l.size(), 1u) << c;
    EXPECT_GE(static_cast<int>(l[0].first), 1) << c;
    EXPECT_LE(static_cast<int>(l[0].first), 27) << c;
  }
  EXPECT_EQ(Lex(")")[0].first, LexSymbolCloseParen);
  EXPECT_EQ(Lex(";")[0].first, LexSymbolSemicolon);
  EXPECT_EQ(Lex("`")[0].first, LexSymbolGrave);
  // The dollar sign starts a hexadecimal number, the underscore an identifier.
  EXPECT_EQ(Lex("$FF")[0], std::make_pair(LexNumber, std::string("$FF")));
  EXPECT_EQ(Lex("_x")[0].first, LexIdentifier);
  // Characters without a table code have a code no caller tests.
  for (const char* t : {"}", "|", "~"}) {
    const TLexeme code = Lex(t)[0].first;
    // Negative, so it cannot be taken for a symbol from the table, and distinct from the three
    // codes named here.
    EXPECT_TRUE(static_cast<int>(code) < 0 && code != LexIdentifier && code != LexString && code != LexComment) << t;
  }
}

TEST(PasParser, EveryCodeItReturnsPrintsByName) {
  // An int counter, because an unsigned char would wrap from 255 to 0 and never end the loop.
  for (int b = 0; b < 256; ++b) {
    // The "*)" after each byte lets "(" open a comment, while other bytes leave the star and
    // parenthesis as symbols.
    const std::string text{static_cast<char>(b), '*', ')'};
    for (const auto& [code, lex] : Lex(text)) EXPECT_FALSE(LexemeName(code).empty()) << b;
  }
  EXPECT_EQ(::testing::PrintToString(LexIdentifier), "LexIdentifier");
  EXPECT_EQ(::testing::PrintToString(LexSymbolGrave), "LexSymbolGrave");
  EXPECT_EQ(::testing::PrintToString(static_cast<TLexeme>(-102)), "TLexeme(-102)");
}

TEST(PasParser, StringsKeepOrDropTheirQuotes) {
  EXPECT_EQ(Lex("'it''s'"), (TLexemes{{LexString, "'it''s'"}}));
  // Only the outer quotes go; the doubled quote inside stays, so a caller that wants the value
  // must still turn it into one.
  EXPECT_EQ(Lex("'it''s'", false), (TLexemes{{LexString, "it''s"}}));
  EXPECT_EQ(Lex("''", false), (TLexemes{{LexString, ""}}));
  // Character codes are a symbol and a number, not a string.
  EXPECT_EQ(Lex("#13'a'"), (TLexemes{{LexSymbolNumberSign, "#"}, {LexNumber, "13"}, {LexString, "'a'"}}));
  // A string left open ends before the line break.
  EXPECT_EQ(Lex("'abc\r\nx"), (TLexemes{{LexString, "'abc"}, {LexBlank, "\r\n"}, {LexIdentifier, "x"}}));
}

TEST(PasParser, CommentsAreOneLexemeWithTheirDelimiters) {
  EXPECT_EQ(Lex("{$R *.DFM}"), (TLexemes{{LexComment, "{$R *.DFM}"}}));
  EXPECT_EQ(Lex("{ two\r\nlines }x"), (TLexemes{{LexComment, "{ two\r\nlines }"}, {LexIdentifier, "x"}}));
  EXPECT_EQ(Lex("(* TQuery *)"), (TLexemes{{LexComment, "(* TQuery *)"}}));
  // The line comment stops before the line break, and its apostrophe does not open a string.
  EXPECT_EQ(Lex("// don't\nx"), (TLexemes{{LexComment, "// don't"}, {LexBlank, "\n"}, {LexIdentifier, "x"}}));
  // A comment left open runs to the end of the text, unlike an open string, which stops at the
  // line break.
  EXPECT_EQ(Lex("{ open"), (TLexemes{{LexComment, "{ open"}}));
  EXPECT_EQ(Lex("(x/y)")[0].first, LexSymbolOpenParen);
  // The lexemes are "(", "x", "/", "y" and ")", so index 2 is the slash, which alone starts no
  // comment.
  EXPECT_EQ(Lex("(x/y)")[2].first, LexSymbolSlash);
}

TEST(PasParser, ConcatenationReproducesTheText) {
  const char* texts[] = {
      "unit Main;\r\n\r\ninterface\r\n\r\nuses\r\n  Windows, DBTables, Forms;\r\n{$R *.dfm}\r\nend.\r\n",
      "object Form1: TForm1\r\n  Caption = 'It''s '#13#10'x'\r\n  object Q: TQuery\r\n    SQL.Strings = (\r\n"
      "      'select 1')\r\n  end\r\nend\r\n",
      "x := $1F + 12.5e3; // comment\n(* a *) { b } 'open\n",
      "\xEF\xBB\xBF unicode \xD0\x97\xD0\xB0\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81 := '\xE4\xB8\xAD';",
      "{ unterminated (* // '",
      "~|}\x7F\x01",
  };
  for (const char* t : texts) EXPECT_EQ(Concat(t), t);
  // The length is passed because the constructor without it would stop at the NUL and keep only
  // "a".
  std::string withNul("a\0b", 3);
  EXPECT_EQ(Concat(withNul), withNul);
}

TEST(PasParser, NonAsciiBytesBelongToIdentifiers) {
  // "Запрос1" in UTF-8 is one identifier.
  TLexemes l = Lex("\xD0\x97\xD0\xB0\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81" "1: TQuery");
  ASSERT_GE(l.size(), 1u);
  EXPECT_EQ(l[0].first, LexIdentifier);
  // Six letters of two bytes each and the digit make 13 bytes in one lexeme. The literal is split
  // so that "1" is not read as part of \x81.
  EXPECT_EQ(l[0].second, "\xD0\x97\xD0\xB0\xD0\xBF\xD1\x80\xD0\xBE\xD1\x81" "1");
}

TEST(PasParser, PrevPosAndRestartWorkOnByteOffsets) {
  const std::string text = "  object Q: TQuery end";
  TPasParser p(text);
  std::string_view lex;
  EXPECT_EQ(p.GetNext(lex), LexBlank);
  EXPECT_EQ(p.GetNext(lex), LexKeywordObject);
  // PrevPos is where the last lexeme starts, after the two blanks, not where it ends at 8.
  EXPECT_EQ(p.PrevPos(), 2u);
  // Offset 19 is the "e" of "end": "object" fills 2 to 7, "Q" is at 9, "TQuery" fills 12 to 17 and
  // a blank is at 18.
  p.Restart(19);
  EXPECT_EQ(p.GetNext(lex), LexKeywordEnd);
  EXPECT_EQ(p.PrevPos(), 19u);
  EXPECT_EQ(p.GetNext(lex), LexEnd);
  // The parser stood at the end of the old text; SetText also takes it back to offset 0.
  p.SetText("uses");
  EXPECT_EQ(p.GetNext(lex), LexKeywordUses);
  EXPECT_EQ(p.PrevPos(), 0u);
}

}  // namespace
}  // namespace vex

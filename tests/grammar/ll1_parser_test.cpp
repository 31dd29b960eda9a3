// The grammar engine: rule syntax, preparation, matching, backtracking with subclass state.
#include "grammar/ll1_parser.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vex {
namespace {

using Alts = std::vector<std::string>;

// Parses Input from position 1; returns the end position, or 0 when the parse failed.
int ParseEnd(TLL1Parser& P, std::string_view Input, std::string_view Start) {
  int Pos = 1;
  return P.ParseString(Input, Start, Pos) ? Pos : 0;
}

TLL1Parser& WithRules(TLL1Parser& P, std::initializer_list<std::string_view> Rules) {
  for (std::string_view R : Rules) P.AddRule(R);
  return P;
}

TEST(LL1ParserRules, EmptyAlternativesAreExpandedIntoTheirUsers) {
  TLL1Parser P;
  WithRules(P, {"<sign>-+|-|", "<int>-<sign><*digits>"});
  EXPECT_EQ(P.RuleAlternatives("<sign>"), (Alts{"+", "-", ""}));
  P.PrepareRules();
  EXPECT_EQ(P.RuleAlternatives("<sign>"), (Alts{"-", "+"}));
  EXPECT_EQ(P.RuleAlternatives("<INT>"), (Alts{"-<*digits>", "+<*digits>", "<*digits>"}));
}

TEST(LL1ParserRules, RecursiveNullableKeepsItselfInItsLongerVariants) {
  TLL1Parser P;
  WithRules(P, {"<list>-x|x,<list>|"});
  P.PrepareRules();
  EXPECT_EQ(P.RuleAlternatives("<list>"), (Alts{"x,x,<list>", "x,x", "x,", "x"}));
  EXPECT_EQ(ParseEnd(P, "x,x,x", "<list>"), 6);
  EXPECT_EQ(ParseEnd(P, "x,x,", "<list>"), 4);  // "x,x" wins before "x,"
  EXPECT_EQ(ParseEnd(P, "x,", "<list>"), 3);
}

TEST(LL1ParserRules, AlternativesOrderedByStartKindThenDescending) {
  TLL1Parser P;
  WithRules(P, {"<n>-a", "<r>-<n>|<*digits>|\\60<n>\\62|<n><n>|b"});
  P.PrepareRules();
  // Literal-first (the escaped "<" stays a literal), terminal-first, nonterminal-first.
  EXPECT_EQ(P.RuleAlternatives("<r>"), (Alts{"b", "<<n>>", "<*digits>", "<n><n>", "<n>"}));
  EXPECT_EQ(ParseEnd(P, "<a>", "<r>"), 4);
  EXPECT_EQ(ParseEnd(P, "aa", "<r>"), 3);
}

TEST(LL1ParserRules, CollectionEscapesStayLiteralBrackets) {
  TLL1Parser Q;
  WithRules(Q, {"<empty_delim>-<*digits>|", "<col_item>-item", "<col_items>-<col_item>|",
                "<collection>-\\60<empty_delim><col_items><empty_delim>\\62"});
  Q.PrepareRules();
  const Alts Prepared = Q.RuleAlternatives("<collection>");
  ASSERT_FALSE(Prepared.empty());
  EXPECT_EQ(Prepared.front(), "<>");
  EXPECT_NE(std::find(Prepared.begin(), Prepared.end(), "<<col_item>>"), Prepared.end());
  EXPECT_EQ(ParseEnd(Q, "<item>", "<collection>"), 7);
  EXPECT_EQ(ParseEnd(Q, "<1item2>", "<collection>"), 9);
  EXPECT_EQ(ParseEnd(Q, "<>", "<collection>"), 3);
}

TEST(LL1ParserRules, MalformedRules) {
  struct TCase {
    std::string_view Rule;
    bool Throws;
  };
  const TCase Cases[] = {
      {"<a>", true},        // a name alone
      {"<a>-\\", true},     // a lone backslash body
      {"abc", true},        // no ">"
      {"<a", true},
      {"", false},          // ignored
      {"x", false},         // ignored
      {"<a>-", false},      // empty body: no alternative
      {">>x", false},       // the first character is not checked: name ">>"
  };
  for (const TCase& C : Cases) {
    TLL1Parser P;
    if (C.Throws) {
      try {
        P.AddRule(C.Rule);
        ADD_FAILURE() << C.Rule;
      } catch (const EGrammarError& E) {
        EXPECT_STREQ(E.what(), "Cannot add rule. Invalid rule format.") << C.Rule;
      }
    } else {
      EXPECT_NO_THROW(P.AddRule(C.Rule)) << C.Rule;
    }
  }
  TLL1Parser P;
  P.AddRule("<a>-");
  EXPECT_TRUE(P.RuleAlternatives("<a>").empty());
  EXPECT_EQ(ParseEnd(P, "", "<a>"), 0);
}

TEST(LL1ParserRules, TrailingBackslashKeepsCompletedAlternatives) {
  TLL1Parser P;
  EXPECT_THROW(P.AddRule("<a>-x|y\\"), EGrammarError);
  EXPECT_EQ(P.RuleAlternatives("<a>"), (Alts{"x"}));
  P.AddRule("<a>-z");  // a second rule of the same name adds to the list
  EXPECT_EQ(P.RuleAlternatives("<a>"), (Alts{"x", "z"}));
}

TEST(LL1ParserRules, Escapes) {
  TLL1Parser P;
  WithRules(P, {"<a>-\\60\\62|x\\|y|\\65b|\\\\"});
  EXPECT_EQ(P.RuleAlternatives("<a>"), (Alts{"<>", "x|y", "Ab", "\\"}));
}

TEST(LL1ParserMatching, Cases) {
  struct TCase {
    std::vector<std::string_view> Rules;
    std::string_view Start, Input;
    int End;  // 0: no match
  };
  const TCase Cases[] = {
      {{"<kw>-object"}, "<kw>", "Object", 7},                  // input compared in lower case
      {{"<kw>-OBJECT"}, "<KW>", "oBjEcT", 7},                  // rules are lower-cased
      {{"<kw>-\\79bject"}, "<kw>", "Object", 0},               // an escaped capital never matches
      {{"<kw>-\\79bject"}, "<kw>", "object", 0},
      {{"<d>-<*digit>"}, "<d>", "", 0},                        // single terminal at the end
      {{"<d>-<*digits>"}, "<d>", "12ab", 3},
      {{"<d>-<*hexs>"}, "<d>", "09afAFg", 7},
      {{"<d>-<*chars_or_digits>"}, "<d>", "a_9Z-", 5},
      {{"<d>-<*char>"}, "<d>", "9", 0},
      {{"<s>-'<*symbols>'"}, "<s>", "'gr\xC3\xBC\xC3\x9F ok'", 12},  // UTF-8 passes
      {{"<s>-'<*symbols>'"}, "<s>", "'a'b'", 4},               // stops at the apostrophe
      {{"<s>-<*symbol>"}, "<s>", std::string_view("\0", 1), 0},
      // Ordered choice commits to the first match of a nonterminal.
      {{"<s>-<a>xy", "<a>-xx|x"}, "<s>", "xxy", 0},
      {{"<s>-<a>y", "<a>-xx|x"}, "<s>", "xy", 3},
      // A "<" not closed before the next "<" is a literal.
      {{"<s>-a<b<c>", "<c>-c"}, "<s>", "a<bc", 5},
  };
  for (const TCase& C : Cases) {
    TLL1Parser P;
    for (std::string_view R : C.Rules) P.AddRule(R);
    EXPECT_EQ(ParseEnd(P, C.Input, C.Start), C.End) << C.Rules.front() << " on " << C.Input;
  }
}

// A run of symbols ends at the first apostrophe or NUL byte, or at the end of the input, far
// from the start too; the fast engine and plain backtracking agree on where.
TEST(LL1ParserMatching, LongSymbolRunsEndAtTheFirstStop) {
  for (bool Plain : {false, true}) {
    TLL1Parser P;
    WithRules(P, {"<s>-'<*symbols><rest>", "<rest>-'|"});
    P.SetPlainBacktracking(Plain);
    for (std::size_t Length : {1u, 62u, 63u, 64u, 65u, 191u, 192u, 193u, 1000u}) {
      const std::string Run = "'" + std::string(Length, 'x');
      for (const std::string& Stop : {std::string("'"), std::string(1, '\0'), std::string()}) {
        SCOPED_TRACE(testing::Message() << "plain " << Plain << ", length " << Length << ", stop " << Stop.size());
        const std::string Input = Run + Stop + "'tail'";
        const int End = static_cast<int>(Run.size()) + (Stop == "'" ? 2 : 1);
        EXPECT_EQ(ParseEnd(P, Stop.empty() ? std::string_view(Run) : std::string_view(Input), "<s>"), End);
      }
    }
  }
}

TEST(LL1ParserMatching, PositionsAndErrorPos) {
  TLL1Parser P;
  WithRules(P, {"<d>-<*digits>"});
  int Pos = 3;
  EXPECT_TRUE(P.ParseString("ab123x", "<d>", Pos));
  EXPECT_EQ(Pos, 6);
  EXPECT_EQ(P.ErrorPos, -1);
  Pos = 1;
  EXPECT_FALSE(P.ParseString("ab123x", "<d>", Pos));
  EXPECT_EQ(Pos, 1);
  EXPECT_EQ(P.ErrorPos, 1);
  EXPECT_TRUE(P.ErrorStr.empty());
  for (int Outside : {0, -5, 7, 100}) {
    Pos = Outside;
    EXPECT_FALSE(P.ParseString("ab123x", "<d>", Pos));
    EXPECT_EQ(Pos, Outside);
  }
}

TEST(LL1ParserMatching, UnknownNonterminals) {
  TLL1Parser P;
  WithRules(P, {"<a>-x|<b>", "<c>-y|<nowhere>"});
  int Pos = 1;
  try {
    P.ParseString("x", "<Start>", Pos);
    ADD_FAILURE();
  } catch (const EGrammarError& E) {
    EXPECT_STREQ(E.what(), "Unknown nonterminal: <Start>");
  }
  EXPECT_EQ(ParseEnd(P, "x", "<a>"), 2);  // the unknown reference is never reached
  EXPECT_THROW(ParseEnd(P, "z", "<a>"), EGrammarError);
  try {
    ParseEnd(P, "z", "<c>");
    ADD_FAILURE();
  } catch (const EGrammarError& E) {
    EXPECT_STREQ(E.what(), "Unknown nonterminal: <nowhere>");
  }
}

// A subclass that records the digits its observed rule matched; the record rolls back with the
// position, so only the successful attempt's digits remain.
class TDigitRecorder : public TLL1Parser {
 public:
  std::vector<std::string> Seen;  // what the current state holds
  int Calls = 0;                  // observed matches, including undone ones

 protected:
  int RuleTag(std::string_view Name) const override { return Name == "<d>" ? 1 : 0; }
  void BeforeRule(int) override { FStart = State().CurPos; }
  void AfterRule(int, bool Matched) override {
    if (!Matched) return;
    ++Calls;
    Seen.emplace_back(InputStr().substr(FStart - 1, State().CurPos - FStart));
  }
  void SaveState(std::size_t Slot) override {
    if (Slot >= FSaved.size()) FSaved.resize(Slot + 1);
    FSaved[Slot] = Seen.size();
  }
  void RestoreState(std::size_t Slot) override { Seen.resize(FSaved[Slot]); }
  void BeforeParse() override { Seen.clear(); }

 private:
  int FStart = 0;
  std::vector<std::size_t> FSaved;
};

TEST(LL1ParserBacktracking, SubclassStateRollsBack) {
  struct TCase {
    std::string_view Input;
    int End;
    std::vector<std::string> Seen;
  };
  const TCase Cases[] = {
      {"1 22 333?", 10, {"1", "22", "333"}},
      {"1 22 333!", 10, {"1", "22", "333"}},
      {"1 22 333", 0, {}},
      {"1 22 x", 0, {}},
  };
  for (bool Plain : {false, true}) {
    TDigitRecorder P;
    WithRules(P, {"<list>-<d> <list>|<d>", "<d>-<*digits>", "<s>-<list>!|<list>?"});
    P.SetPlainBacktracking(Plain);
    for (const TCase& C : Cases) {
      EXPECT_EQ(ParseEnd(P, C.Input, "<s>"), C.End) << C.Input;
      if (C.End) EXPECT_EQ(P.Seen, C.Seen) << C.Input;
      else EXPECT_TRUE(P.Seen.empty()) << C.Input;
    }
  }
}

// Each nested level ends with a child that plain backtracking parses twice: 2^depth attempts.
TEST(LL1ParserBacktracking, SharedPrefixesAvoidExponentialReparsing) {
  std::string Input;
  const int Depth = 16;
  for (int I = 0; I < Depth; ++I) Input += "(1 ";
  Input += "1";
  for (int I = 0; I < Depth; ++I) Input += ")";
  for (bool Plain : {false, true}) {
    TDigitRecorder P;
    WithRules(P, {"<items>-<item> <items>|<item>", "<item>-<d>|(<items>)", "<d>-<*digits>"});
    P.SetPlainBacktracking(Plain);
    EXPECT_EQ(ParseEnd(P, Input, "<items>"), static_cast<int>(Input.size()) + 1);
    EXPECT_EQ(P.Seen.size(), static_cast<std::size_t>(Depth + 1));
    if (Plain) EXPECT_GT(P.Calls, 1 << Depth);
    else EXPECT_LE(P.Calls, 2 * (Depth + 1));
  }
}

TEST(LL1ParserLimits, DeepRecursionUsesNoCallStack) {
  TLL1Parser P;
  WithRules(P, {"<list>-<*digit><list>|<*digit>"});
  const std::string Digits(200'000, '7');
  EXPECT_EQ(ParseEnd(P, Digits, "<list>"), 200'001);
  const std::string TooDeep(TLL1Parser::kMaxParseDepth + 10, '7');
  EXPECT_THROW(ParseEnd(P, TooDeep, "<list>"), EGrammarError);
  EXPECT_EQ(ParseEnd(P, "12", "<list>"), 3);  // still usable afterwards
}

TEST(LL1ParserLimits, AddRuleAfterPreparationIsAProgrammingError) {
  TLL1Parser P;
  WithRules(P, {"<a>-x"});
  EXPECT_EQ(ParseEnd(P, "x", "<a>"), 2);
  EXPECT_THROW(P.AddRule("<b>-y"), std::logic_error);
  P.ClearRules();
  P.AddRule("<b>-y");
  EXPECT_EQ(ParseEnd(P, "y", "<b>"), 2);
}

}  // namespace
}  // namespace vex

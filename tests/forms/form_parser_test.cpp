// The form parser: what the grammar accepts, what the property hook receives, how the object is
// rebuilt, and that remembering results gives the outcome of plain backtracking.
#include "forms/form_parser.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "common/crlf.h"
#include "forms/class_registry.h"

namespace vex {
namespace {

using test::Crlf;

// Records every hook call, then lets the base hook decide.
class TRecordingParser : public TFormParser {
 public:
  // Calls made in an attempt that the parser later undoes stay here, because nothing rolls this
  // list back. One property can therefore appear several times, and tests compare through
  // DistinctCalls rather than by raw count.
  std::vector<std::pair<std::string, std::string>> Calls;

 protected:
  void ProcessProperty(std::string_view PropName, std::string_view PropValue) override {
    // Recorded before the base hook runs, so the list also holds properties that the base hook
    // renames or drops, with the name and value as they were passed in.
    Calls.emplace_back(PropName, PropValue);
    // Without this call the parser would keep no properties: Props() and MakeObject() show just
    // what the base hook stores.
    TFormParser::ProcessProperty(PropName, PropValue);
  }
};

// The distinct hook calls in their first order.
std::vector<std::pair<std::string, std::string>> DistinctCalls(const TRecordingParser& P) {
  // Merges equal name and value pairs, so a property written twice with the same value also counts
  // once. The linear search keeps first-seen order, which the index checks in the tests depend on.
  std::vector<std::pair<std::string, std::string>> Result;
  for (const auto& C : P.Calls)
    if (std::find(Result.begin(), Result.end(), C) == Result.end()) Result.push_back(C);
  return Result;
}

// Pos is a 1-based position, both input and output: where "<object>" starts matching and, after
// success, the first character not consumed.
bool Parse(TFormParser& P, std::string_view Text, int& Pos) {
  return P.ParseString(Text, "<object>", Pos);
}

bool Parse(TFormParser& P, std::string_view Text) {
  int Pos = 1;
  return Parse(P, Text, Pos);
}

// Checks the round trip at indent level 1 and that the class name is chosen when the object is
// rebuilt, not when it is parsed.
TEST(FormParser, RebuildsTheObjectWithTheNewClassName) {
  const std::string Text = Crlf({
      "object Q: TQuery",
      "  Left = 8",
      "  SQL.Strings = (",
      "      'select * from t')",
      "end",
  });
  TFormParser P;
  P.NewClassName = "TVexQuery";
  int Pos = 1;
  ASSERT_TRUE(Parse(P, Text, Pos));
  // One past the last character in 1-based counting, so the line break after the final "end" was
  // consumed as well.
  EXPECT_EQ(Pos, static_cast<int>(Text.size()) + 1);
  // Level 1 puts two blanks before the header and four before each property. The continuation line
  // of the list keeps its own six blanks and gets six more, which makes the twelve expected here.
  EXPECT_EQ(P.MakeObject(1), Crlf({
                                 "  object Q: TVexQuery",
                                 "    Left = 8",
                                 "    SQL.Strings = (",
                                 "            'select * from t')",
                                 "  end",
                             }));
  EXPECT_EQ(P.MakeObject(1), P.MakeObject(1));  // rebuilding does not change the result
  // The parse result is still in place, so clearing the new name is enough to get the parsed class
  // name back. The 18 characters compared next are the 16 of the header plus its line break.
  P.NewClassName.clear();
  EXPECT_EQ(P.MakeObject(0).substr(0, 18), "object Q: TQuery\r\n");
}

TEST(FormParser, AcceptedAndRejectedObjects) {
  struct TCase {
    std::string Text;
    bool Ok;
    // An empty view means that the rebuilt text is not compared.
    std::string_view Rebuilt;  // MakeObject(0) when Ok and given
  };
  // The accepted rows also show what rebuilding normalises: blanks around ":" and "=" become the
  // standard ones and the closing word is written as lower-case "end", while the opening keyword
  // keeps its case ("OBJECT" stays "OBJECT").
  const TCase Cases[] = {
      {Crlf({"object A: TB", "end"}), true, "object A: TB\r\nend\r\n"},
      {Crlf({"OBJECT A: TB", "END"}), true, "OBJECT A: TB\r\nend\r\n"},
      {Crlf({"inherited A: TB", "end"}), true, "inherited A: TB\r\nend\r\n"},
      {Crlf({"inline A: TB", "end"}), true, "inline A: TB\r\nend\r\n"},
      {Crlf({"object Q:TQuery", "  Left=1", "end"}), true, "object Q: TQuery\r\n  Left = 1\r\nend\r\n"},
      {Crlf({"object Q :  TQuery", "  Left  =  1", "end"}), true, "object Q: TQuery\r\n  Left = 1\r\nend\r\n"},
      {"object A: TB end", true, "object A: TB\r\nend\r\n"},        // end of text, no line break
      {"object A: TB\r\n  Tag = 1\r\nend", true, "object A: TB\r\n  Tag = 1\r\nend\r\n"},
      {Crlf({"object Q: TQuery [0]", "end"}), false, {}},             // order index
      {Crlf({"object TQuery", "end"}), false, {}},                    // no name
      {Crlf({"object A: TB", "  Items = <", "    item", "    end>", "end"}), false, {}},
      {Crlf({"object A: TB", "  Color = $00FF", "end"}), false, {}},  // hexadecimal number
      {Crlf({"object A: TB", "  V = a.b.c", "end"}), false, {}},      // three dotted names
      {Crlf({"object A: TB", "  // comment", "end"}), false, {}},
      {Crlf({"object A: TB", "  Tag = 1"}), false, {}},               // no end
      {Crlf({"object A: TB", "  Tag = 1end"}), false, {}},            // no blank after a value
  };
  for (const TCase& C : Cases) {
    TFormParser P;
    int Pos = 1;
    EXPECT_EQ(Parse(P, C.Text, Pos), C.Ok) << C.Text;
    if (!C.Ok) {
      // A failed parse must leave no trace. In the row without "end", "Tag = 1" is well formed,
      // yet the position stays at 1 and no property remains.
      EXPECT_EQ(Pos, 1);
      EXPECT_EQ(P.MakeObject(0), "") << C.Text;
      EXPECT_TRUE(P.Props().empty());
    } else if (!C.Rebuilt.empty()) {
      EXPECT_EQ(P.MakeObject(0), C.Rebuilt) << C.Text;
    }
  }
}

TEST(FormParser, ValueKindsReachTheHookAsWritten) {
  struct TCase {
    std::string_view Line;  // one property line of the object
    std::string_view Name, Value;
  };
  // Values arrive as raw source text: quotes, doubled quotes, # codes and inner blanks are not
  // decoded. A hook that needs the plain string has to decode it itself.
  const TCase Cases[] = {
      {"Left = 8", "Left", "8"},
      {"Tag = -12", "Tag", "-12"},
      {"Size = 1.5e+3", "Size", "1.5e+3"},
      {"Ratio = 2.25", "Ratio", "2.25"},
      {"Date = 42d", "Date", "42d"},
      {"Active = True", "Active", "True"},
      {"DataSet = Form1.Query1", "DataSet", "Form1.Query1"},
      {"Caption = 'It''s'#13#10'ok'", "Caption", "'It''s'#13#10'ok'"},
      {"Caption = #1057#1090", "Caption", "#1057#1090"},
      {"Caption = 'a' + 'b'", "Caption", " 'a' + 'b'"},  // a joined string takes the blank after "="
      {"Caption = 'gr\xC3\xBC\xC3\x9F'", "Caption", "'gr\xC3\xBC\xC3\x9F'"},
      {"Options = []", "Options", "[]"},
      {"Options = [a, b,c]", "Options", "[a, b,c]"},
      {"Font.Style = [fsBold]", "Font.Style", "[fsBold]"},
      {"Widths = (1 2 3)", "Widths", "(1 2 3)"},
      {"Widths = ()", "Widths", "()"},
      {"Items.Strings = ('a' 'b')", "Items.Strings", "('a' 'b')"},
      {"Data = {0A0b FF}", "Data", "{0A0b FF}"},
      {"Params = <>", "Params", "<>"},
      {"Params = <item Name = 'p' DataType = ftInteger end>", "Params",
       "<item Name = 'p' DataType = ftInteger end>"},
  };
  for (const TCase& C : Cases) {
    TRecordingParser P;
    const std::string Text = Crlf({"object A: TB", "  " + std::string(C.Line), "end"});
    ASSERT_TRUE(Parse(P, Text)) << C.Line;
    const auto Calls = DistinctCalls(P);
    // Fatal on purpose, since the next lines index Calls[0]. The count is of distinct calls,
    // because the hook may run more than once for the single property.
    ASSERT_EQ(Calls.size(), 1u) << C.Line;
    EXPECT_EQ(Calls[0].first, C.Name);
    EXPECT_EQ(Calls[0].second, C.Value) << C.Line;
  }
}

TEST(FormParser, MultiLineValuesKeepTheirLayout) {
  const std::string Text = Crlf({
      "object A: TB",
      "  Caption = ",
      "    'first part' +",
      "    'second part'",
      "  SQL.Strings = (",
      "    'select *'",
      "    'from t')",
      "  Params = <",
      "    item",
      "      DataType = ftString",
      "      Name = 'P1'",
      "    end",
      "    item",
      "      Name = 'P2'",
      "    end>",
      "  Blob = {",
      "    0A0B",
      "    0C}",
      "end",
  });
  TRecordingParser P;
  ASSERT_TRUE(Parse(P, Text));
  const auto Calls = DistinctCalls(P);
  ASSERT_EQ(Calls.size(), 4u);
  // The value of a joined string starts directly behind "=", so it holds the blank and the line
  // break that come before the first piece.
  EXPECT_EQ(Calls[0].second, " \r\n    'first part' +\r\n    'second part'");
  EXPECT_EQ(Calls[1].second, "(\r\n    'select *'\r\n    'from t')");
  EXPECT_EQ(Calls[2].second.substr(0, 11), "<\r\n    item");
  EXPECT_EQ(Calls[3].second, "{\r\n    0A0B\r\n    0C}");
  ASSERT_EQ(P.Props().size(), 4u);
  // Lines is the value cut at its line breaks. The property name is not part of it, and every
  // continuation line keeps its source indentation.
  EXPECT_EQ(P.Props()[1].Lines, (std::vector<std::string>{"(", "    'select *'", "    'from t')"}));
}

TEST(FormParser, NestedObjectsAreCapturedAsText) {
  const std::string Text = Crlf({
      "object Q: TQuery",
      "  Left = 1",
      "  object F1: TStringField",
      "    FieldName = 'A'",
      "    object Inner: TThing",
      "    end",
      "  end",
      "  Top = 2",
      "  object F2: TIntegerField",
      "  end",
      "end",
  });
  TRecordingParser P;
  ASSERT_TRUE(Parse(P, Text));
  const auto Nested = P.NestedObjects();
  // Inner is not an entry of its own; it is part of the text of F1.
  ASSERT_EQ(Nested.size(), 2u);
  // The captured text starts with the indentation of the object and stops at its "end", without
  // the line break.
  EXPECT_EQ(Nested[0], "  object F1: TStringField\r\n    FieldName = 'A'\r\n"
                       "    object Inner: TThing\r\n    end\r\n  end");
  EXPECT_EQ(Nested[1], "  object F2: TIntegerField\r\n  end");
  // Properties of nested objects never reach the hook; names of nested objects are not taken.
  const auto Calls = DistinctCalls(P);
  ASSERT_EQ(Calls.size(), 2u);
  EXPECT_EQ(Calls[0].first, "Left");
  EXPECT_EQ(Calls[1].first, "Top");
  // Rebuilding writes all properties first and the nested objects after them, so Top moves ahead
  // of F1 although it stood behind it in the source.
  EXPECT_EQ(P.MakeObject(0), Crlf({
                                 "object Q: TQuery",
                                 "  Left = 1",
                                 "  Top = 2",
                                 std::string(Nested[0]),
                                 std::string(Nested[1]),
                                 "end",
                             }));
  EXPECT_EQ(P.FormState().PropCount, static_cast<int>(P.Props().size()));
}

// Texts are compared without regard to case: "object f: tfield" equals "object F: TField", and the
// first spelling is the one kept.
TEST(FormParser, EqualNestedObjectTextsAreKeptOnce) {
  const std::string Text = Crlf({"object Q: TQuery", "  object F: TField", "  end",
                                 "  object f: tfield", "  end", "  object G: TField", "  end", "end"});
  TFormParser P;
  ASSERT_TRUE(Parse(P, Text));
  const auto Nested = P.NestedObjects();
  ASSERT_EQ(Nested.size(), 2u);
  EXPECT_EQ(Nested[1], "  object G: TField\r\n  end");
  // The count is 3 although two texts are kept, so ObjectCount must not be used as the length of
  // NestedObjects().
  EXPECT_EQ(P.FormState().ObjectCount, 3);
}

TEST(FormParser, BaseHookRules) {
  // The list limits what survives a change to this class. In the row with seven properties Tag and
  // UniDirectional are dropped, while Left and Top stay without being listed. "sql.Text" passes
  // because only the part before the dot is matched, ignoring case. For a class that is not
  // registered nothing is dropped.
  ClassRegistry().RegisterClass("TTestTarget", {"Connection", "SQL", "Active", "MasterSource"});
  struct TCase {
    // An empty NewClass keeps the parsed class.
    std::string_view Type, NewClass;
    std::vector<std::string_view> Props;  // property lines
    // An empty list means that the hook drops every property of the row.
    std::vector<std::string_view> Out;    // rebuilt property lines (MakeObject(0) without header/end)
  };
  const TCase Cases[] = {
      {"TDatabase",
       "",
       {"DatabaseName = 'DB'", "Params.Strings = (", "    'USER NAME=dbuser'", "    'PASSWORD='",
        "    'SERVER NAME=db1')"},
       {"  Username = 'dbuser'", "  Server = 'db1'"}},
      // The database of the alias and its driver stay: DATABASE NAME before PATH, one Database.
      {"TDatabase",
       "TTestTarget",
       {"AliasName = 'Shop'", "DriverName = 'intrbase'", "Params.Strings = (", "    'PATH=C:\\Data'",
        "    'DATABASE NAME=srv:/db/shop.gdb')"},
       {"  ProviderName = 'InterBase'", "  Database = 'srv:/db/shop.gdb'"}},
      {"TDatabase",
       "TTestTarget",
       {"DriverName = 'STANDARD'", "Params.Strings = ('PATH=C:\\Data')"},
       {"  Database = 'C:\\Data'"}},
      {"TQuery", "", {"DatabaseName = 'DB'"}, {"  Connection = Conn_DB"}},
      {"TTable", "", {"DatabaseName = ''"}, {}},  // the lookup gives nothing
      {"TQuery", "", {"DataSource = DS1", "ParamData = <>"}, {"  MasterSource = DS1", "  ParamData = <>"}},
      {"TStoredProc", "", {"ParamData = <>", "DataSource = DS1"}, {"  ParamData = <>", "  DataSource = DS1"}},
      {"TTable", "", {"Params.Strings = ('USER NAME=x')"}, {"  Params.Strings = ('USER NAME=x')"}},
      {"TQuery",
       "TTestTarget",
       {"Left = 1", "Top = 2", "Tag = 3", "SQL.Strings = ('x')", "sql.Text = 'y'", "Active = True",
        "UniDirectional = False"},
       {"  Left = 1", "  Top = 2", "  SQL.Strings = ('x')", "  sql.Text = 'y'", "  Active = True"}},
      {"TQuery", "TNotRegistered", {"Tag = 3", "UniDirectional = False"}, {"  Tag = 3", "  UniDirectional = False"}},
  };
  for (const TCase& C : Cases) {
    TFormParser P;
    P.NewClassName = std::string(C.NewClass);
    // The lookup sees the value without its quotes: 'DB' arrives as DB and gives "Connection =
    // Conn_DB". An empty result removes the property, as in the TTable row with ''.
    P.Setup.OnGetPropertyValue = [](std::string_view Name, std::string_view Old) {
      EXPECT_EQ(Name, "DatabaseName");
      return Old.empty() ? std::string() : "Conn_" + std::string(Old);
    };
    std::string Text = "object X: " + std::string(C.Type) + "\r\n";
    for (std::string_view L : C.Props) Text.append("  ").append(L).append("\r\n");
    Text += "end\r\n";
    ASSERT_TRUE(Parse(P, Text)) << Text;
    std::string Expected = "object X: " + std::string(C.NewClass.empty() ? C.Type : C.NewClass) + "\r\n";
    for (std::string_view L : C.Out) Expected.append(L).append("\r\n");
    Expected += "end\r\n";
    EXPECT_EQ(P.MakeObject(0), Expected) << Text;
    EXPECT_EQ(P.FormState().PropCount, static_cast<int>(P.Props().size()));
  }
  // The registry outlives this test, so the entry is taken out again to keep it from affecting
  // other tests.
  ClassRegistry().UnregisterClass("TTestTarget");
}

TEST(FormParser, InsertedLinesRollBackWithTheirAttempt) {
  // The hook of the last property runs in an attempt that is undone (plain backtracking tries
  // "<prop><properties>" first); an insertion it makes must go with it.
  class TInserter : public TFormParser {
   protected:
    void ProcessProperty(std::string_view PropName, std::string_view PropValue) override {
      // List comes first and creates the two-line entry "(", ")". Each Opt then inserts before the
      // last line: index 1 gives "(", "2", ")" and index 2 gives "(", "2", "3", ")". An insertion
      // surviving its undone attempt would show up as a repeated value.
      if (PropName == "Opt" && !Props().empty()) {
        InsertPropLine(0, Props()[0].Lines.size() - 1, std::string(PropValue));
        return;
      }
      AppendProp(std::string(PropName), {"(", ")"});
    }
  };
  const std::string Text = Crlf({"object A: TB", "  List = 1", "  Opt = 2", "  Opt = 3", "end"});
  for (bool Plain : {false, true}) {
    TInserter P;
    P.SetPlainBacktracking(Plain);
    ASSERT_TRUE(Parse(P, Text));
    ASSERT_EQ(P.Props().size(), 1u);
    EXPECT_EQ(P.Props()[0].Lines, (std::vector<std::string>{"(", "2", "3", ")"})) << Plain;
  }
}

// Texts where plain backtracking re-parses objects and properties: the remembering engine must
// give the same result, with fewer hook calls.
TEST(FormParser, SameOutcomeAsPlainBacktracking) {
  std::string Deep = "object Top: TQuery\r\n  Tag = 0\r\n";
  for (int I = 1; I <= 12; ++I)
    Deep += std::string(2 * I, ' ') + "object N" + std::to_string(I) + ": TPanel\r\n" +
            std::string(2 * I + 2, ' ') + "Tag = " + std::to_string(I) + "\r\n";
  for (int I = 12; I >= 1; --I) Deep += std::string(2 * I, ' ') + "end\r\n";
  // Last and Tail belong to Top again, since the twelve inner objects are closed by now. The
  // parser thus has to carry on correctly after a deep nested object.
  Deep += "  Last = 'x'\r\n  object Tail: TField\r\n  end\r\nend";  // no line break at the end
  const std::string Texts[] = {
      Deep,
      Crlf({"object A: TB", "  Caption = 'a' +", "    'b'", "  object C: TD", "    X = 1",
            "  end", "end"}),
      "object A: TB\r\n  object C: TD\r\n    object E: TF\r\n    end\r\n  end\r\nend",
      "object A: TB\n  object C: TD end end",
      "object A: TB\r\n  P = <\r\n    item\r\n      X = 1\r\n    end>\r\nend  \r\n\r\n  object Next: T\r\n",
      Crlf({"object A: TB", "  S = (", "    'a'", "    'b'  ", "    )", "  N = (1 2", "  )", "end"}),
  };
  for (const std::string& Text : Texts) {
    TRecordingParser Fast, Plain;
    Plain.SetPlainBacktracking(true);
    int FastPos = 1, PlainPos = 1;
    const bool FastOk = Parse(Fast, Text, FastPos);
    ASSERT_EQ(FastOk, Parse(Plain, Text, PlainPos)) << Text;
    // Guards the comparisons below: if both engines rejected the text, their empty results would
    // agree and prove nothing.
    EXPECT_TRUE(FastOk) << Text;
    EXPECT_EQ(FastPos, PlainPos);
    EXPECT_EQ(Fast.NestedObjects(), Plain.NestedObjects());
    EXPECT_EQ(Fast.MakeObject(1), Plain.MakeObject(1));
    EXPECT_EQ(DistinctCalls(Fast), DistinctCalls(Plain));
    // Equal counts are allowed, for texts where plain backtracking repeats no hook call.
    EXPECT_LE(Fast.Calls.size(), Plain.Calls.size());
  }
}

TEST(FormParser, LongListsAndDeepNesting) {
  std::string Sql = "object Q: TQuery\r\n  SQL.Strings = (\r\n";
  for (int I = 0; I < 50'000; ++I) Sql += "    'select " + std::to_string(I) + " from t'\r\n";
  Sql += "    'end')\r\nend\r\n";
  TFormParser P;
  ASSERT_TRUE(Parse(P, Sql));
  ASSERT_EQ(P.Props().size(), 1u);
  // 50,000 select lines plus the opening "(" line and the closing 'end') line.
  EXPECT_EQ(P.Props()[0].Lines.size(), 50'002u);

  const int Depth = 1000;
  std::string Nested;
  for (int I = 0; I < Depth; ++I)
    Nested += std::string(I, ' ') + "object O" + std::to_string(I) + ": TPanel\r\n" +
              std::string(I + 1, ' ') + "Tag = 1\r\n";
  for (int I = Depth - 1; I >= 0; --I) Nested += std::string(I, ' ') + "end\r\n";
  int Pos = 1;
  // The same parser is used again, so this also checks that a new parse discards the 50,002-line
  // property of the previous one.
  ASSERT_TRUE(Parse(P, Nested, Pos));
  EXPECT_EQ(Pos, static_cast<int>(Nested.size()) + 1);
  // Only O1 is a direct child; the other 998 levels are inside its text. Likewise the one property
  // is the Tag of O0.
  ASSERT_EQ(P.NestedObjects().size(), 1u);
  EXPECT_EQ(P.Props().size(), 1u);
}

TEST(FormParser, ParsesFromTheGivenPosition) {
  const std::string Text = Crlf({"object Form1: TForm1", "  object Q: TQuery", "    Tag = 1",
                                 "  end", "  object R: TTable", "  end", "end"});
  TFormParser P;
  // find() counts from 0 and the parser from 1, hence the + 1.
  int Pos = static_cast<int>(Text.find("object Q")) + 1;
  ASSERT_TRUE(Parse(P, Text, Pos));
  EXPECT_EQ(P.ObjName(), "Q");
  // Parsing ends with the object's own "end" although the text goes on. The line break and the
  // indentation behind it are consumed too, so a caller can parse the next object directly from
  // Pos.
  EXPECT_EQ(Pos, static_cast<int>(Text.find("object R")) + 1);  // behind the trailing blanks
  EXPECT_EQ(P.MakeObject(1), Crlf({"  object Q: TQuery", "    Tag = 1", "  end"}));
}

}  // namespace
}  // namespace vex

/*
 * The replacer is tested here without any files, as two lookups: old component names to new ones,
 * and database aliases to components. Both ignore letter case. The form parser gets its alias
 * answers through an event that the replacer connects to its own lookup on construction.
 */
#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(Replacer, PairsAreFoundWithoutRegardToCaseAndTheFirstPairStaysInForce) {
  TReplaceOptions options("S");
  TComponentReplacer r(MakeFormParser<TFormParser>, "DBTables", ", Vex", options);
  r.AddReplacePair("TQuery", "TVexQuery");
  r.AddReplacePair("TTable", "TVexTable");
  // This differs from the first pair only in case, so it is the same key and must not replace
  // TVexQuery.
  r.AddReplacePair("TQUERY", "TOther");
  EXPECT_EQ(r.FindNewName("TQuery"), "TVexQuery");
  EXPECT_EQ(r.FindNewName("tquery"), "TVexQuery");
  EXPECT_EQ(r.FindNewName("TQUERY"), "TVexQuery");
  EXPECT_EQ(r.FindNewName("ttable"), "TVexTable");
  EXPECT_EQ(r.FindNewName("TQuery1"), std::nullopt);
  EXPECT_EQ(r.FindNewName("TQuerx"), std::nullopt);  // same first letter and length as an old name
  EXPECT_EQ(r.FindNewName(""), std::nullopt);
  // The unit name is stored in upper case, while the list of new units keeps its spelling and its
  // leading comma.
  EXPECT_EQ(r.OldUsesUnit(), "DBTABLES");
  EXPECT_EQ(r.NewUsesList(), ", Vex");
  EXPECT_EQ(r.GetNewName("tquery", "TVexQuery"), "TVexQuery");
  r.ClearPairs();
  EXPECT_EQ(r.FindNewName("TQuery"), std::nullopt);
}

TEST(Replacer, AliasLookupAnswersFromTheAliasListWithoutRegardToCase) {
  TReplaceOptions options("S");
  TComponentReplacer r(MakeFormParser<TFormParser>, "DBTables", ", Vex", options);
  r.DBList().SetValue("MainDB", "DM.Database1");
  EXPECT_EQ(r.FormParserGetPropertyValue("DatabaseName", "maindb"), "DM.Database1");
  // An unknown alias gives an empty string, not an error.
  EXPECT_EQ(r.FormParserGetPropertyValue("DatabaseName", "Other"), "");
  // The parser reaches the lookup through its event.
  ASSERT_TRUE(r.FormParser().Setup.OnGetPropertyValue);
  EXPECT_EQ(r.FormParser().Setup.OnGetPropertyValue("DatabaseName", "MAINDB"), "DM.Database1");
}

}  // namespace
}  // namespace vex

/*
 * Pins the table that pairs the old database classes of each migration kind with their Vexabase
 * replacements. The tests read it through KindPairs and KindFieldPairs, then check the lookups
 * that turn a user's text into kind numbers. Kind numbers index both the expected counts and
 * kKinds, so reordering the kinds breaks several tests together. FireDAC has no number of its own:
 * its classes and its name belong to the AnyDAC kind.
 */
#include "vexabase/kinds_table.h"
#include "vexabase/target_classes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

namespace vex {
namespace {

bool HasPair(int kind, std::string_view oldClass, std::string_view newClass) {
  const auto pairs = KindPairs(kind);
  return std::any_of(pairs.begin(), pairs.end(),
                     [&](const TClassPair& p) { return p.OldClass == oldClass && p.NewClass == newClass; });
}

// Meant for absence checks: it ignores the new class, so a row with an unexpected replacement
// still counts as found.
bool HasOld(int kind, std::string_view oldClass) {
  const auto pairs = KindPairs(kind);
  return std::any_of(pairs.begin(), pairs.end(), [&](const TClassPair& p) { return p.OldClass == oldClass; });
}

TEST(KindsTable, EveryKindHasItsNumberOfPairsAndNoOldClassTwice) {
  // Indexed by kind number. The last entry is 22 AnyDAC rows plus their 22 FireDAC counterparts,
  // 44 in all.
  const std::size_t counts[kKindCount] = {10, 9, 6, 17, 17, 16, 16, 16, 14, 44};  // AnyDAC and FireDAC
  for (int k = 0; k < kKindCount; ++k) {
    const auto pairs = KindPairs(k);
    EXPECT_EQ(pairs.size(), counts[k]) << kKinds[k].Name;
    std::set<std::string> olds;
    // insert reports false in second for a name already in the set, so a repeated old class fails
    // here by name.
    for (const TClassPair& p : pairs) EXPECT_TRUE(olds.insert(std::string(p.OldClass)).second) << p.OldClass;
    EXPECT_EQ(kKinds[k].NewUsesList.substr(0, 2), ", ") << kKinds[k].Name;
  }
}

TEST(KindsTable, PairsThatTheKindsAreKnownBy) {
  EXPECT_EQ(KindPairs(skBDE).front().OldClass, "TDatabase");
  EXPECT_EQ(KindPairs(skBDE).back().NewClass, "TKvBatchMove");
  EXPECT_TRUE(HasPair(skBDE, "EDBEngineError", "EVexError"));
  EXPECT_TRUE(HasPair(skIBX, "EDBEngineError", "EVexError"));
  EXPECT_EQ(kKinds[skIBX].OldUsesUnit, "DBTables");
  EXPECT_TRUE(HasPair(skQuessa, "TQsConnection", "TVexConnection"));
  // Two old classes may share one replacement; only old classes must be unique within a kind.
  EXPECT_TRUE(HasPair(skQuessa, "TQsCompactConnection", "TVexConnection"));
  EXPECT_TRUE(HasPair(skPelmora, "TPelSmartQuery", "TVexQuery"));
  EXPECT_FALSE(HasOld(skTolvern, "TTolTransaction"));
  EXPECT_FALSE(HasOld(skUlvara, "TUlvTransaction"));
  EXPECT_FALSE(HasOld(skUlvara, "TUlvStoredProc"));
  EXPECT_TRUE(HasPair(skSarvik, "SvDataAdapter", "VexDataAdapter"));
  EXPECT_TRUE(HasPair(skAnyDAC, "TADPhysSQLiteDriverLink", "TSQLiteVexProvider"));
  // Row order matters here: index 12 is the thirteenth pair.
  EXPECT_EQ(KindPairs(skAnyDAC)[12].OldClass, "TADPhysMSAccessDriverLink");
}

TEST(KindsTable, KindsAreFoundByNameInAnyCaseOrByIndex) {
  EXPECT_EQ(FindKind("BDE"), skBDE);
  EXPECT_EQ(FindKind("anydac"), skAnyDAC);
  EXPECT_EQ(FindKind("Tolvern"), skTolvern);
  // Digits are read as a zero-based kind number, so "3" is the fourth kind, while "10" below is
  // already out of range.
  EXPECT_EQ(FindKind("3"), skPelmora);
  EXPECT_EQ(FindKind("FireDAC"), skAnyDAC);
  EXPECT_EQ(FindKind("firedac"), skAnyDAC);
  EXPECT_EQ(FindKind("10"), std::nullopt);
  EXPECT_EQ(FindKind(""), std::nullopt);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(KindsTable, FireDACClassesPairLikeTheirAnyDACClassesAndShareTheirTranslations) {
  const auto pairs = KindPairs(skAnyDAC);
  for (std::size_t i = 0; i < 22; ++i) {
    // Dropping the three letters "TAD" and adding "TFD" turns TADQuery into TFDQuery. This needs
    // the AnyDAC rows to fill the first 22 places.
    const std::string fireDAC = "TFD" + std::string(pairs[i].OldClass.substr(3));
    EXPECT_TRUE(HasPair(skAnyDAC, fireDAC, pairs[i].NewClass)) << fireDAC;
    EXPECT_EQ(AnyDACClassOf(fireDAC), pairs[i].OldClass);
  }
  // The reverse lookup accepts FireDAC names only; an AnyDAC name gives no value instead of
  // itself.
  EXPECT_EQ(AnyDACClassOf("TADQuery"), std::nullopt);
  EXPECT_EQ(AnyDACClassOf("TFDMemTable"), std::nullopt);
}

// Field classes of a library's own, each with a standard class that the target table knows.
TEST(KindsTable, FieldClassesOfALibraryMapToStandardFieldClasses) {
  struct Case {
    int kind;
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
  };
  const Case cases[] = {
      {skBDE, {}},
      {skADO, {}},
      {skIBX, {{"TIBStringField", "TStringField"}, {"TIBBCDField", "TBCDField"}}},
      {skAnyDAC, {{"TADAutoIncField", "TAutoIncField"}, {"TFDAutoIncField", "TAutoIncField"}}},
  };
  for (const Case& c : cases) {
    std::vector<std::pair<std::string_view, std::string_view>> pairs;
    for (const TClassPair& p : KindFieldPairs(c.kind)) {
      pairs.emplace_back(p.OldClass, p.NewClass);
      EXPECT_NE(FindStandardFieldClass(p.NewClass), nullptr) << p.NewClass;
    }
    // Vector equality checks order and count too, so the empty lists require that BDE and ADO have
    // no field pairs.
    EXPECT_EQ(pairs, c.pairs) << kKinds[c.kind].Name;
  }
  const TTargetClass* stringField = FindStandardFieldClass("TStringField");
  ASSERT_NE(stringField, nullptr);
  auto publishes = [](const TTargetClass& c, std::string_view p) {
    return std::find(c.Properties.begin(), c.Properties.end(), p) != c.Properties.end();
  };
  EXPECT_TRUE(publishes(*stringField, "Size"));
  EXPECT_TRUE(publishes(*stringField, "FieldName"));
  EXPECT_FALSE(publishes(*stringField, "EmptyAsNull"));
  EXPECT_TRUE(publishes(*FindStandardFieldClass("TBCDField"), "Precision"));
  // A target class that is no field class must not be found by this lookup.
  EXPECT_EQ(FindStandardFieldClass("TVexQuery"), nullptr);
}

TEST(KindsTable, AListOfKindsNamesEachOnceOrTheFirstUnknownName) {
  EXPECT_EQ(FindKinds("BDE,ibx, ADO").Kinds, (std::vector<int>{skBDE, skIBX, skADO}));
  // Both names resolve to the same kind, which must be listed once.
  EXPECT_EQ(FindKinds("AnyDAC,FireDAC").Kinds, std::vector<int>{skAnyDAC});
  EXPECT_EQ(FindKinds("BDE,Oracle").Unknown, "Oracle");
  // The trailing comma leaves an empty last name. Unknown must still be non-empty, so that a
  // caller can tell this from success.
  EXPECT_FALSE(FindKinds("BDE,").Unknown.empty());
}

}  // namespace
}  // namespace vex

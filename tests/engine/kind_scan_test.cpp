// Which kinds a unit uses: its code names their classes, or its uses clauses name their units.
// A unit whose only trace of a kind is its units, beside the Vexabase units the kind's
// conversion adds, is converted already: counted apart, not as using the kind.
#include "engine_fixture.h"

#include "engine/kind_scan.h"

#include "common/test_env.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(KindScan, AConvertedUnitIsCountedApartFromOneThatUsesTheKind) {
  TReplaceOptions options{"S"};
  const auto bde = test::MakeKindReplacer(skBDE, options), ibx = test::MakeKindReplacer(skIBX, options);
  const struct {
    const char* Uses;  // the unit's uses clause and code
    TKindUse BDE, IBX;
  } cases[] = {
      {"uses DBTables;", {1, 0, 0, 0}, {}},
      {"uses DBTables, Vex, StrellBase, StrellMem;", {0, 0, 0, 1}, {}},
      {"uses Bde.DBTables, Forms, vex, StrellBase, StrellMem;", {0, 0, 0, 1}, {}},
      // Not every Vexabase unit: the conversion left it, or it never was one.
      {"uses DBTables, Vex;", {1, 0, 0, 0}, {}},
      // A class of the kind left in the code: still to convert.
      {"uses DBTables, Vex, StrellBase, StrellMem; var T: TTable;", {1, 0, 0, 0}, {}},
      {"uses IBDatabase, DBTables, Vex, StrellBase, StrellMem;", {0, 0, 0, 1}, {0, 0, 0, 1}},
      {"uses Vex, StrellBase, StrellMem; var Q: TIBQuery;", {}, {1, 0, 0, 0}},
  };
  test::TempDir tmp;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Uses);
    const std::string unit = (tmp.path() / "Unit1.pas").string();
    test::WriteFile(unit, std::string("unit Unit1;\r\ninterface\r\n") + c.Uses + "\r\nimplementation\r\nend.\r\n");
    const std::vector<TKindUse> use = ScanKindUse({unit}, {}, {bde.get(), ibx.get()}, kDefaultCodePage);
    for (const auto& [got, expected] : {std::pair{use[0], c.BDE}, std::pair{use[1], c.IBX}}) {
      EXPECT_EQ(got.Units, expected.Units);
      EXPECT_EQ(got.ConvertedUnits, expected.ConvertedUnits);
    }
  }
}

}  // namespace
}  // namespace vex

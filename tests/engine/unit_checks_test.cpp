// The check over converted trees finds what it is there to find.
#include "unit_checks.h"

#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

TEST(UnitChecks, UsesCountsReadDottedNamesAndSkipWhatFollowsIn) {
  const auto counts =
      test::UsesCounts("uses Data.DB, Vex, Unit1 in 'Unit1.pas' {Form1}; implementation uses vex, Bde.DBTables;");
  EXPECT_EQ(counts, (std::map<std::string, int>{{"DATA.DB", 1}, {"VEX", 2}, {"UNIT1", 1}, {"BDE.DBTABLES", 1}}));
}

// A unit naming the new units twice, one still naming an old class, and one that no longer
// parses are each named; a unit as the conversion writes it passes.
TEST(UnitChecks, FaultsOfAConvertedTreeAreNamed) {
  TReplaceOptions options{"S"};
  auto bde = test::MakeKindReplacer(skBDE, options);
  test::TempDir dir;
  const std::string good =
      "unit Good;\ninterface\nuses DBTables, Vex, StrellBase, StrellMem;\n"
      "var Q: TVexQuery;\nimplementation\nend.\n";
  const std::string twice =
      "unit Twice;\ninterface\nuses DBTables, Vex, StrellBase, StrellMem;\n"
      "implementation\nuses Vex, StrellBase, StrellMem;\nend.\n";
  const std::string old =
      "unit Old;\ninterface\nuses DBTables, Vex, StrellBase, StrellMem;\n"
      "var T: TTable;\nimplementation\nend.\n";
  test::WriteFile(dir.path() / "Good.pas", good);
  test::WriteFile(dir.path() / "Twice.pas", twice);
  test::WriteFile(dir.path() / "Old.pas", old);
  test::WriteFile(dir.path() / "Form.dfm", "object F: TF\r\n  object Q: TQuery\r\n  end\r\nend\r\n");
  const auto path = [&](const char* name) { return (dir.path() / name).string(); };
  const test::TTreeChecks checks =
      test::CheckConvertedTree({path("Good.pas"), path("Twice.pas"), path("Old.pas"), path("Form.dfm")}, *bde, "");
  EXPECT_EQ(checks.Units, 3);
  EXPECT_EQ(checks.NamingNewUnitsOnce, 2);
  EXPECT_EQ(checks.UnitsNamingOldClasses, 1);
  EXPECT_EQ(checks.FormsNamingOldClasses, 1);
  if (test::TUnitParser::Instance().Available()) {
    EXPECT_EQ(checks.Parsing, 2) << checks.Faults;  // a unit named twice is a duplicate identifier
    EXPECT_NE(checks.Faults.find("Twice.pas: does not parse"), std::string::npos) << checks.Faults;
  }
}

}  // namespace
}  // namespace vex

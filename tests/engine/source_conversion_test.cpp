#include "engine_fixture.h"

#include "common/test_env.h"
#include "support/path_utils.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

using test::Crlf;

class SourceConversion : public ::testing::Test {
 protected:
  TReplaceOptions options{"S"};
  std::unique_ptr<TComponentReplacer> bde = test::MakeKindReplacer(skBDE, options);
};

TEST_F(SourceConversion, UsesClausesGainTheNewUnitsAndClassNamesAreReplaced) {
  const std::string unit = Crlf(
      "unit Main;\n"
      "interface\n"
      "uses Windows, DBTables, Forms;\n"
      "type TMain = class(TForm) Q: TQuery; T: tquery; U: TQUERY; end;\n"
      "implementation\n"
      "uses dbtables;\n"
      "procedure P; begin ShowMessage('TQuery in a string'); except on E: EDBEngineError do; end;\n"
      "end.\n");
  const TConvertedText out = bde->ConvertSourceText(unit, "/p/Main.pas");
  EXPECT_EQ(out.Text, Crlf("unit Main;\n"
                           "interface\n"
                           "uses Windows, DBTables, Vex, StrellBase, StrellMem, Forms;\n"
                           "type TMain = class(TForm) Q: TVexQuery; T: TVexQuery; U: TVexQuery; end;\n"
                           "implementation\n"
                           "uses dbtables, Vex, StrellBase, StrellMem;\n"
                           "procedure P; begin ShowMessage('TQuery in a string'); except on E: EVexError do; end;\n"
                           "end.\n"));
  EXPECT_EQ(out.Changes, 6);
  EXPECT_FALSE(out.Unchanged);
}

TEST_F(SourceConversion, TheOldUnitOutsideAUsesClauseIsNotExtended) {
  const TConvertedText out = bde->ConvertSourceText("var DBTables: Integer; uses X; DBTables := 1;", "u.pas");
  EXPECT_EQ(out.Changes, 0);
  EXPECT_TRUE(out.Unchanged);
  EXPECT_EQ(out.Text, "var DBTables: Integer; uses X; DBTables := 1;");
}

TEST_F(SourceConversion, ClassNamesInCommentsAreReplacedAndCount) {
  const TConvertedText out =
      bde->ConvertSourceText("{ a TQuery here } // TTable\r\n(* TStoredProc *) x", "u.pas");
  EXPECT_EQ(out.Text, "{ a TVexQuery here } // TVexTable\r\n(* TVexStoredProc *) x");
  EXPECT_EQ(out.Changes, 3);
}

TEST_F(SourceConversion, AnIbxSourceGetsTheNewUnitsOnlyBehindDBTables) {
  auto ibx = test::MakeKindReplacer(skIBX, options);
  const TConvertedText withUnit = ibx->ConvertSourceText("uses IBDatabase, DBTables; var D: TIBDatabase;", "u.pas");
  EXPECT_EQ(withUnit.Text, "uses IBDatabase, DBTables, Vex, StrellBase, StrellMem; var D: TVexConnection;");
  const TConvertedText without = ibx->ConvertSourceText("uses IBDatabase; var D: TIBDatabase;", "u.pas");
  EXPECT_EQ(without.Text, "uses IBDatabase; var D: TVexConnection;");
}

TEST_F(SourceConversion, ResourceDirectivesNameTheFormFilesThatExist) {
  test::TempDir dir;
  const std::string folder = dir.path().string() + kPathDelim;
  test::WriteFile(dir.path() / "Main.DFM", "object");
  test::WriteFile(dir.path() / "Other.nfm", "object");
  test::WriteFile(dir.path() / "Main1.dfm", "object");
  struct Case {
    const char* directive;
    std::string found;  // empty: no form
  };
  const Case cases[] = {
      {"{$R *.dfm}", folder + "Main.DFM"},
      {"{$r *.DFM}", folder + "Main.DFM"},
      {"{$RESOURCE *.dfm}", folder + "Main.DFM"},
      {"{$R Other.nfm}", folder + "Other.nfm"},
      {"{$R 'sub\\Other.nfm'}", folder + "Other.nfm"},  // a folder in the directive is not used
      {"{$R Main1.dfm}", ""},         // the base name must be letters only
      {"{$R *.res}", ""},
      {"{$R *.dfmx}", ""},
      {"{$R Missing.dfm}", ""},
      {"{ *.dfm in a plain comment }", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> forms;
    const TConvertedText out = bde->ConvertSourceText(std::string("unit Main;\r\n") + c.directive, folder + "Main.pas", &forms);
    EXPECT_EQ(out.Changes, 0) << c.directive;
    EXPECT_TRUE(out.Unchanged) << c.directive;
    if (c.found.empty())
      EXPECT_TRUE(forms.empty()) << c.directive << " found " << (forms.empty() ? "" : forms[0]);
    else
      EXPECT_EQ(forms, std::vector<std::string>{c.found}) << c.directive;
  }
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

TEST(AliasCollector, EveryTDatabaseRecordsItsAliasUnderTheFormAndComponentName) {
  TReplaceOptions options("S");
  auto bde = test::MakeKindReplacer(skBDE, options);
  bde->DBList().SetValue("maindb", "Old.Entry");
  bde->CollectDatabaseAliasesFromText(test::Crlf(
      "object DM: TDataModule\n"
      "  object Db1: TDatabase\n"
      "    AliasName = 'IBLocal'\n"
      "    DatabaseName = 'MainDB'\n"
      "  end\n"
      "  object Q: TQuery\n"
      "    DatabaseName = 'MainDB'\n"
      "  end\n"
      "  object Db2: TDatabase\n"
      "    DatabaseName = 'It''s'\n"
      "    object Sub: TDatabase\n"
      "    end\n"
      "    DatabaseName = 'AfterNested'\n"
      "  end\n"
      "  inherited Db3: TDatabase\n"
      "    DatabaseName = 'Inherited'\n"
      "  end\n"
      "end\n"));
  // A later alias of the same name (in any case) replaces the earlier entry in place; the END of
  // a nested object clears the current object; an inherited component contributes nothing.
  EXPECT_EQ(bde->DBList().Lines, (std::vector<std::string>{"MainDB=DM.Db1", "It''s=DM.Db2"}));
}

}  // namespace
}  // namespace vex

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
                           "uses dbtables;\n"
                           "procedure P; begin ShowMessage('TQuery in a string'); except on E: EVexError do; end;\n"
                           "end.\n"));
  EXPECT_EQ(out.Changes, 5);  // the units are named once: a unit is not named twice in one file
  EXPECT_FALSE(out.Unchanged);
  EXPECT_TRUE(test::EditsMakeTheText(unit, out));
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
  EXPECT_TRUE(test::EditsMakeTheText("{ a TQuery here } // TTable\r\n(* TStoredProc *) x", out));
  EXPECT_EQ(out.Changes, 3);
}

// A unit whose class names change names the new units once: behind the kind's main unit, else
// behind the first unit of the kind's library (with its unit scope name too), in the first
// clause that names one.  A unit named anywhere in the file is not named again, so a converted
// unit converts to itself.
TEST_F(SourceConversion, UsesClausesNameTheNewUnitsOnce) {
  struct Case {
    int kind;
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {skIBX, "uses IBDatabase, DBTables; var D: TIBDatabase;",
       "uses IBDatabase, DBTables, Vex, StrellBase, StrellMem; var D: TVexConnection;"},
      {skIBX, "uses IBDatabase; var D: TIBDatabase;",
       "uses IBDatabase, Vex, StrellBase, StrellMem; var D: TVexConnection;"},
      {skIBX, "uses IBX.IBQuery; var Q: TIBQuery;", "uses IBX.IBQuery, Vex, StrellBase, StrellMem; var Q: TVexQuery;"},
      {skIBX, "uses IBDatabase; var X: Integer;", "uses IBDatabase; var X: Integer;"},  // no class changed
      {skIBX, "interface uses Classes; implementation uses IBQuery; var Q: TIBQuery;",
       "interface uses Classes; implementation uses IBQuery, Vex, StrellBase, StrellMem; var Q: TVexQuery;"},
      {skIBX, "interface uses IBDatabase; var D: TIBDatabase; implementation uses IBQuery;",
       "interface uses IBDatabase, Vex, StrellBase, StrellMem; var D: TVexConnection; implementation uses IBQuery;"},
      {skIBX, "uses IBCustomDataSet; var F: TIBStringField;",
       "uses IBCustomDataSet, Vex, StrellBase, StrellMem, DB; var F: TStringField;"},
      {skIBX, "uses Data.DB, IBCustomDataSet; var F: TIBBCDField;",
       "uses Data.DB, IBCustomDataSet, Vex, StrellBase, StrellMem; var F: TBCDField;"},
      {skAnyDAC, "uses uADCompClient; var Q: TADQuery;",
       "uses uADCompClient, Vex, StrellBase, StrellMem; var Q: TVexQuery;"},
      {skAnyDAC, "uses uADCompClient, uADStanIntf;", "uses uADCompClient, uADStanIntf, Vex, StrellBase, StrellMem;"},
      {skAnyDAC, "uses uAddress; var Q: TADQuery;", "uses uAddress; var Q: TVexQuery;"},  // no AnyDAC unit
      // A driver link's provider class comes with its own unit, once, whichever library names it.
      {skAnyDAC,
       "uses uADCompClient, uADPhysMySQL; var L: TADPhysMySQLDriverLink; M: TADPhysMySQLDriverLink; "
       "S: TFDPhysSQLiteDriverLink;",
       "uses uADCompClient, MySQLVexProvider, SQLiteVexProvider, Vex, StrellBase, StrellMem, uADPhysMySQL; "
       "var L: TMySQLVexProvider; M: TMySQLVexProvider; S: TSQLiteVexProvider;"},
      {skAnyDAC, "uses uADCompClient, MySQLVexProvider; var L: TADPhysMySQLDriverLink;",
       "uses uADCompClient, Vex, StrellBase, StrellMem, MySQLVexProvider; var L: TMySQLVexProvider;"},
      {skAnyDAC, "uses FireDAC.Stan.Intf, FireDAC.Comp.Client; var C: TFDConnection; F: TFDAutoIncField;",
       "uses FireDAC.Stan.Intf, Vex, StrellBase, StrellMem, DB, FireDAC.Comp.Client; var C: TVexConnection; F: "
       "TAutoIncField;"},
      {skADO, "uses Data.Win.ADODB;", "uses Data.Win.ADODB, Vex, StrellBase, StrellMem;"},
      {skBDE, "uses Bde.DBTables;", "uses Bde.DBTables, Vex, StrellBase, StrellMem;"},
      {skBDE, "uses Forms, Unit1 in 'Unit1.pas' {Form1}, DBTables;",
       "uses Forms, Unit1 in 'Unit1.pas' {Form1}, DBTables, Vex, StrellBase, StrellMem;"},
      {skBDE, "uses DBTables, Vex; var Q: TQuery;", "uses DBTables, StrellBase, StrellMem, Vex; var Q: TVexQuery;"},
      {skBDE, "interface uses DBTables; implementation uses Vex;",
       "interface uses DBTables, StrellBase, StrellMem; implementation uses Vex;"},
      {skBDE, "uses DBTables, Vex, StrellBase, StrellMem; var Q: TVexQuery;",
       "uses DBTables, Vex, StrellBase, StrellMem; var Q: TVexQuery;"},
      // Units named in one branch of a conditional block: the new units go where every branch
      // sees them, behind the first library unit outside the block, else behind the clause's
      // last unit outside it.
      {skIBX,
       "uses SysUtils, {$IF CompilerVersion >= 23} IBX.IBDatabase, IBX.IBQuery, {$ELSE} IBDatabase, IBQuery, "
       "{$IFEND} Classes; var D: TIBDatabase;",
       "uses SysUtils, {$IF CompilerVersion >= 23} IBX.IBDatabase, IBX.IBQuery, {$ELSE} IBDatabase, IBQuery, "
       "{$IFEND} Classes, Vex, StrellBase, StrellMem; var D: TVexConnection;"},
      {skIBX, "uses {$IFDEF OLD} IBQuery, {$ENDIF} IBDatabase, Forms; var D: TIBDatabase;",
       "uses {$IFDEF OLD} IBQuery, {$ENDIF} IBDatabase, Vex, StrellBase, StrellMem, Forms; var D: TVexConnection;"},
      {skIBX, "uses Forms, {$IFDEF X} IBQuery {$ELSE} IBX.IBQuery {$ENDIF}; var Q: TIBQuery;",
       "uses Forms, Vex, StrellBase, StrellMem, {$IFDEF X} IBQuery {$ELSE} IBX.IBQuery {$ENDIF}; var Q: TVexQuery;"},
      {skBDE, "uses (*$IFNDEF A*) (*$IFDEF B*) DBTables, (*$ENDIF*) (*$ENDIF*) DB;",
       "uses (*$IFNDEF A*) (*$IFDEF B*) DBTables, (*$ENDIF*) (*$ENDIF*) DB, Vex, StrellBase, StrellMem;"},
      // With no unit outside the block, the block's own library unit is the only place.
      {skIBX, "uses {$IFDEF X} IBQuery {$ENDIF}; var Q: TIBQuery;",
       "uses {$IFDEF X} IBQuery, Vex, StrellBase, StrellMem {$ENDIF}; var Q: TVexQuery;"},
  };
  for (const Case& c : cases) {
    auto replacer = test::MakeKindReplacer(c.kind, options);
    const TConvertedText out = replacer->ConvertSourceText(c.in, "u.pas");
    EXPECT_EQ(out.Text, c.out) << c.in;
    EXPECT_EQ(out.Unchanged, std::string_view(c.in) == c.out) << c.in;
    EXPECT_TRUE(test::EditsMakeTheText(c.in, out)) << c.in;
    const TConvertedText again = replacer->ConvertSourceText(out.Text, "u.pas");
    EXPECT_TRUE(again.Unchanged) << c.in << " converted again gives " << again.Text;
    EXPECT_EQ(again.Changes, 0) << c.in;
  }
}

// One replacer with several kinds names the new units once, whichever kinds' units a clause names.
TEST_F(SourceConversion, SeveralKindsNameTheNewUnitsOnce) {
  std::unique_ptr<TComponentReplacer> mixed = test::MakeKindReplacer(skBDE, options);
  AddKind(*mixed, skIBX);
  AddKind(*mixed, skADO);
  AddKind(*mixed, skPelmora);
  const TConvertedText out = mixed->ConvertSourceText(
      "uses DBTables, IBQuery, ADODB, Pel; var Q: TQuery; I: TIBQuery; A: TADOQuery; P: TPelQuery;", "u.pas");
  EXPECT_EQ(out.Text,
            "uses DBTables, Vex, StrellBase, StrellMem, IBQuery, ADODB, Pel, OracleVexProvider; "
            "var Q: TVexQuery; I: TVexQuery; A: TVexQuery; P: TVexQuery;");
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
      {"{$R Main1.dfm}", ""},                           // the base name must be letters only
      {"{$R *.res}", ""},
      {"{$R *.dfmx}", ""},
      {"{$R Missing.dfm}", ""},
      {"{ *.dfm in a plain comment }", ""},
  };
  for (const Case& c : cases) {
    std::vector<std::string> forms;
    const TConvertedText out =
        bde->ConvertSourceText(std::string("unit Main;\r\n") + c.directive, folder + "Main.pas", &forms);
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
  // a nested object clears the current object; an inherited component that names its alias
  // counts like an object.
  EXPECT_EQ(bde->DBList().Lines, (std::vector<std::string>{"MainDB=DM.Db1", "It''s=DM.Db2", "Inherited=DM.Db3"}));
}

TEST(AliasCollector, TheFormNameComesFromTheFirstHeaderWhateverItsKeyword) {
  TReplaceOptions options("S");
  auto bde = test::MakeKindReplacer(skBDE, options);
  bde->CollectDatabaseAliasesFromText(
      test::Crlf("inherited ChildForm: TChildForm\n"
                 "  object DbChild: TDatabase\n"
                 "    DatabaseName = 'Child'\n"
                 "  end\n"
                 "end\n"));
  EXPECT_EQ(bde->DBList().Lines, (std::vector<std::string>{"Child=ChildForm.DbChild"}));
}

}  // namespace
}  // namespace vex

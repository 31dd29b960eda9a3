#include "engine_fixture.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

using test::Crlf;

class FormConversion : public ::testing::Test {
 protected:
  TReplaceOptions options{"S"};
  std::unique_ptr<TComponentReplacer> bde = test::MakeKindReplacer(skBDE, options);
};

TEST_F(FormConversion, AFormWithoutOldClassesIsLeftAlone) {
  const std::string form = Crlf("object Form1: TForm1\n  Caption = 'TQuery'\n  object B: TButton\n  end\nend\n");
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 0);
  EXPECT_TRUE(out.Unchanged);
  EXPECT_EQ(out.Text, form);
}

// Each converted object is rebuilt in place at its nesting level (the rebuilt header carries
// the indentation of the text before it and its own; the text after it resumes in column one);
// a property that the new class does not publish is dropped; the rest is copied as it stands.
TEST_F(FormConversion, ConvertedObjectsAreRebuiltInPlaceAtTheirLevel) {
  const std::string form = Crlf(
      "object Form1: TForm1\n"
      "  Left = 8\n"
      "  object Panel1: TPanel\n"
      "    object Q1: TQuery\n"
      "      SQL.Strings = (\n"
      "        'select 1')\n"
      "      Left = 1\n"
      "    end\n"
      "  end\n"
      "  object T1: ttable\n"
      "    TableName = 'X'\n"
      "    Bogus = 1\n"
      "  end\n"
      "end\n");
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 2);
  EXPECT_EQ(out.Text, Crlf("object Form1: TForm1\n"
                           "  Left = 8\n"
                           "  object Panel1: TPanel\n"
                           "        object Q1: TVexQuery\n"
                           "      SQL.Strings = (\n"
                           "                'select 1')\n"
                           "      Left = 1\n"
                           "    end\n"
                           "end\n"
                           "    object T1: TVexTable\n"
                           "    TableName = 'X'\n"
                           "  end\n"
                           "end\n"));
}

// A form whose lines end in LF alone (as many checkouts have them) keeps one kind of line end.
TEST_F(FormConversion, AFormWithBareLineFeedsKeepsThem) {
  const std::string form =
      "object Form1: TForm1\n  object Q1: TQuery\n    SQL.Strings = (\n      'select 1')\n  end\nend\n";
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 1);
  EXPECT_EQ(out.Text.find('\r'), std::string::npos) << out.Text;
  EXPECT_EQ(Crlf(out.Text), bde->ConvertFormText(Crlf(form)).Text);
}

TEST_F(FormConversion, PersistentFieldsStayInsideTheConvertedDataset) {
  const std::string form = Crlf(
      "object DM: TDataModule\n"
      "  OBJECT Q: TQUERY\n"
      "    Active = True\n"
      "    object QID: TIntegerField\n"
      "      FieldName = 'ID'\n"
      "    end\n"
      "    object QNAME: TStringField\n"
      "      FieldName = 'NAME'\n"
      "    end\n"
      "  END\n"
      "end\n");
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 1);
  EXPECT_EQ(out.Text, Crlf("object DM: TDataModule\n"
                           "    OBJECT Q: TVexQuery\n"
                           "    Active = True\n"
                           "    object QID: TIntegerField\n"
                           "      FieldName = 'ID'\n"
                           "    end\n"
                           "    object QNAME: TStringField\n"
                           "      FieldName = 'NAME'\n"
                           "    end\n"
                           "  end\n"
                           "end\n"));
}

TEST_F(FormConversion, AnObjectTheGrammarRejectsOnlyChangesItsClass) {
  const std::string form = Crlf("object F: TF\n  object Q: TQuery [0]\n    Bogus = 1\n  end\nend\n");
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 1);
  EXPECT_EQ(out.Text, Crlf("object F: TF\n  object Q: TVexQuery [0]\n    Bogus = 1\n  end\nend\n"));
}

// An inherited or inline block of an old class (the ancestor's component, as the descendant
// changes it) gets the new class and translated properties like an object.
TEST_F(FormConversion, InheritedAndInlineBlocksAreConvertedAndTheLevelsStayRight) {
  const std::string form = Crlf(
      "inherited F2: TF2\n"
      "  inherited Query1: TQuery\n"
      "    Tag = 1\n"
      "    Unknown = 2\n"
      "  end\n"
      "  inline Frame1: TFrame1\n"
      "    inline T1: TTable\n"
      "    end\n"
      "  end\n"
      "  object Q2: TQuery\n"
      "  end\n"
      "end\n");
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 3);
  EXPECT_EQ(out.Text, Crlf("inherited F2: TF2\n"
                           "    inherited Query1: TVexQuery\n"
                           "    Tag = 1\n"
                           "  end\n"
                           "inline Frame1: TFrame1\n"
                           "        inline T1: TVexTable\n"
                           "    end\n"
                           "end\n"
                           "    object Q2: TVexQuery\n"
                           "  end\n"
                           "end\n"));
}

// Characters outside any code page survive a rebuilt object: the parser works on the text.
TEST_F(FormConversion, NonAsciiTextInARebuiltObjectIsKept) {
  const std::string sql = "'select * from \xD0\x9A\xD0\xBB\xD0\xB8\xD0\xB5\xD0\xBD\xD1\x82\xD1\x8B /* \xE4\xB8\xAD */'";
  const std::string form = Crlf("object F: TF\n  object Q: TQuery\n    SQL.Strings = (\n      " + sql + ")\n  end\nend\n");
  const TConvertedText out = bde->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Changes, 1);
  EXPECT_NE(out.Text.find(sql + ")\r\n"), std::string::npos) << out.Text;
}

// Huge and deep forms are converted (or refused with an error), never a crash.
TEST_F(FormConversion, AHugeSqlListAndADeepNestingAreConverted) {
  std::string sql = "object F: TF\r\n  object Q: TQuery\r\n    SQL.Strings = (\r\n";
  for (int i = 0; i < 50000; ++i) sql += "      'select " + std::to_string(i) + "'\r\n";
  sql += "      'end')\r\n  end\r\nend\r\n";
  const TConvertedText bigSql = bde->ConvertFormText(sql);
  EXPECT_TRUE(test::EditsMakeTheText(sql, bigSql));
  EXPECT_EQ(bigSql.Changes, 1);
  EXPECT_NE(bigSql.Text.find("'select 49999'"), std::string::npos);
  EXPECT_EQ(bigSql.Text.find("TQuery"), std::string::npos);

  std::string deep = "object F: TF\r\n  object Q: TQuery\r\n";
  for (int i = 0; i < 1000; ++i) deep += "object P" + std::to_string(i) + ": TPanel\r\n";
  for (int i = 0; i < 1000; ++i) deep += "end\r\n";
  deep += "  end\r\nend\r\n";
  const TConvertedText nested = bde->ConvertFormText(deep);
  EXPECT_TRUE(test::EditsMakeTheText(deep, nested));
  EXPECT_EQ(nested.Changes, 1);
  EXPECT_NE(nested.Text.find("object P999: TPanel"), std::string::npos);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// Persistent fields of a library's own field classes get the standard classes, inside a
// converted dataset and inside any other object; a property the standard class does not
// publish goes with its line, everything else stays byte for byte.
TEST(FieldConversion, LibraryFieldClassesBecomeTheStandardOnes) {
  TReplaceOptions options{"S"};
  auto ibx = test::MakeKindReplacer(skIBX, options);
  const std::string form = Crlf(
      "object F: TF\n"
      "  object Q: TIBQuery\n"
      "    Left = 8\n"
      "    object QNAME: TIBStringField\n"
      "      FieldName = 'NAME'\n"
      "      EmptyAsNull = False\n"
      "      DisplayLabel =\n"
      "        'A long ' +\n"
      "        'label'\n"
      "      Size = 30\n"
      "    end\n"
      "    object QSUM: TIBBCDField\n"
      "      FieldName='SUM'\n"
      "      Precision = 18\n"
      "    end\n"
      "  end\n"
      "  object CDS: TClientDataSet\n"
      "    object CDSX: TIBStringField\n"
      "      EmptyAsNull = False  Size = 4\n"
      "      Required = True EmptyAsNull = True\n"
      "    end\n"
      "  end\n"
      "end\n");
  const TConvertedText out = ibx->ConvertFormText(form);
  EXPECT_TRUE(test::EditsMakeTheText(form, out));
  EXPECT_EQ(out.Text, Crlf("object F: TF\n"
                           "    object Q: TVexQuery\n"
                           "    Left = 8\n"
                           "    object QNAME: TStringField\n"
                           "      FieldName = 'NAME'\n"
                           "      DisplayLabel =\n"
                           "        'A long ' +\n"
                           "        'label'\n"
                           "      Size = 30\n"
                           "    end\n"
                           "    object QSUM: TBCDField\n"
                           "      FieldName='SUM'\n"
                           "      Precision = 18\n"
                           "    end\n"
                           "  end\n"
                           "object CDS: TClientDataSet\n"
                           "    object CDSX: TStringField\n"
                           "      Size = 4\n"
                           "      Required = True \n"
                           "    end\n"
                           "  end\n"
                           "end\n"));
  EXPECT_EQ(out.Changes, 4);
  ASSERT_EQ(out.ReplacedFields.size(), 3u);
  EXPECT_EQ(out.ReplacedFields[0].Object, "QNAME");
  EXPECT_EQ(out.ReplacedFields[0].OldClass, "TIBStringField");
  EXPECT_EQ(out.ReplacedFields[0].NewClass, "TStringField");
  EXPECT_EQ(out.ReplacedFields[0].DroppedProperties, std::vector<std::string>{"EmptyAsNull"});
  EXPECT_TRUE(out.ReplacedFields[1].DroppedProperties.empty());
  EXPECT_EQ(out.ReplacedFields[2].DroppedProperties, (std::vector<std::string>{"EmptyAsNull", "EmptyAsNull"}));
  // Converted once, a form converts to itself.
  EXPECT_TRUE(ibx->ConvertFormText(out.Text).Unchanged);
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// A dataset's alias that no TDatabase defines loses its DatabaseName but stays visible, and so
// does the BDE configuration alias a TDatabase stands for.
TEST(AliasLookup, AnAliasNoTDatabaseDefinesIsListed) {
  TReplaceOptions options{"S"};
  auto bde = test::MakeKindReplacer(skBDE, options);
  bde->DBList().SetValue("Known", "DM.Db");
  const TConvertedText out =
      bde->ConvertFormText(Crlf("object F: TF\n"
                                "  object Q1: TQuery\n    DatabaseName = 'DBDEMOS'\n  end\n"
                                "  object Q2: TTable\n    DatabaseName = 'Known'\n  end\n"
                                "  object Q3: TTable\n    DatabaseName = 'DBDEMOS'\n  end\n"
                                "  object Db: TDatabase\n    AliasName = 'IBLocal'\n    DatabaseName = 'Known'\n  end\n"
                                "end\n"));
  EXPECT_EQ(out.UnresolvedAliases, (std::vector<std::string>{"DBDEMOS", "IBLocal"}));
  EXPECT_NE(out.Text.find("Connection = DM.Db"), std::string::npos) << out.Text;
}

}  // namespace
}  // namespace vex

// A replace run over a folder whose forms are resource-wrapped binary data: the forms are
// converted, written back resource-wrapped under their own resource name, and a restore
// brings the original bytes back.
#include "cli_fixture.h"

#include <gtest/gtest.h>

namespace vex::test {
namespace {

namespace fs = std::filesystem;

// Takes one small unit and its form through the whole cycle: text to binary, convert, back to
// text, restore. The folder is captured before the conversion and compared after the restore, so
// every step works on what the previous one left on disk. The constants give the unit, its form
// and the text expected after conversion.
constexpr const char* kUnit =
    "unit Data;\r\n\r\ninterface\r\n\r\nuses\r\n  SysUtils, Classes, DB, DBTables;\r\n\r\n"
    "type\r\n  TDataModule1 = class(TDataModule)\r\n    Query1: TQuery;\r\n  end;\r\n\r\n"
    "implementation\r\n\r\n{$R *.DFM}\r\n\r\nend.\r\n";

constexpr const char* kFormText =
    "object DataModule1: TDataModule1\r\n"
    "  Left = 200\r\n"
    "  Top = 120\r\n"
    "  object Query1: TQuery\r\n"
    "    SQL.Strings = (\r\n"
    "      'select * from orders')\r\n"
    "    Left = 16\r\n"
    "    Top = 8\r\n"
    "  end\r\n"
    "end\r\n";

// Differs from kFormText only in the class of Query1; the properties must survive unchanged.
constexpr const char* kConvertedText =
    "object DataModule1: TDataModule1\r\n"
    "  Left = 200\r\n"
    "  Top = 120\r\n"
    "  object Query1: TVexQuery\r\n"
    "    SQL.Strings = (\r\n"
    "      'select * from orders')\r\n"
    "    Left = 16\r\n"
    "    Top = 8\r\n"
    "  end\r\n"
    "end\r\n";

TEST(BinaryFormReplace, ResourceWrappedFormsAreConvertedInTheirFormatAndRestored) {
  TempDir tmp;
  const fs::path app = tmp.path() / "app";
  WriteFile(app / "Data.pas", kUnit);
  // Kept outside the app folder so that neither the run nor the captured tree includes it.
  WriteFile(tmp.path() / "form.txt", kFormText);
  std::string out;
  ASSERT_EQ(RunCommand(Vexmigrate("form tobinary " + Quote(tmp.path() / "form.txt") + " " + Quote(app / "DATA.DFM")),
                       &out),
            0)
      << out;
  const TTree before = ReadTree(app);
  const std::string original = before.at("DATA.DFM");
  // 3 leading bytes, 12 letters of name, a NUL and 2 more bytes make 18; the size field follows,
  // and the stream begins at 22.
  const std::string header = std::string("\xFF\x0A\x00TDATAMODULE1\x00\x30\x10", 18);
  ASSERT_EQ(original.substr(0, header.size()), header);

  ASSERT_EQ(RunCommand(Vexmigrate("convert --from BDE --quiet --dir " + Quote(app)), &out), 0) << out;
  const std::string converted = ReadFile(app / "DATA.DFM");
  EXPECT_EQ(converted.substr(0, header.size()), header);
  // The casts stop bytes from 80 hex up from being sign-extended where char is signed.
  const auto size = static_cast<std::uint32_t>(static_cast<unsigned char>(converted[18]) |
                                               static_cast<unsigned char>(converted[19]) << 8 |
                                               static_cast<unsigned char>(converted[20]) << 16 |
                                               static_cast<unsigned char>(converted[21]) << 24);
  // The new class name is three letters longer, so a size carried over from the old header would
  // not match.
  EXPECT_EQ(size, converted.size() - 22);
  ASSERT_EQ(RunCommand(Vexmigrate("form totext " + Quote(app / "DATA.DFM") + " " + Quote(tmp.path() / "out.txt")),
                       &out),
            0)
      << out;
  EXPECT_EQ(ReadFile(tmp.path() / "out.txt"), kConvertedText);
  EXPECT_TRUE(fs::exists(app / "RBackup" / "DATA.~DFM"));

  ASSERT_EQ(RunCommand(Vexmigrate("restore " + Quote(app / "RBackup" / "RExpert.reu")), &out), 0) << out;
  TTree after = ReadTree(app);
  // The run's own backups, log and report were not in the first capture, so they are dropped
  // before comparing.
  std::erase_if(after, [](const auto& e) {
    return e.first.starts_with("RBackup/") || e.first == "Wiz_Log.txt" || e.first == "Wiz_Report.md";
  });
  // Compares names and contents, so the unit must be restored as well as the form.
  EXPECT_TRUE(after == before);
}

}  // namespace
}  // namespace vex::test

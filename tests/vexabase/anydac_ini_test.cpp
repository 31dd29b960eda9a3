// Reading one section of an AnyDAC ini file: keys in file order, whatever the encoding.
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "vexabase/vex_anydac.h"

namespace vex {
namespace {

using Lines = std::vector<std::string>;

TEST(ReadIniSection, GivesTheSectionsKeysInFileOrderRepeatsIncluded) {
  const std::string defs = (test::FixturesDir() / "anydac" / "connection_defs.ini").string();
  // Server stands twice in the expected list, each at its own place, so a caller that wants one
  // value must choose between the repeats.
  EXPECT_EQ(ReadIniSection(defs, "main"), (Lines{"DriverID=PG", "Database=sales", "Server=db.example.com",
                                                 "User_Name=o'brien", "Password=s3cret", "Server=repeated"}));
  EXPECT_EQ(ReadIniSection(defs, "Other"), (Lines{"DriverID=MSSQL", "Server=elsewhere"}));
  // A missing section, an empty file name and an absent file all give an empty list, not an
  // exception.
  EXPECT_TRUE(ReadIniSection(defs, "Missing").empty());
  EXPECT_TRUE(ReadIniSection("", "Main").empty());
  EXPECT_TRUE(ReadIniSection(defs + ".absent", "Main").empty());
}

TEST(ReadIniSection, ReadsByteOrderMarksAndTheAnsiCodePage) {
  test::TempDir dir;
  const auto utf16 = dir.path() / "utf16.ini";
  // "[S]\r\nK=é\r\n" in UTF-16 LE with its mark.
  test::WriteFile(utf16, std::string("\xFF\xFE[\0S\0]\0\r\0\n\0K\0=\0\xE9\0\r\0\n\0", 22));
  // The header is [S] but the lookup asks for s, so case does not count; the unit 0x00E9 comes
  // back as UTF-8 C3 A9.
  EXPECT_EQ(ReadIniSection(utf16.string(), "s"), (Lines{"K=\xC3\xA9"}));
  const auto ansi = dir.path() / "ansi.ini";
  // Without a mark, the single byte E9 must be decoded through the code page.
  test::WriteFile(ansi, "[S]\r\nK=caf\xE9\r\n");
  EXPECT_EQ(ReadIniSection(ansi.string(), "S"), (Lines{"K=caf\xC3\xA9"}));
  const auto utf8 = dir.path() / "utf8.ini";
  // Lines end in a bare line feed here, where the two files above use CR LF.
  test::WriteFile(utf8, "\xEF\xBB\xBF[S]\nK=caf\xC3\xA9\n");
  EXPECT_EQ(ReadIniSection(utf8.string(), "S"), (Lines{"K=caf\xC3\xA9"}));
}

}  // namespace
}  // namespace vex

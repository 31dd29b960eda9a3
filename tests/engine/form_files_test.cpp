/*
 * These tests pin down how form and unit files are turned from raw bytes into text and back
 * without losing a byte. Reading picks the encoding from the leading mark, or falls back to the
 * given ANSI code page, and keeps it beside the text. The writing functions need that same record
 * to rebuild the file. Binary forms take a longer path: the resource wrapper is removed, the
 * stream becomes object text, and writing reverses both steps.
 */
#include "engine/replacer.h"
#include "support/errors.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

using namespace std::string_literals;

TEST(FormFiles, TextFilesAreDecodedByTheirMark) {
  struct Case {
    std::string bytes;
    TEncodingKind kind;
    std::string text;
  };
  // The s suffix on the UTF-16 row keeps its zero bytes; a plain literal would end at the first
  // one. A part of a mark counts as ordinary text: a lone 0xFF becomes U+00FF, which is C3 BF in
  // UTF-8.
  const Case cases[] = {
      {"", TEncodingKind::Default, ""},
      {"\xFF\xFE", TEncodingKind::Unicode, ""},
      {"\xFF\xFEu\0n\0"s, TEncodingKind::Unicode, "un"},
      {"\xEF\xBB\xBF", TEncodingKind::UTF8, ""},
      {"\xEF\xBB\xBFz\xC3\xA9", TEncodingKind::UTF8, "z\xC3\xA9"},
      {"\xE9t\xE9", TEncodingKind::Default, "\xC3\xA9t\xC3\xA9"},
      {"\xFF", TEncodingKind::Default, "\xC3\xBF"},
      {"\xEF\xBB", TEncodingKind::Default, "\xC3\xAF\xC2\xBB"},
  };
  for (const Case& c : cases) {
    const TFormFile f = ReadTextFile(c.bytes, 1252);
    EXPECT_EQ(f.Encoding.Kind, c.kind) << c.bytes;
    EXPECT_EQ(f.Text, c.text) << c.bytes;
    EXPECT_FALSE(f.IsResource);
    // Written back, the file is the same bytes again.
    EXPECT_EQ(TextFileBytes(f.Text, f.Encoding), c.bytes);
  }
}

TEST(FormFiles, EveryAnsiByteSurvivesTheRoundTrip) {
  std::string all;
  // Bytes that a code page leaves unassigned, such as 0x81 in 1252 and 0x98 in 1251, must survive
  // as well.
  for (int c = 1; c < 256; ++c) all += static_cast<char>(c);
  for (int codePage : {1252, 1251, 1250}) {
    const TFormFile f = ReadTextFile(all, codePage);
    EXPECT_EQ(TextFileBytes(f.Text, f.Encoding), all) << codePage;
  }
}

// Text is decoded without a file name (the run names the file, see ReplaceRun); a binary form's
// reader names it with the offset of the damage.
TEST(FormFiles, DamagedTextIsAnErrorOfTheErrorFamily) {
  EXPECT_THROW(ReadTextFile(std::string("\xFF\xFEx", 3), 1252), EEncodingError);  // UTF-16 of odd length
  try {
    // The length is explicit because of the zero byte: 3 bytes plus the 6 of the name make 9, so
    // the name's closing zero is absent.
    ReadFormFile(std::string("\xFF\x0A\x00TFORM1", 9), 1252, "cut.dfm");  // header cut short
    FAIL();
  } catch (const EVexError& e) {
    EXPECT_EQ(e.FileName, "cut.dfm");
  }
}

TEST(FormFiles, ResourceFormsAreReadThroughTheirTextAndWrittenBackWithTheirName) {
  const std::string text = "object Form1: TForm1\r\n  Left = 8\r\nend\r\n";
  TRCData rc;
  rc.Name = "TFORM1";
  const std::string bytes = WrapResource(rc, ObjectTextToBinary(text, "f.dfm"));
  const TFormFile f = ReadFormFile(bytes, 1252, "f.dfm");
  ASSERT_TRUE(f.IsResource);
  EXPECT_EQ(f.RCData.Name, "TFORM1");
  EXPECT_NE(f.Text.find("Left = 8"), std::string::npos);
  const std::string written = FormFileBytes(f.Text + "", f, "f.dfm");
  EXPECT_EQ(written.substr(0, 10), std::string("\xFF\x0A\x00TFORM1\x00", 10));
  EXPECT_EQ(written.substr(10, 2), "\x30\x10");
  // The size is little-endian at offset 12, and its low two bytes are enough for so short a form.
  // The header takes 10 + 2 + 4 = 16 bytes, and the rest must be exactly the stream.
  const auto size = static_cast<unsigned char>(written[12]) | static_cast<unsigned char>(written[13]) << 8;
  EXPECT_EQ(static_cast<std::size_t>(size) + 16, written.size());
}

TEST(FormFiles, FormsThatAreNotResourceWrappedAreText) {
  // The stream signature alone does not make a form binary; without the resource header the bytes
  // pass through as text.
  const TFormFile f = ReadFormFile("TPF0 bare stream", 1252, "b.dfm");
  EXPECT_FALSE(f.IsResource);
  EXPECT_EQ(f.Text, "TPF0 bare stream");
  const TFormFile u = ReadFormFile("\xEF\xBB\xBFobject", 1252, "u.dfm");
  EXPECT_EQ(u.Encoding.Kind, TEncodingKind::UTF8);
  EXPECT_EQ(FormFileBytes(u.Text, u, "u.dfm"), "\xEF\xBB\xBFobject");
}

}  // namespace
}  // namespace vex

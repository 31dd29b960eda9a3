// Each value type of the binary component stream: the bytes a text value turns into, the text a
// stored value is written as, object headers, resource headers.
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "forms/binary_form.h"
#include "support/errors.h"

namespace vex {
namespace {

std::string Bytes(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s += static_cast<char>(b);
  return s;
}

std::string ShortStr(std::string_view s) { return static_cast<char>(s.size()) + std::string(s); }

// A stream whose root object "F: TForm" has the one property X with the given value bytes.
std::string StreamWithValue(std::string_view valueBytes) {
  return "TPF0" + ShortStr("TForm") + ShortStr("F") + ShortStr("X") + std::string(valueBytes) + Bytes({0, 0});
}

std::string TextWithValue(std::string_view valueText) {
  return "object F: TForm\r\n  X = " + std::string(valueText) + "\r\nend\r\n";
}

struct TValueRow {
  const char* Text;
  std::string Stored;  // the value's bytes, tag first
};

// Values whose text and bytes map onto each other both ways.
const TValueRow kValueRows[] = {
    {"0", Bytes({2, 0})},
    {"-128", Bytes({2, 0x80})},
    {"128", Bytes({3, 0x80, 0})},
    {"-32769", Bytes({4, 0xFF, 0x7F, 0xFF, 0xFF})},
    {"2147483648", Bytes({0x13, 0, 0, 0, 0x80, 0, 0, 0, 0})},
    {"-9223372036854775808", Bytes({0x13, 0, 0, 0, 0, 0, 0, 0, 0x80})},
    {"1.000000000000000000", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0xFF, 0x3F})},
    {"0.100000000000000000", Bytes({5, 0xCD, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xCC, 0xFB, 0x3F})},
    {"-2.500000000000000000", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xA0, 0x00, 0xC0})},
    {"1.5s", Bytes({0x0F, 0, 0, 0xC0, 0x3F})},
    {"12345c", Bytes({0x10, 0x39, 0x30, 0, 0, 0, 0, 0, 0})},
    {"38702.5d", Bytes({0x11, 0, 0, 0, 0, 0xD0, 0xE5, 0xE2, 0x40})},
    {"''", Bytes({6, 0})},
    {"'abc'", Bytes({6, 3, 'a', 'b', 'c'})},
    {"'It'#39's'", Bytes({6, 4, 'I', 't', '\'', 's'})},
    {"#13#10", Bytes({6, 2, 13, 10})},
    // Codes up to 255 are the bytes of an 8-bit string (forms of the ANSI era keep theirs).
    {"'Caf'#233", Bytes({6, 4, 'C', 'a', 'f', 0xE9})},
    // Above 255: UTF-8 when shorter than UTF-16, wide otherwise.
    {"#1055#1088", Bytes({0x12, 2, 0, 0, 0, 0x1F, 0x04, 0x40, 0x04})},
    {"#1055' '#1088", Bytes({0x14, 5, 0, 0, 0, 0xD0, 0x9F, ' ', 0xD1, 0x80})},
    {"#55357#56832", Bytes({0x12, 2, 0, 0, 0, 0x3D, 0xD8, 0x00, 0xDE})},
    {"DataSource1", Bytes({7, 11, 'D', 'a', 't', 'a', 'S', 'o', 'u', 'r', 'c', 'e', '1'})},
    {"Form2.T", Bytes({7, 7, 'F', 'o', 'r', 'm', '2', '.', 'T'})},
    {"False", Bytes({8})},
    {"True", Bytes({9})},
    {"nil", Bytes({0x0D})},
    {"Null", Bytes({0})},
    {"[]", Bytes({0x0B, 0})},
    {"[fsBold, fsItalic]", Bytes({0x0B, 6, 'f', 's', 'B', 'o', 'l', 'd', 8, 'f', 's', 'I', 't', 'a', 'l', 'i', 'c', 0})},
    {"()", Bytes({1, 0})},
    {"(\r\n    'a'\r\n    2)", Bytes({1, 6, 1, 'a', 2, 2, 0})},
    // Items of string lists are stored as UTF-8 even where UTF-16 would be as short.
    {"(\r\n    #1055#1088)", Bytes({1, 0x14, 4, 0, 0, 0, 0xD0, 0x9F, 0xD1, 0x80, 0})},
    {"{}", Bytes({0x0A, 0, 0, 0, 0})},
    {"{\r\n    0102FF}", Bytes({0x0A, 3, 0, 0, 0, 1, 2, 0xFF})},
    {"<>", Bytes({0x0E, 0})},
    {"<\r\n    item\r\n      A = 1\r\n    end>", Bytes({0x0E, 1, 1, 'A', 2, 1, 0, 0})},
    {"<\r\n    item [2]\r\n    end\r\n    item\r\n    end>", Bytes({0x0E, 2, 2, 1, 0, 1, 0, 0})},
};

TEST(BinaryValues, TextAndStoredBytesMapOntoEachOther) {
  for (const auto& row : kValueRows) {
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(ObjectTextToBinary(TextWithValue(row.Text)), StreamWithValue(row.Stored));
    EXPECT_EQ(ObjectBinaryToText(StreamWithValue(row.Stored)), TextWithValue(row.Text));
  }
}

TEST(BinaryValues, LongStringsSplitIntoPiecesOfSixtyFourAndUseLongLengthsAbove255) {
  const std::string s(300, 'x');
  const std::string stored = Bytes({0x0C, 0x2C, 0x01, 0, 0}) + s;
  std::string text = "\r\n    ";
  for (std::size_t at = 0; at < s.size(); at += 64) {
    text += "'" + s.substr(at, 64) + "'";
    if (at + 64 < s.size()) text += " +\r\n    ";
  }
  EXPECT_EQ(ObjectBinaryToText(StreamWithValue(stored)), TextWithValue(text));
  EXPECT_EQ(ObjectTextToBinary(TextWithValue(text)), StreamWithValue(stored));
  // Codes count as one character each; a string of exactly 64 stays on the property's line.
  const std::string codes = Bytes({6, 65}) + std::string(64, 'y') + "\t";
  EXPECT_EQ(ObjectBinaryToText(StreamWithValue(codes)),
            TextWithValue("\r\n    '" + std::string(64, 'y') + "' +\r\n    #9"));
  const std::string exact = Bytes({6, 64}) + std::string(64, 'z');
  EXPECT_EQ(ObjectBinaryToText(StreamWithValue(exact)), TextWithValue("'" + std::string(64, 'z') + "'"));
}

TEST(BinaryValues, BinaryDataIsWrittenAsHexLinesOf32Bytes) {
  std::string data;
  for (int i = 0; i < 40; ++i) data += static_cast<char>(i * 7);
  const std::string stored = Bytes({0x0A, 40, 0, 0, 0}) + data;
  const std::string text = ObjectBinaryToText(StreamWithValue(stored));
  EXPECT_NE(text.find("X = {\r\n    00070E15"), std::string::npos) << text;
  EXPECT_NE(text.find("\r\n    E0E7EEF5FC030A11}\r\n"), std::string::npos) << text;
  EXPECT_EQ(ObjectTextToBinary(text), StreamWithValue(stored));
}

// Distinctions that the text cannot carry: written as the nearest text, read back as what the
// IDE's writer stores for that text.
TEST(BinaryValues, ValuesTheTextCannotDistinguishComeBackInTheIdesChoice) {
  const struct {
    std::string Stored;
    const char* Text;
    std::string Back;
  } rows[] = {
      {Bytes({4, 5, 0, 0, 0}), "5", Bytes({2, 5})},
      {Bytes({0x13, 5, 0, 0, 0, 0, 0, 0, 0}), "5", Bytes({2, 5})},
      {Bytes({0x0C, 2, 0, 0, 0, 'a', 'b'}), "'ab'", Bytes({6, 2, 'a', 'b'})},
      {Bytes({0x12, 2, 0, 0, 0, 'a', 0, 'b', 0}), "'ab'", Bytes({6, 2, 'a', 'b'})},
      {Bytes({0x14, 2, 0, 0, 0, 0xC3, 0xA9}), "#233", Bytes({6, 1, 0xE9})},
      {Bytes({0x15, 0, 0, 0, 0, 0, 0, 0xF8, 0x3F}), "1.500000000000000000",
       Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    const std::string text = ObjectBinaryToText(StreamWithValue(row.Stored));
    EXPECT_EQ(text, TextWithValue(row.Text));
    EXPECT_EQ(ObjectTextToBinary(text), StreamWithValue(row.Back));
  }
}

TEST(BinaryValues, ExtendedValuesThatSixteenDigitsCannotHoldGetMoreDigits) {
  // 1/3 in extended precision needs more than 16 digits to come back exactly.
  const std::string third = Bytes({5, 0xAB, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xAA, 0xFD, 0x3F});
  const std::string text = ObjectBinaryToText(StreamWithValue(third));
  EXPECT_EQ(ObjectTextToBinary(text), StreamWithValue(third)) << text;
  const std::string tiny = Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0x80, 0x01, 0x00});  // far below 1E-18
  EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(StreamWithValue(tiny))), StreamWithValue(tiny));
}

TEST(BinaryValues, ObjectHeadersCarryFlagsChildPositionsAndOptionalNames) {
  const struct {
    const char* Header;
    std::string Stored;
  } rows[] = {
      {"object A: TB", ShortStr("TB") + ShortStr("A")},
      {"object TB", ShortStr("TB") + ShortStr("")},
      {"inherited A: TB", Bytes({0xF1}) + ShortStr("TB") + ShortStr("A")},
      {"inherited A: TB [3]", Bytes({0xF3, 2, 3}) + ShortStr("TB") + ShortStr("A")},
      {"inline A: TB", Bytes({0xF4}) + ShortStr("TB") + ShortStr("A")},
      {"object A: TB [200]", Bytes({0xF2, 3, 200, 0}) + ShortStr("TB") + ShortStr("A")},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Header);
    const std::string text = "object F: TForm\r\n  " + std::string(row.Header) + "\r\n  end\r\nend\r\n";
    const std::string stored = "TPF0" + ShortStr("TForm") + ShortStr("F") + Bytes({0}) + row.Stored + Bytes({0, 0, 0});
    EXPECT_EQ(ObjectTextToBinary(text), stored);
    EXPECT_EQ(ObjectBinaryToText(stored), text);
  }
}

TEST(BinaryValues, TextReaderAcceptsTheLooserSpellingsOfHandWrittenForms) {
  const struct {
    const char* Text;
    std::string Stored;
  } rows[] = {
      {"'a' + 'b'+#99", Bytes({6, 3, 'a', 'b', 'c'})},
      {"$FF", Bytes({3, 0xFF, 0})},
      {"#$41", Bytes({6, 1, 'A'})},
      {"TRUE", Bytes({9})},
      {"[ a ,b ]", Bytes({0x0B, 1, 'a', 1, 'b', 0})},
      {"{ 01 02\r\n 0a }", Bytes({0x0A, 3, 0, 0, 0, 1, 2, 10})},
      {"( 1 2 )", Bytes({1, 2, 1, 2, 2, 0})},
      {"+7", Bytes({2, 7})},
      {"1E2", Bytes({5, 0, 0, 0, 0, 0, 0, 0, 0xC8, 0x05, 0x40})},
      // A literal non-ASCII character makes a Unicode string, whatever its code.
      {"'Caf\xC3\xA9'", Bytes({0x14, 5, 0, 0, 0, 'C', 'a', 'f', 0xC3, 0xA9})},
      // A byte that is not UTF-8 stays an 8-bit character.
      {"'Caf\xE9'", Bytes({6, 4, 'C', 'a', 'f', 0xE9})},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    EXPECT_EQ(ObjectTextToBinary("object F: TForm X  =  " + std::string(row.Text) + "\nEND"), StreamWithValue(row.Stored));
  }
}

TEST(BinaryValues, FixtureWithEveryValueTypeIsAFixedPointOfBothConversions) {
  const std::string text = test::ReadFile(test::FixturesDir() / "binary_forms" / "all_values.dfm");
  const std::string binary = ObjectTextToBinary(text, "all_values.dfm");
  EXPECT_EQ(ObjectBinaryToText(binary), text);
  EXPECT_EQ(ObjectTextToBinary(ObjectBinaryToText(binary)), binary);
}

TEST(BinaryValues, ResourceHeaderIsReadAndWrittenWithNameFlagsAndExactSize) {
  const std::string stream = ObjectTextToBinary("object Form1: TForm1\r\nend\r\n");
  TRCData rc;
  rc.Name = "TFORM1";
  const std::string file = WrapResource(rc, stream);
  EXPECT_EQ(file.substr(0, 13), Bytes({0xFF, 0x0A, 0, 'T', 'F', 'O', 'R', 'M', '1', 0, 0x30, 0x10}) +
                                    static_cast<char>(stream.size()));
  EXPECT_EQ(file.substr(13, 3), Bytes({0, 0, 0}));
  EXPECT_TRUE(IsResourceForm(file));
  EXPECT_FALSE(IsResourceForm(stream));
  EXPECT_FALSE(IsResourceForm(Bytes({0xFF, 0x0A})));

  // Flags other than 30 10 are ignored when read.
  std::string otherFlags = file;
  otherFlags[10] = 0x50;
  TRCData back;
  EXPECT_EQ(ReadResourceHeader(otherFlags, back), 16u);
  EXPECT_EQ(back.Name, "TFORM1");
  EXPECT_EQ(back.Size, static_cast<std::int32_t>(stream.size()));
  EXPECT_EQ(ResourceFormToText(otherFlags, back), "object Form1: TForm1\r\nend\r\n");
}

}  // namespace
}  // namespace vex

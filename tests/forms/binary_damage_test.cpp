// Damaged binary forms and malformed text forms stop with EFormDataError naming the file and
// the offset; nothing crashes, hangs or allocates what the data merely claims.
#include <gtest/gtest.h>

#include "common/test_env.h"
#include "forms/binary_form.h"
#include "support/errors.h"

namespace vex {
namespace {

// The binary is made from a text fixture, so these tests also depend on ObjectTextToBinary
// accepting it.
std::string FixtureStream() {
  return ObjectTextToBinary(test::ReadFile(test::FixturesDir() / "binary_forms" / "all_values.dfm"));
}

// Runs the conversion; true when it succeeded, false when it raised EFormDataError (any other
// exception fails the test).
bool Converts(std::string_view binary) {
  try {
    ObjectBinaryToText(binary, "damaged.dfm");
    return true;
  } catch (const EFormDataError& e) {
    EXPECT_EQ(e.FileName, "damaged.dfm");
    EXPECT_GE(e.Offset, 0);
    // The offset may equal the size, since data that ends too early is noticed just behind its
    // last byte.
    EXPECT_LE(e.Offset, static_cast<std::int64_t>(binary.size()));
    return false;
  }
}

TEST(BinaryDamage, EveryTruncationOfAFormIsAnError) {
  const std::string stream = FixtureStream();
  // Covers each length from 0 to one byte short; the whole stream is converted afterwards to prove
  // that the fixture itself is good.
  for (std::size_t size = 0; size < stream.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_FALSE(Converts(std::string_view(stream).substr(0, size)));
  }
  EXPECT_TRUE(Converts(stream));
}

TEST(BinaryDamage, OverwrittenBytesAnywhereNeverCrash) {
  const std::string stream = FixtureStream();
  // Starts behind the four signature bytes. The result is ignored, because an overwritten byte may
  // still give a legal form; what counts is that the conversion returns or raises EFormDataError
  // with an offset inside the data.
  for (std::size_t at = 4; at < stream.size(); ++at) {
    for (const char b : {'\x00', '\x7F', '\xFF', '\x16', '\x01'}) {
      std::string damaged = stream;
      damaged[at] = b;
      Converts(damaged);
    }
  }
}

std::string Stream(std::string_view rootBody) {
  // The prefix is 12 bytes: 4 of signature, 6 for the class name with its length and 2 for the
  // object name with its length. A body passed in therefore starts at offset 12. The literal is
  // split before F because F would otherwise be read as part of the hex escape.
  return std::string("TPF0\x05TForm\x01" "F", 12) + std::string(rootBody);
}

TEST(BinaryDamage, SpecificDamageIsReportedAtItsOffset) {
  // Binaries carry explicit lengths because they contain zero bytes. In a body that starts with
  // the property X, its name length is at 12, the letter at 13 and the value tag at 14, so a bad
  // tag is reported at 14 and a bad length or order behind the tag at 15. For the child position,
  // the zero at 12 ends the properties, the prefix is at 13 and the wrong value at 14.
  const struct {
    const char* What;
    std::string Binary;
    std::int64_t Offset;
  } rows[] = {
      {"wrong signature", std::string("TPF1\x05TForm\x01" "F\0\0", 14), 0},
      {"unknown value tag", Stream(std::string("\x01X\x16\0\0", 5)), 14},
      {"string length beyond the data", Stream(std::string("\x01X\x0C\xFF\xFF\xFF\xFF", 7)), 15},
      {"wide string length beyond the data", Stream(std::string("\x01X\x12\x00\x00\x00\x80", 7)), 15},
      {"binary length beyond the data", Stream(std::string("\x01X\x0A\x10\x00\x00\x00\x01", 8)), 15},
      {"collection order that is no integer", Stream(std::string("\x01X\x0E\x06\x00\x00\x00", 7)), 15},
      {"child position that is no integer", Stream(std::string("\x00\xF2\x06", 3)), 14},
      // Read, but not writable as text: refused instead of written as text that reads back
      // as something else.
      {"property name that is no identifier", Stream(std::string("\x03" "a b\x02\x01\0\0", 9)), 12},
      {"property named like a keyword", Stream(std::string("\x03" "End\x02\x01\0\0", 9)), 12},
      {"identifier that is none", Stream(std::string("\x01X\x07\x02" "1a\0\0", 8)), 14},
      {"infinite extended value", Stream(std::string("\x01X\x05\0\0\0\0\0\0\0\x80\xFF\x7F\0\0", 16)), 14},
      {"class name that is none", std::string("TPF0\x00\x01" "F\0\0", 9), 4},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.What);
    try {
      ObjectBinaryToText(row.Binary, "bad.dfm");
      ADD_FAILURE() << "no error";
    } catch (const EFormDataError& e) {
      EXPECT_EQ(e.Offset, row.Offset) << e.what();
      EXPECT_NE(std::string(e.what()).find("bad.dfm"), std::string::npos);
    }
  }
}

// None of these inputs is ever closed, so an error is due in any case. What matters is that it
// arrives as an exception at the depth limit and does not exhaust the stack first.
TEST(BinaryDamage, NestingDeeperThanTheLimitIsAnErrorNotAStackOverflow) {
  // Each byte opens one more list inside the one before it.
  const std::string lists = Stream("\x01X" + std::string(100000, '\x01'));
  EXPECT_THROW(ObjectBinaryToText(lists), EFormDataError);
  std::string objects = "TPF0";
  // Five bytes per level: class T, name N and an empty property list, after which the next object
  // is read as a child.
  for (int i = 0; i < 100000; ++i) objects += std::string("\x01T\x01N\x00", 5);
  EXPECT_THROW(ObjectBinaryToText(objects), EFormDataError);
  std::string collections = Stream("\x01X");
  // Each level is a collection with one item, whose property X has the next collection as its
  // value.
  for (int i = 0; i < 100000; ++i) collections += "\x0E\x01\x01X";
  EXPECT_THROW(ObjectBinaryToText(collections), EFormDataError);

  // The text parser recurses on its own, so nested lists and nested objects are tried there as
  // well.
  EXPECT_THROW(ObjectTextToBinary("object F: TForm X = " + std::string(100000, '(')), EFormDataError);
  std::string nested;
  for (int i = 0; i < 100000; ++i) nested += "object A: TB ";
  EXPECT_THROW(ObjectTextToBinary(nested), EFormDataError);
}

TEST(BinaryDamage, ResourceHeaderDamageIsAnError) {
  const std::string stream = ObjectTextToBinary("object Form1: TForm1\r\nend\r\n");
  // The header takes 16 bytes: 3 of type, 7 for the name with its closing zero, 2 of flags and 4
  // of size. Cutting the file at 14 therefore splits the size field, and dropping the last byte
  // makes the size one larger than what is left.
  const std::string file = WrapResource(TRCData{"TFORM1", 0}, stream);
  TRCData rc;
  EXPECT_THROW(ReadResourceHeader(std::string("\xFF\x0A\x00TFORM1", 9), rc), EFormDataError);  // no 0
  EXPECT_THROW(ReadResourceHeader(file.substr(0, 14), rc), EFormDataError);                    // no size
  EXPECT_THROW(ReadResourceHeader(file.substr(0, file.size() - 1), rc), EFormDataError);       // size too big
  EXPECT_THROW(ReadResourceHeader(stream, rc), EFormDataError);                                // no header
  // Offsets of damage in the stream are counted from the start of the file.
  std::string damaged = file;
  damaged[16 + 4] = '\x16';  // not a prefix, then class-name length 22 beyond the data
  try {
    ResourceFormToText(damaged, rc, "f.dfm");
    ADD_FAILURE() << "no error";
  } catch (const EFormDataError& e) {
    // The damaged byte is number 4 of the stream but number 20 of the file, so an offset that
    // forgot the header would fall below 16.
    EXPECT_GE(e.Offset, 16) << e.what();
  }
}

TEST(BinaryDamage, MalformedTextNamesFileLineAndOffset) {
  // The first line with its line break is 17 characters, so a value after "  X = " starts at 23.
  // In "[a b]" the bracket is at 23 and the unexpected b at 26; after "'a' +" the parser skips the
  // line break and stops at the "end" at 30. The last row has no "end" and is reported at its full
  // length, 26.
  const struct {
    const char* Text;
    std::int64_t Offset;
  } rows[] = {
      {"object F: TForm\r\n  X = 'open\r\nend\r\n", 23},
      {"object F: TForm\r\n  X 1\r\nend\r\n", 21},
      {"object F: TForm\r\n  X = ?\r\nend\r\n", 23},
      {"object F: TForm\r\n  X = 99999999999999999999\r\nend\r\n", 23},
      {"object F: TForm\r\n  X = {0}\r\nend\r\n", 23},
      {"object F: TForm\r\n  X = [a b]\r\nend\r\n", 26},
      {"object F: TForm\r\n  X = <foo>\r\nend\r\n", 24},
      {"object F: TForm\r\n  X = (Null)\r\nend\r\n", 28},
      {"object F: TForm\r\n  X = 'a' +\r\nend\r\n", 30},
      {"thing F: TForm\r\nend\r\n", 0},
      {"object F: TForm\r\n  X = 1\r\n", 26},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Text);
    try {
      ObjectTextToBinary(row.Text, "bad.txt");
      ADD_FAILURE() << "no error";
    } catch (const EFormDataError& e) {
      EXPECT_EQ(e.Offset, row.Offset) << e.what();
      EXPECT_EQ(e.FileName, "bad.txt");
      EXPECT_NE(e.Message.find("line"), std::string::npos) << e.what();
    }
  }
}

TEST(BinaryDamage, EveryTruncationOfATextFormIsAnErrorOrAShorterForm) {
  const std::string text = test::ReadFile(test::FixturesDir() / "binary_forms" / "all_values.dfm");
  // Stops while at least seven bytes are missing, since a cut that takes only the final line break
  // would leave a complete form. Adding 6 on the left avoids an unsigned subtraction that would
  // wrap on a very short text.
  for (std::size_t size = 0; size + 6 < text.size(); ++size) {
    SCOPED_TRACE(size);
    EXPECT_THROW(ObjectTextToBinary(std::string_view(text).substr(0, size)), EFormDataError);
  }
}

}  // namespace
}  // namespace vex

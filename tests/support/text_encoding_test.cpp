#include "support/text_encoding.h"
#include "support/utf8.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace vex {
namespace {

std::string AllBytes() {
  std::string s;
  for (int b = 1; b < 256; ++b) s += static_cast<char>(b);
  return s;
}

TEST(TextEncoding, AnsiCodePagesRoundTripEveryByte) {
  for (int cp : {1250, 1251, 1252, 1253, 1257, 874, 866, 437}) {
    SCOPED_TRACE(cp);
    TTextEncoding enc{TEncodingKind::Default, cp};
    std::string bytes = AllBytes();
    EXPECT_EQ(Encode(Decode(bytes, enc), enc), bytes);
  }
}

TEST(TextEncoding, Cp1252DecodesToUnicodeAndKeepsUndefinedBytes) {
  TTextEncoding enc{TEncodingKind::Default, 1252};
  EXPECT_EQ(Decode("\x80\xE9", enc), "\xE2\x82\xAC\xC3\xA9");  // euro sign, e acute
  // 0x81 is undefined in 1252 and reads as U+0081, as on Windows.
  EXPECT_EQ(Decode("\x81", enc), "\xC2\x81");
  EXPECT_EQ(Encode("\xC2\x81\xC2\x8D\xC2\x8F\xC2\x90\xC2\x9D", enc), "\x81\x8D\x8F\x90\x9D");
  // A character the code page cannot hold becomes '?'.
  EXPECT_EQ(Encode("\xD0\x96", enc), "?");
}

// ASCII runs are copied in blocks: non-ASCII bytes at every offset of a block, and at the ends.
TEST(TextEncoding, Cp1252ConvertsNonAsciiBytesAmidAsciiRuns) {
  TTextEncoding enc{TEncodingKind::Default, 1252};
  for (std::size_t at = 0; at < 20; ++at) {
    SCOPED_TRACE(at);
    std::string bytes(20, 'a');
    bytes[at] = '\xE9';
    std::string text(20, 'a');
    text.replace(at, 1, "\xC3\xA9");
    EXPECT_EQ(Decode(bytes, enc), text);
    EXPECT_EQ(Encode(text, enc), bytes);
  }
}

TEST(TextEncoding, MultiByteCodePageKeepsInvalidSequences) {
  if (!IsSupportedCodePage(950)) GTEST_SKIP() << "no Big5 converter";
  TTextEncoding enc{TEncodingKind::Default, 950};
  std::string big5 = "\xA4\xA4\xA4\xE5";  // two CJK characters
  std::string text = Decode(big5, enc);
  EXPECT_EQ(text, "\xE4\xB8\xAD\xE6\x96\x87");
  EXPECT_EQ(Encode(text, enc), big5);
  std::string broken = "a\xFF\xA4z\x81";
  EXPECT_EQ(Encode(Decode(broken, enc), enc), broken);
}

TEST(TextEncoding, Utf16KeepsUnpairedSurrogatesAndRejectsOddLength) {
  TTextEncoding enc{TEncodingKind::Unicode};
  std::string units("A\0\x3D\xD8\x00\xDE\x00\xD8" "B\0\x00\xDC", 12);  // A, U+1F600, lone high, B, lone low
  std::string text = Decode(units, enc);
  EXPECT_EQ(text.substr(0, 5), "A\xF0\x9F\x98\x80");
  EXPECT_EQ(Encode(text, enc), units);
  EXPECT_THROW(Decode(std::string("A\0B", 3), enc), EEncodingError);
}

TEST(TextEncoding, Utf8IsTakenAsIs) {
  TTextEncoding enc{TEncodingKind::UTF8};
  std::string odd = "caf\xC3\xA9 \xFF\xFE broken";
  EXPECT_EQ(Encode(Decode(odd, enc), enc), odd);
  EXPECT_EQ(ByteOrderMark(TEncodingKind::UTF8), "\xEF\xBB\xBF");
  EXPECT_EQ(ByteOrderMark(TEncodingKind::Unicode), "\xFF\xFE");
  EXPECT_TRUE(ByteOrderMark(TEncodingKind::Default).empty());
}

TEST(TextEncoding, UnknownCodePageIsAnError) {
  EXPECT_FALSE(IsSupportedCodePage(12345));
  EXPECT_THROW(Decode("\xE9", TTextEncoding{TEncodingKind::Default, 12345}), EEncodingError);
}

#ifndef _WIN32  // (iconv's converters take file handles; Windows' code page calls take none)
// Out of file handles, the system cannot open a code page's converter: that is said, and the
// code page works once handles are free again (it is not remembered as unknown).
TEST(TextEncoding, NoFileHandlesLeftIsNotAnUnknownCodePage) {
#ifdef __SANITIZE_ADDRESS__
  // The sanitizers' runtimes open files of their own while they check a call; with no handle left
  // they report the exception object as corrupt.
  GTEST_SKIP() << "not under the sanitizers";
#endif
  const TTextEncoding cp1254{TEncodingKind::Default, 1254};  // used by no other test of this program
  // The C library reads its list of converters once per process, at the first converter opened:
  // that first read must not be the one without handles, as it is not in a real run either.
  Decode("\xE9", TTextEncoding{TEncodingKind::Default, 1250});
  std::vector<int> taken;
  for (int fd; (fd = ::open("/dev/null", O_RDONLY)) >= 0;) taken.push_back(fd);
  std::string message;
  try {
    Decode("\xFD", cp1254);
  } catch (const EEncodingError& e) {
    // The handles go first: the sanitizers' type checks of the call below need one.
    for (int fd : taken) ::close(fd);
    taken.clear();
    message = e.what();
  }
  for (int fd : taken) ::close(fd);
  EXPECT_NE(message.find(std::strerror(EMFILE)), std::string::npos)
      << "the converter opened without a file handle: " << message;
  EXPECT_EQ(Decode("\xFD", cp1254), "\xC4\xB1");  // dotless i
}
#endif

// The one UTF-8 codec: every code point comes back through it, and a surrogate encoded on its
// own is a sequence (UTF-16 files and undecodable bytes need it) but no valid UTF-8.
TEST(Utf8, SequencesRoundTripAndSurrogatesPassOnlyTheCodec) {
  for (const char32_t cp : {U'\0', U'A', U'\u00E9', U'\u0417', U'\uFFFD', U'\U0001F600', U'\U0010FFFF',
                            char32_t{0xD800}, char32_t{0xDC80}, char32_t{0xDFFF}}) {
    std::string bytes;
    AppendUtf8(bytes, cp);
    char32_t back = 0;
    EXPECT_EQ(Utf8Sequence(bytes, 0, back), bytes.size()) << static_cast<unsigned>(cp);
    EXPECT_EQ(back, cp);
    EXPECT_EQ(IsValidUtf8(bytes), !IsSurrogate(cp)) << static_cast<unsigned>(cp);
  }
  struct Case {
    std::string_view bytes;
    bool valid;
  };
  const Case cases[] = {
      {"plain \xC3\xA9 \xF0\x9F\x98\x80", true},
      {"\xC0\x80", false},              // overlong NUL
      {"\xE0\x80\xAF", false},          // overlong '/'
      {"\xF4\x90\x80\x80", false},      // beyond U+10FFFF
      {"\xF8\x88\x80\x80\x80", false},  // five-byte form
      {"\x80", false},                  // continuation byte on its own
      {"\xE2\x82", false},              // cut short
      {"\xED\xA0\x80", false},          // surrogate U+D800
  };
  for (const Case& c : cases)
    EXPECT_EQ(IsValidUtf8(c.bytes), c.valid) << ::testing::PrintToString(std::string(c.bytes));
  std::u16string units;
  AppendUtf16(units, U'\U0001F600');
  ASSERT_EQ(units.size(), 2u);
  EXPECT_TRUE(IsHighSurrogate(units[0]) && IsLowSurrogate(units[1]));
  EXPECT_EQ(CombineSurrogates(units[0], units[1]), U'\U0001F600');
}

TEST(TextEncoding, SplitByteOrderMarkNamesTheEncodingAndKeepsTheRest) {
  struct Case {
    std::string_view bytes;
    TEncodingKind kind;
    std::string_view body;
  };
  const Case cases[] = {
      {"\xEF\xBB\xBFunit", TEncodingKind::UTF8, "unit"},
      {std::string_view("\xFF\xFEu\0", 4), TEncodingKind::Unicode, std::string_view("u\0", 2)},
      {"\xEF\xBBunit", TEncodingKind::Default, "\xEF\xBBunit"},  // a mark cut short is text
      {"\xFE\xFFu", TEncodingKind::Default, "\xFE\xFFu"},        // big-endian UTF-16 is not read
      {"", TEncodingKind::Default, ""},
  };
  for (const Case& c : cases) {
    const auto [kind, body] = SplitByteOrderMark(c.bytes);
    EXPECT_EQ(kind, c.kind) << ::testing::PrintToString(std::string(c.bytes));
    EXPECT_EQ(body, c.body);
  }
}

}  // namespace
}  // namespace vex

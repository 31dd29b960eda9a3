#include "support/string_utils.h"
#include "support/line_counter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <unordered_map>

namespace vex {
namespace {

// The hash folds case in blocks of eight bytes and singly in the tail: texts that differ only in
// case hash alike at every length and offset; other bytes (@ [ ` { and non-ASCII) are not folded.
TEST(FoldedHash, AgreesWithSameText) {
  const std::string mixed = "TQuery_Object@[`{\xC3\xA9zZaA09 TDatabaseParams";
  for (std::size_t len = 0; len <= mixed.size(); ++len) {
    SCOPED_TRACE(len);
    const std::string_view text = std::string_view(mixed).substr(0, len);
    EXPECT_EQ(FoldedHash(text), FoldedHash(UpperCase(text)));
    EXPECT_EQ(FoldedHash(text), FoldedHash(LowerCase(text)));
  }
  for (const auto& [a, b] : {std::pair{"ABCDEFGH@", "abcdefgh`"}, {"ABCDEFGH[", "abcdefgh{"}, {"Z", "z\xC3"}})
    EXPECT_NE(FoldedHash(a), FoldedHash(b)) << a;
}

TEST(FoldedHash, KeysAMapWithoutRegardToCase) {
  std::unordered_map<std::string, int, TTextHash, TSameText> map{{"TStoredProc", 1}, {"TDatabase", 2}};
  EXPECT_EQ(map.find(std::string_view("tstoredproc"))->second, 1);
  EXPECT_EQ(map.find(std::string_view("TDATABASE"))->second, 2);
  EXPECT_EQ(map.find(std::string_view("TDatabase1")), map.end());
}

}  // namespace
}  // namespace vex

namespace vex {
namespace {

// Line feeds are counted in whole words and in the bytes after them, and no other byte counts
// (0x8A and 0x0B differ from a line feed in one bit).
TEST(CountLineFeeds, CountsEveryLineFeedAndNothingElse) {
  for (const std::string text : {std::string(), std::string("\n"), std::string("abc\ndef\r\nghi\n\n\n"),
                                 std::string("\x8A\x0B\x0A\x1A\n\n\n\n\n\n\n\n\n\x8A"), std::string(40, '\n')})
    for (std::size_t from = 0; from <= text.size(); ++from) {
      const std::string_view part = std::string_view(text).substr(from);
      EXPECT_EQ(CountLineFeeds(part), static_cast<std::size_t>(std::count(part.begin(), part.end(), '\n')));
    }
}

// SameLines agrees with comparing against SplitLines, for every kind of line break.
TEST(SameLines, AgreesWithSplitLines) {
  const std::vector<std::string> texts = {"", "a", "a\r\n", "a\r\nb", "a\n\nb", "a\r\rb\r", "\n", "a\r\n\r\n", "ab\nc"};
  for (const std::string& text : texts)
    for (const std::string& other : texts) {
      SCOPED_TRACE("'" + text + "' vs '" + other + "'");
      EXPECT_EQ(SameLines(SplitLines(other), text), SplitLines(other) == SplitLines(text));
    }
  EXPECT_FALSE(SameLines({"a\nb"}, "a\nb")) << "a line with a line end in it is two lines of the text";
}

}  // namespace
}  // namespace vex

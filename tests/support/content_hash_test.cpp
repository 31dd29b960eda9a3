#include "support/content_hash.h"

#include <gtest/gtest.h>

namespace vex {
namespace {

// Published XXH64 values (seed 0), covering the short path, the 4- and 8-byte tails and the
// 32-byte stripes.
TEST(ContentHash, IsXxh64WithSeedZero) {
  const struct {
    std::string_view Bytes;
    std::uint64_t Hash;
  } cases[] = {
      {"", 0xEF46DB3751D8E999ULL},
      {"a", 0xD24EC4F1A98C6E5BULL},
      {"abc", 0x44BC2CF5AD770999ULL},
      {"Nobody inspects the spammish repetition", 0xFBCEA83C8A378BF1ULL},
  };
  for (const auto& c : cases) EXPECT_EQ(ContentHash(c.Bytes), c.Hash) << c.Bytes;
}

TEST(ContentHash, TextRoundTripsAndRejectsAnythingElse) {
  EXPECT_EQ(ContentHashText(0xEF46DB3751D8E999ULL), "ef46db3751d8e999");
  EXPECT_EQ(ContentHashText(1), "0000000000000001");
  EXPECT_EQ(ParseContentHash("ef46db3751d8e999"), 0xEF46DB3751D8E999ULL);
  for (const std::string_view bad :
       {"", "ef46db3751d8e99", "ef46db3751d8e9999", "EF46DB3751D8E999", "ef46db3751d8e99g"})
    EXPECT_FALSE(ParseContentHash(bad)) << bad;
}

}  // namespace
}  // namespace vex

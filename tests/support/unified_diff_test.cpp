#include "support/unified_diff.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace vex {
namespace {

std::vector<std::string> LinesWithEnds(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < text.size();) {
    const std::size_t end = std::min(text.find('\n', start), text.size() - 1) + 1;
    lines.push_back(text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Applies hunks as patch does, checking every context and removed line against the old text.
std::string Apply(const std::string& old, const std::string& hunks) {
  const std::vector<std::string> a = LinesWithEnds(old);
  std::vector<std::string> h = LinesWithEnds(hunks);
  std::string out;
  std::size_t next = 0;  // next line of a to copy
  for (std::size_t k = 0; k < h.size();) {
    const std::string& header = h[k++];
    EXPECT_TRUE(header.starts_with("@@ -")) << header;
    std::size_t start = std::stoul(header.substr(4)), count = std::stoul(header.substr(header.find(',') + 1));
    const std::size_t first = count == 0 ? start : start - 1;
    EXPECT_GE(first, next) << "hunks overlap or go backwards";
    while (next < first) out += a[next++];
    while (k < h.size() && !h[k].starts_with("@@")) {
      std::string line = h[k++].substr(1);
      const char mark = h[k - 1][0];
      if (k < h.size() && h[k] == "\\ No newline at end of file\n") {
        line.pop_back();
        ++k;
      }
      if (mark == '+') {
        out += line;
        continue;
      }
      EXPECT_LT(next, a.size());
      if (next < a.size()) {
        EXPECT_EQ(a[next], line) << "context or removed line does not match";
      }
      if (mark == ' ') out += line;
      ++next;
    }
  }
  while (next < a.size()) out += a[next++];
  return out;
}

TEST(UnifiedDiff, HunksCarryThreeLinesOfContextAndMergeWhenClose) {
  const std::string old = "1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n12\n13\n14\n15\n16\n17\n18\n19\n20\n";
  std::string changed = old;
  changed.replace(changed.find("5\n"), 2, "five\n");
  changed.replace(changed.find("8\n"), 2, "eight\n");  // within 2 x 3 lines of 5: one hunk
  changed.replace(changed.find("18\n"), 3, "");        // far: a hunk of its own
  EXPECT_EQ(UnifiedDiffHunks(old, changed),
            "@@ -2,10 +2,10 @@\n 2\n 3\n 4\n-5\n+five\n 6\n 7\n-8\n+eight\n 9\n 10\n 11\n"
            "@@ -15,6 +15,5 @@\n 15\n 16\n 17\n-18\n 19\n 20\n");
  EXPECT_EQ(UnifiedDiffHunks(old, old), "");
}

TEST(UnifiedDiff, MarksALastLineWithoutLineEndAndKeepsCrLf) {
  EXPECT_EQ(UnifiedDiffHunks("a\r\nb", "a\r\nc"),
            "@@ -1,2 +1,2 @@\n a\r\n-b\n\\ No newline at end of file\n+c\n\\ No newline at end of file\n");
  EXPECT_EQ(UnifiedDiffHunks("", "x\n"), "@@ -0,0 +1,1 @@\n+x\n");
  EXPECT_EQ(UnifiedDiffHunks("x\n", ""), "@@ -1,1 +0,0 @@\n-x\n");
  EXPECT_EQ(UnifiedFileDiff("sub/A.pas", "x\n", "y\n"),
            "diff --git a/sub/A.pas b/sub/A.pas\n--- a/sub/A.pas\n+++ b/sub/A.pas\n@@ -1,1 +1,1 @@\n-x\n+y\n");
}

// Random edits of random texts: applying the hunks to the old text gives the new one, also
// for texts whose distance passes the bound where a part is replaced whole.
TEST(UnifiedDiff, ApplyingTheHunksGivesTheNewText) {
  std::mt19937 random(7);
  for (int round = 0; round < 300; ++round) {
    SCOPED_TRACE(round);
    const int lines = round < 297 ? static_cast<int>(random() % 60) : 20000;
    std::string old, changed;
    for (int k = 0; k < lines; ++k) {
      const std::string line = "line " + std::to_string(random() % 12) + (random() % 5 ? "\n" : "\r\n");
      old += line;
      switch (random() % (round < 297 ? 6 : 2)) {
        case 0:
          break;  // removed
        case 1:
          changed += "new " + std::to_string(random() % 4) + "\n";
          break;  // replaced
        case 2:
          changed += line + "added\n";
          break;
        default:
          changed += line;
      }
    }
    if (random() % 4 == 0 && !changed.empty()) changed.pop_back();  // no line end at the end
    EXPECT_EQ(Apply(old, UnifiedDiffHunks(old, changed)), changed);
  }
}

}  // namespace
}  // namespace vex

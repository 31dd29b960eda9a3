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
  EXPECT_EQ(FilePatch("sub/A.pas", UnifiedDiffHunks("x\n", "y\n")),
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

// Hunks built from the edits that made the new text: random edits of random texts (line breaks
// added and removed, several edits on a line or touching, edits at either end, edits that write
// back what stood there) apply to give the new text.
TEST(UnifiedDiff, HunksOfEditsApplyToGiveTheNewText) {
  std::mt19937 random(11);
  const std::string texts[] = {"", "\n", "new\n", "x", "a\r\nb", "\nc\n\n"};
  for (int round = 0; round < 500; ++round) {
    SCOPED_TRACE(round);
    std::string old;
    for (int k = static_cast<int>(random() % 40); k > 0; --k)
      old += "line " + std::to_string(random() % 8) + (random() % 4 ? "\n" : "\r\n");
    if (random() % 4 == 0 && !old.empty()) old.pop_back();
    std::string changed;
    std::vector<TTextEdit> edits;
    std::size_t at = 0;
    for (;;) {
      const std::size_t from = at + random() % 60;
      if (from > old.size()) break;
      const std::size_t to = std::min(old.size(), from + random() % 12);
      changed.append(old, at, from - at);
      const std::string text = random() % 6 == 0 ? old.substr(from, to - from) : texts[random() % std::size(texts)];
      edits.push_back({from, to, changed.size(), changed.size() + text.size()});
      changed += text;
      at = to;
    }
    changed.append(old, at);
    EXPECT_EQ(Apply(old, UnifiedDiffHunks(old, changed, edits)), changed);
  }
}

// A change among many lines makes a hunk of its lines and their context only, and an edit that
// writes back what stood there makes none.
TEST(UnifiedDiff, HunksOfEditsHoldTheChangedLinesAndTheirContext) {
  std::string old;
  for (int k = 1; k <= 1000; ++k) old += "line " + std::to_string(k) + "\n";
  std::string changed = old;
  const std::size_t first = old.find("line 500\n"), second = old.find("line 502\n");
  changed.replace(second, 4, "LINE");
  changed.replace(first, 4, "LINE");
  const std::vector<TTextEdit> edits{{first, first + 4, first, first + 4}, {second, second + 4, second, second + 4}};
  EXPECT_EQ(UnifiedDiffHunks(old, changed, edits),
            "@@ -497,9 +497,9 @@\n line 497\n line 498\n line 499\n-line 500\n+LINE 500\n line 501\n-line 502\n"
            "+LINE 502\n line 503\n line 504\n line 505\n");
  const std::vector<TTextEdit> same{{first, first + 4, first, first + 4}};
  EXPECT_EQ(UnifiedDiffHunks(old, old, same), "");
}

}  // namespace
}  // namespace vex

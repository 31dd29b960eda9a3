#include "support/unified_diff.h"

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

namespace vex {

namespace {

// The lines of a text, each with its line end.
std::vector<std::string_view> LinesOf(std::string_view Text) {
  std::vector<std::string_view> lines;
  for (std::size_t start = 0; start < Text.size();) {
    const std::size_t lf = Text.find('\n', start);
    const std::size_t end = lf == std::string_view::npos ? Text.size() : lf + 1;
    lines.push_back(Text.substr(start, end - start));
    start = end;
  }
  return lines;
}

// Marks the removed lines of A and the added lines of B.  Long parts are first cut at the lines
// that stand once in each text, in the same order (patience anchors): a converted form's
// changes are many small ones among unique lines, which this finds in near-linear time.  What
// lies between anchors goes to Myers' algorithm in linear space (the middle snake splits each
// problem in two); a part whose edit distance passes kMaxEdits is marked removed and added
// whole: a correct, if longer, diff in bounded time.
//
// The texts are walked together first, line against line: runs of equal lines cost a
// comparison each, and only the parts between them (up to where a few lines agree again) are
// numbered and compared as above, so the cost follows the size of the changes.
class TLineDiff {
 public:
  TLineDiff(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B)
      : Removed(A.size(), false), Added(B.size(), false), FLinesA(A), FLinesB(B), FA(A.size()), FB(B.size()) {
    Walk();
  }

  std::vector<bool> Removed, Added;

 private:
  static constexpr int kAgreeing = 3;      // equal lines in a row that end a changed part
  static constexpr int kNearWindow = 256;  // windows up to this are searched by distance

  void Walk() {
    const int n = static_cast<int>(FLinesA.size()), m = static_cast<int>(FLinesB.size());
    int i = 0, j = 0;
    while (i < n && j < m) {
      if (FLinesA[i] == FLinesB[j]) {
        ++i, ++j;
        continue;
      }
      int ei = n, ej = m;
      for (int window = 64;; window *= 4) {
        if (FindAgreement(i, j, window, ei, ej) || (i + window >= n && j + window >= m)) break;
      }
      Number(i, ei, j, ej);
      Compare(i, ei, j, ej);
      i = ei, j = ej;
    }
    MarkAll(i, n, j, m);
  }

  // The nearest place (by lines skipped in both) within Window lines of (I, J) where kAgreeing
  // lines agree, or the ends of both texts; searched by growing distance, so that the common
  // small change costs a few comparisons.
  bool FindAgreement(int I, int J, int Window, int& EI, int& EJ) const {
    if (Window > kNearWindow) return FindAgreementFar(I, J, Window, EI, EJ);
    const int n = static_cast<int>(FLinesA.size()), m = static_cast<int>(FLinesB.size());
    const int maxX = std::min(Window, n - I), maxY = std::min(Window, m - J);
    for (int sum = 1; sum <= maxX + maxY; ++sum) {
      for (int x = std::max(0, sum - maxY); x <= std::min(sum, maxX); ++x) {
        const int a = I + x, b = J + sum - x;
        int k = 0;
        while (k < kAgreeing && a + k < n && b + k < m && FLinesA[a + k] == FLinesB[b + k]) ++k;
        if (k == kAgreeing || (k > 0 && a + k == n && b + k == m)) {
          EI = a, EJ = b;
          return true;
        }
      }
    }
    return false;
  }

  // The same for a wide window, in time linear in it: the lines of B's part by their first
  // place, looked up for each line of A's.
  bool FindAgreementFar(int I, int J, int Window, int& EI, int& EJ) const {
    const int n = static_cast<int>(FLinesA.size()), m = static_cast<int>(FLinesB.size());
    const int endA = std::min(n, I + Window), endB = std::min(m, J + Window);
    std::unordered_map<std::string_view, int> firstInB;
    for (int y = endB - 1; y >= J; --y) firstInB[FLinesB[y]] = y;
    bool found = false;
    for (int x = I; x < endA && !(found && x - I >= (EI - I) + (EJ - J)); ++x) {
      const auto at = firstInB.find(FLinesA[x]);
      if (at == firstInB.end()) continue;
      const int y = at->second;
      int k = 0;
      while (k < kAgreeing && x + k < n && y + k < m && FLinesA[x + k] == FLinesB[y + k]) ++k;
      const bool agrees = k == kAgreeing || (x + k == n && y + k == m);
      if (agrees && (!found || (x - I) + (y - J) < (EI - I) + (EJ - J))) EI = x, EJ = y, found = true;
    }
    return found;
  }

  // Numbers the lines of a changed part: equal lines share a number.
  void Number(int aLo, int aHi, int bLo, int bHi) {
    std::unordered_map<std::string_view, std::uint32_t> ids;
    for (int i = aLo; i < aHi; ++i)
      FA[i] = ids.try_emplace(FLinesA[i], static_cast<std::uint32_t>(ids.size())).first->second;
    for (int j = bLo; j < bHi; ++j)
      FB[j] = ids.try_emplace(FLinesB[j], static_cast<std::uint32_t>(ids.size())).first->second;
  }

  static constexpr int kMaxEdits = 4000;
  static constexpr int kAnchorThreshold = 64;

  void Compare(int aLo, int aHi, int bLo, int bHi) {
    while (aLo < aHi && bLo < bHi && FA[aLo] == FB[bLo]) ++aLo, ++bLo;
    while (aLo < aHi && bLo < bHi && FA[aHi - 1] == FB[bHi - 1]) --aHi, --bHi;
    if (aLo == aHi || bLo == bHi) {
      MarkAll(aLo, aHi, bLo, bHi);
      return;
    }
    if ((aHi - aLo) + (bHi - bLo) > kAnchorThreshold && SplitAtAnchors(aLo, aHi, bLo, bHi)) return;
    int x = 0, y = 0;
    if (!MiddleSnake(aLo, aHi, bLo, bHi, x, y)) {
      MarkAll(aLo, aHi, bLo, bHi);
      return;
    }
    Compare(aLo, x, bLo, y);
    Compare(x, aHi, y, bHi);
  }

  // Compares the parts between the lines unique in both ranges that keep their order (the
  // longest such sequence); false when there are none.
  bool SplitAtAnchors(int aLo, int aHi, int bLo, int bHi) {
    struct TSeen {
      int CountA = 0, CountB = 0, PosA = 0, PosB = 0;
    };
    std::unordered_map<std::uint32_t, TSeen> seen;
    seen.reserve(static_cast<std::size_t>(aHi - aLo));
    for (int i = aLo; i < aHi; ++i) {
      TSeen& e = seen[FA[i]];
      ++e.CountA;
      e.PosA = i;
    }
    for (int j = bLo; j < bHi; ++j)
      if (const auto it = seen.find(FB[j]); it != seen.end()) {
        ++it->second.CountB;
        it->second.PosB = j;
      }
    std::vector<std::pair<int, int>> unique;  // (position in A, position in B), in A's order
    for (int i = aLo; i < aHi; ++i)
      if (const TSeen& e = seen[FA[i]]; e.CountA == 1 && e.CountB == 1) unique.emplace_back(i, e.PosB);
    if (unique.empty()) return false;
    // The longest run increasing in B too (patience sorting, with links back).
    std::vector<int> tails, back(unique.size(), -1);
    for (int k = 0; k < static_cast<int>(unique.size()); ++k) {
      const auto at =
          std::lower_bound(tails.begin(), tails.end(), unique[static_cast<std::size_t>(k)].second,
                           [&](int t, int pos) { return unique[static_cast<std::size_t>(t)].second < pos; });
      if (at != tails.begin()) back[static_cast<std::size_t>(k)] = *(at - 1);
      if (at == tails.end())
        tails.push_back(k);
      else
        *at = k;
    }
    std::vector<std::pair<int, int>> anchors;
    for (int k = tails.back(); k >= 0; k = back[static_cast<std::size_t>(k)])
      anchors.push_back(unique[static_cast<std::size_t>(k)]);
    std::reverse(anchors.begin(), anchors.end());
    int a = aLo, b = bLo;
    for (const auto& [i, j] : anchors) {
      Compare(a, i, b, j);
      a = i + 1, b = j + 1;
    }
    Compare(a, aHi, b, bHi);
    return true;
  }

  void MarkAll(int aLo, int aHi, int bLo, int bHi) {
    std::fill(Removed.begin() + aLo, Removed.begin() + aHi, true);
    std::fill(Added.begin() + bLo, Added.begin() + bHi, true);
  }

  // A split point (x, y) on an optimal path from (aLo, bLo) to (aHi, bHi); false past kMaxEdits.
  bool MiddleSnake(int aLo, int aHi, int bLo, int bHi, int& x, int& y) {
    const int n = aHi - aLo, m = bHi - bLo;
    const int maxD = std::min((n + m + 1) / 2, kMaxEdits);
    const int offset = maxD + 1;
    const int size = 2 * offset + 1;
    FForward.assign(static_cast<std::size_t>(size), -1);
    FBackward.assign(static_cast<std::size_t>(size), -1);
    FForward[offset + 1] = 0;
    FBackward[offset + 1] = 0;
    const int delta = n - m;
    const bool front = (delta & 1) != 0;
    int k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    for (int d = 0; d < maxD; ++d) {
      for (int k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
        const int i = offset + k1;
        int x1 = (k1 == -d || (k1 != d && FForward[i - 1] < FForward[i + 1])) ? FForward[i + 1] : FForward[i - 1] + 1;
        int y1 = x1 - k1;
        while (x1 < n && y1 < m && FA[aLo + x1] == FB[bLo + y1]) ++x1, ++y1;
        FForward[i] = x1;
        if (x1 > n) {
          k1end += 2;
        } else if (y1 > m) {
          k1start += 2;
        } else if (front) {
          const int j = offset + delta - k1;
          if (j >= 0 && j < size && FBackward[j] != -1 && x1 >= n - FBackward[j]) {
            x = aLo + x1, y = bLo + y1;
            return true;
          }
        }
      }
      for (int k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
        const int i = offset + k2;
        int x2 =
            (k2 == -d || (k2 != d && FBackward[i - 1] < FBackward[i + 1])) ? FBackward[i + 1] : FBackward[i - 1] + 1;
        int y2 = x2 - k2;
        while (x2 < n && y2 < m && FA[aHi - 1 - x2] == FB[bHi - 1 - y2]) ++x2, ++y2;
        FBackward[i] = x2;
        if (x2 > n) {
          k2end += 2;
        } else if (y2 > m) {
          k2start += 2;
        } else if (!front) {
          const int j = offset + delta - k2;
          if (j >= 0 && j < size && FForward[j] != -1) {
            const int x1 = FForward[j];
            const int y1 = offset + x1 - j;
            if (x1 >= n - x2) {
              x = aLo + x1, y = bLo + y1;
              return true;
            }
          }
        }
      }
    }
    return false;
  }

  const std::vector<std::string_view>& FLinesA;
  const std::vector<std::string_view>& FLinesB;
  std::vector<std::uint32_t> FA, FB;  // line numbers of the changed parts
  std::vector<int> FForward, FBackward;
};

void AppendLine(std::string& Out, char Mark, std::string_view Line) {
  Out += Mark;
  Out.append(Line);
  if (!Line.ends_with('\n')) Out.append("\n\\ No newline at end of file\n");
}

// "a,b" of a hunk header: the first line's number (the line before, for an empty range).
void AppendRange(std::string& Out, std::size_t First, std::size_t Count) {
  Out.append(std::to_string(Count == 0 ? First : First + 1)).append(",").append(std::to_string(Count));
}

}  // namespace

std::string UnifiedDiffHunks(std::string_view Old, std::string_view New, int Context) {
  if (Old == New) return {};
  const std::vector<std::string_view> a = LinesOf(Old), b = LinesOf(New);
  const TLineDiff diff(a, b);
  // Walk both texts together; i and j are the next lines of A and B.
  const std::size_t context = static_cast<std::size_t>(std::max(Context, 0));
  std::string out;
  std::size_t i = 0, j = 0;
  while (i < a.size() || j < b.size()) {
    // Skip to the next change.
    std::size_t ci = i, cj = j;
    while (ci < a.size() && cj < b.size() && !diff.Removed[ci] && !diff.Added[cj]) ++ci, ++cj;
    if (ci == a.size() && cj == b.size()) break;
    // The hunk starts `context` lines before it and ends when `2 * context` unchanged lines
    // follow a change (or the texts end).
    // (After a hunk, more than `context` unchanged lines stand before the next change.)
    const std::size_t back = std::min(context, ci - i);
    const std::size_t hi = ci - back, hj = cj - back;
    std::size_t ei = ci, ej = cj;
    for (;;) {
      while (ei < a.size() && diff.Removed[ei]) ++ei;
      while (ej < b.size() && diff.Added[ej]) ++ej;
      std::size_t run = 0;
      while (ei + run < a.size() && ej + run < b.size() && !diff.Removed[ei + run] && !diff.Added[ej + run]) ++run;
      const bool atEnd = ei + run == a.size() && ej + run == b.size();
      if (atEnd || run > 2 * context) {
        const std::size_t tail = std::min(run, context);
        ei += tail, ej += tail;
        break;
      }
      ei += run, ej += run;
    }
    out.append("@@ -");
    AppendRange(out, hi, ei - hi);
    out.append(" +");
    AppendRange(out, hj, ej - hj);
    out.append(" @@\n");
    std::size_t x = hi, y = hj;
    while (x < ei || y < ej) {
      if (x < ei && diff.Removed[x]) {
        AppendLine(out, '-', a[x++]);
      } else if (y < ej && diff.Added[y]) {
        AppendLine(out, '+', b[y++]);
      } else {
        AppendLine(out, ' ', a[x++]);
        ++y;
      }
    }
    i = ei, j = ej;
  }
  return out;
}

std::string UnifiedFileDiff(std::string_view Path, std::string_view Old, std::string_view New) {
  std::string hunks = UnifiedDiffHunks(Old, New);
  if (hunks.empty()) return hunks;
  std::string out;
  out.reserve(hunks.size() + 3 * Path.size() + 32);
  out.append("diff --git a/").append(Path).append(" b/").append(Path).append("\n");
  out.append("--- a/").append(Path).append("\n+++ b/").append(Path).append("\n");
  return out.append(hunks);
}

}  // namespace vex

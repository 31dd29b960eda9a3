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

// Line comparison by number: equal lines of both texts share one.
struct TLineIds {
  std::vector<std::uint32_t> Old, New;
};

TLineIds NumberLines(const std::vector<std::string_view>& Old, const std::vector<std::string_view>& New) {
  std::unordered_map<std::string_view, std::uint32_t> ids;
  ids.reserve(Old.size() + New.size());
  TLineIds result;
  auto number = [&ids](const std::vector<std::string_view>& lines, std::vector<std::uint32_t>& out) {
    out.reserve(lines.size());
    for (std::string_view line : lines)
      out.push_back(ids.try_emplace(line, static_cast<std::uint32_t>(ids.size())).first->second);
  };
  number(Old, result.Old);
  number(New, result.New);
  return result;
}

// Myers' difference algorithm in linear space (the middle snake splits each problem in two),
// marking the removed lines of A and the added lines of B.  A part whose edit distance passes
// kMaxEdits is marked removed and added whole: a correct, if longer, diff in bounded time.
class TLineDiff {
 public:
  TLineDiff(const std::vector<std::uint32_t>& A, const std::vector<std::uint32_t>& B)
      : Removed(A.size(), false), Added(B.size(), false), FA(A), FB(B) {
    Compare(0, static_cast<int>(A.size()), 0, static_cast<int>(B.size()));
  }

  std::vector<bool> Removed, Added;

 private:
  static constexpr int kMaxEdits = 4000;

  void Compare(int aLo, int aHi, int bLo, int bHi) {
    while (aLo < aHi && bLo < bHi && FA[aLo] == FB[bLo]) ++aLo, ++bLo;
    while (aLo < aHi && bLo < bHi && FA[aHi - 1] == FB[bHi - 1]) --aHi, --bHi;
    if (aLo == aHi || bLo == bHi) {
      MarkAll(aLo, aHi, bLo, bHi);
      return;
    }
    int x = 0, y = 0;
    if (!MiddleSnake(aLo, aHi, bLo, bHi, x, y)) {
      MarkAll(aLo, aHi, bLo, bHi);
      return;
    }
    Compare(aLo, x, bLo, y);
    Compare(x, aHi, y, bHi);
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
        int x2 = (k2 == -d || (k2 != d && FBackward[i - 1] < FBackward[i + 1])) ? FBackward[i + 1] : FBackward[i - 1] + 1;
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

  const std::vector<std::uint32_t>& FA;
  const std::vector<std::uint32_t>& FB;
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
  const TLineIds ids = NumberLines(a, b);
  const TLineDiff diff(ids.Old, ids.New);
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

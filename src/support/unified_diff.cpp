#include "support/unified_diff.h"

#include "support/line_counter.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

namespace vex {

namespace {

// The lines of Text[From, To), each with its line end, appended to Lines.
void AppendLines(std::string_view Text, std::size_t From, std::size_t To, std::vector<std::string_view>& Lines) {
  while (From < To) {
    const std::size_t lf = Text.find('\n', From);
    const std::size_t end = lf == std::string_view::npos || lf >= To ? To : lf + 1;
    Lines.push_back(Text.substr(From, end - From));
    From = end;
  }
}

bool AtLineStart(std::string_view Text, std::size_t Pos) { return Pos == 0 || Text[Pos - 1] == '\n'; }

std::size_t LineStart(std::string_view Text, std::size_t Pos) {
  while (Pos > 0 && Text[Pos - 1] != '\n') --Pos;
  return Pos;
}

// The start of the Count-th line after the one Pos starts (Pos at a line start), or the end.
std::size_t LinesForward(std::string_view Text, std::size_t Pos, std::size_t Count) {
  for (; Count > 0 && Pos < Text.size(); --Count) {
    const std::size_t lf = Text.find('\n', Pos);
    Pos = lf == std::string_view::npos ? Text.size() : lf + 1;
  }
  return Pos;
}

// The start of the Count-th line before the one Pos starts (Pos at a line start), or 0.
std::size_t LinesBack(std::string_view Text, std::size_t Pos, std::size_t Count) {
  for (; Count > 0 && Pos > 0; --Count) Pos = LineStart(Text, Pos - 1);
  return Pos;
}

// A hash of a line, eight bytes at a time: the lines compared are short, and many.
std::uint64_t LineHash(std::string_view Line) {
  const auto word = [](const char* p) {
    std::uint64_t w;
    std::memcpy(&w, p, sizeof w);
    return w;
  };
  constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
  std::uint64_t h = Line.size();
  if (Line.size() >= 8) {
    for (std::size_t k = 0; k + 8 < Line.size(); k += 8) h = (h ^ word(Line.data() + k)) * kMix;
    h = (h ^ word(Line.data() + Line.size() - 8)) * kMix;  // the last eight, overlapping the others
  } else {
    for (const char c : Line) h = (h ^ static_cast<unsigned char>(c)) * kMix;
  }
  h ^= h >> 33;
  h *= 0xFF51AFD7ED558CCDull;
  return h ^ (h >> 33);
}

// Edits grown to whole lines: the old lines [OldFrom, OldTo) became the new lines
// [NewFrom, NewTo).  Edits that share a line are one block; between blocks stand the same lines.
struct TLineBlock {
  std::size_t OldFrom, OldTo, NewFrom, NewTo;
};

std::vector<TLineBlock> LineBlocks(std::string_view Old, std::string_view New, std::span<const TTextEdit> Edits) {
  std::vector<TLineBlock> blocks;
  for (std::size_t k = 0; k < Edits.size();) {
    TLineBlock block{};
    // The text before the edit on its line is the same in both.
    block.OldFrom = LineStart(Old, Edits[k].OldFrom);
    block.NewFrom = Edits[k].NewFrom - (Edits[k].OldFrom - block.OldFrom);
    for (;;) {
      const TTextEdit& edit = Edits[k++];
      // The block ends where the edit does when it ends a line in both texts, else at the end
      // of the line it ends in (or of the text), unless another edit begins on that line.
      const bool endsLines = AtLineStart(Old, edit.OldTo) && AtLineStart(New, edit.NewTo);
      const std::size_t end = endsLines ? edit.OldTo : LinesForward(Old, edit.OldTo, 1);
      if (k < Edits.size() && (Edits[k].OldFrom < end || !AtLineStart(Old, end))) continue;
      block.OldTo = end;
      block.NewTo = edit.NewTo + (end - edit.OldTo);
      break;
    }
    blocks.push_back(block);
  }
  return blocks;
}

// Marks the removed lines of A and the added lines of B within the changed parts given; the
// lines outside them are the same in both, in the same order.  Long parts are first cut at the
// lines that stand once in each, in the same order (patience anchors): a converted form's
// changes are many small ones among unique lines, which this finds in near-linear time.  What
// lies between anchors goes to Myers' algorithm in linear space (the middle snake splits each
// problem in two); a part whose edit distance passes kMaxEdits is marked removed and added
// whole: a correct, if longer, diff in bounded time.
class TLineDiff {
 public:
  struct TPart {
    int ALo, AHi, BLo, BHi;
  };

  // The buffers are kept from one call to the next.
  void Run(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B,
           const std::vector<TPart>& Parts) {
    Removed.assign(A.size(), 0);
    Added.assign(B.size(), 0);
    for (const TPart& part : Parts) {
      // Most changed parts are a line that became another, or lines only added or removed.
      const int a = part.AHi - part.ALo, b = part.BHi - part.BLo;
      if (a == 0 || b == 0 || (a == 1 && b == 1)) {
        if (a == 1 && b == 1 && A[static_cast<std::size_t>(part.ALo)] == B[static_cast<std::size_t>(part.BLo)])
          continue;
        std::fill(Removed.begin() + part.ALo, Removed.begin() + part.AHi, 1);
        std::fill(Added.begin() + part.BLo, Added.begin() + part.BHi, 1);
        continue;
      }
      Number(A, B, part);
      Compare(0, static_cast<int>(FA.size()), 0, static_cast<int>(FB.size()));
    }
  }

  std::vector<char> Removed, Added;  // per line, not 0 when it is

 private:
  // Numbers the lines of a changed part into FA and FB: equal lines share a number.  The lines
  // that the other side does not hold are changed whatever the alignment: they are marked
  // and left out, and the alignment of the others (the costly part) is found without them.
  void Number(const std::vector<std::string_view>& A, const std::vector<std::string_view>& B, const TPart& Part) {
    std::size_t size = 16;
    while (size < 2 * static_cast<std::size_t>((Part.AHi - Part.ALo) + (Part.BHi - Part.BLo))) size *= 2;
    FSlots.assign(size, 0);
    FDistinct.clear();
    const auto number = [&](std::string_view line) {
      std::size_t at = LineHash(line) & (size - 1);
      while (FSlots[at] != 0 && FDistinct[FSlots[at] - 1] != line) at = (at + 1) & (size - 1);
      if (FSlots[at] == 0) {
        FDistinct.push_back(line);
        FSlots[at] = static_cast<std::uint32_t>(FDistinct.size());
      }
      return FSlots[at] - 1;
    };
    FA.clear(), FB.clear();
    for (int i = Part.ALo; i < Part.AHi; ++i) FA.push_back(number(A[i]));
    for (int j = Part.BLo; j < Part.BHi; ++j) FB.push_back(number(B[j]));
    FSeen.assign(FDistinct.size(), {});
    for (const std::uint32_t n : FA) ++FSeen[n].CountA;
    for (const std::uint32_t n : FB) ++FSeen[n].CountB;
    const auto keepShared = [&](std::vector<std::uint32_t>& numbers, std::vector<int>& at, int first,
                                std::vector<char>& marks, bool sideA) {
      at.clear();
      std::size_t kept = 0;
      for (std::size_t k = 0; k < numbers.size(); ++k) {
        const TSeen& seen = FSeen[numbers[k]];
        if ((sideA ? seen.CountB : seen.CountA) == 0) {
          marks[static_cast<std::size_t>(first) + k] = 1;
          continue;
        }
        numbers[kept++] = numbers[k];
        at.push_back(first + static_cast<int>(k));
      }
      numbers.resize(kept);
    };
    keepShared(FA, FAtA, Part.ALo, Removed, true);
    keepShared(FB, FAtB, Part.BLo, Added, false);
    FSeen.assign(FDistinct.size(), {});
  }

  static constexpr int kMaxEdits = 4000;
  static constexpr int kAnchorThreshold = 8;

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
    for (int i = aLo; i < aHi; ++i) {
      TSeen& e = FSeen[FA[i]];
      ++e.CountA;
      e.PosA = i;
    }
    for (int j = bLo; j < bHi; ++j) {
      TSeen& e = FSeen[FB[j]];
      ++e.CountB;
      e.PosB = j;
    }
    std::vector<std::pair<int, int>> unique;  // (position in A, position in B), in A's order
    for (int i = aLo; i < aHi; ++i)
      if (const TSeen& e = FSeen[FA[i]]; e.CountA == 1 && e.CountB == 1) unique.emplace_back(i, e.PosB);
    // The counts are left clear for the parts compared next.
    for (int i = aLo; i < aHi; ++i) FSeen[FA[i]] = {};
    for (int j = bLo; j < bHi; ++j) FSeen[FB[j]] = {};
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
    for (int i = aLo; i < aHi; ++i) Removed[static_cast<std::size_t>(FAtA[static_cast<std::size_t>(i)])] = 1;
    for (int j = bLo; j < bHi; ++j) Added[static_cast<std::size_t>(FAtB[static_cast<std::size_t>(j)])] = 1;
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

  struct TSeen {
    int CountA = 0, CountB = 0, PosA = 0, PosB = 0;
  };

  std::vector<std::uint32_t> FA, FB;        // the numbers of a part's lines that both sides hold
  std::vector<int> FAtA, FAtB;              // where each stands in A and B
  std::vector<std::uint32_t> FSlots;        // open addressing: 1 + the number of a line, 0 for none
  std::vector<std::string_view> FDistinct;  // each number's line
  std::vector<TSeen> FSeen;                 // per number, while a part is cut at its anchors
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

// Appends the hunks of lines A and B, whose changed lines are marked, with Context unchanged
// lines around each change.  A[0] and B[0] are the lines FirstA and FirstB of their texts
// (from 0); A and B end where the texts do or at least Context lines after the last change.
void AppendHunks(std::string& Out, const std::vector<std::string_view>& A, const std::vector<std::string_view>& B,
                 const TLineDiff& Diff, std::size_t FirstA, std::size_t FirstB, std::size_t Context) {
  // Walk both together; i and j are the next lines of A and B.
  std::size_t i = 0, j = 0;
  while (i < A.size() || j < B.size()) {
    // Skip to the next change.
    std::size_t ci = i, cj = j;
    while (ci < A.size() && cj < B.size() && !Diff.Removed[ci] && !Diff.Added[cj]) ++ci, ++cj;
    if (ci == A.size() && cj == B.size()) break;
    // The hunk starts `Context` lines before it and ends when `2 * Context` unchanged lines
    // follow a change (or the lines end).
    // (After a hunk, more than `Context` unchanged lines stand before the next change.)
    const std::size_t back = std::min(Context, ci - i);
    const std::size_t hi = ci - back, hj = cj - back;
    std::size_t ei = ci, ej = cj;
    for (;;) {
      while (ei < A.size() && Diff.Removed[ei]) ++ei;
      while (ej < B.size() && Diff.Added[ej]) ++ej;
      std::size_t run = 0;
      while (ei + run < A.size() && ej + run < B.size() && !Diff.Removed[ei + run] && !Diff.Added[ej + run]) ++run;
      const bool atEnd = ei + run == A.size() && ej + run == B.size();
      if (atEnd || run > 2 * Context) {
        const std::size_t tail = std::min(run, Context);
        ei += tail, ej += tail;
        break;
      }
      ei += run, ej += run;
    }
    Out.append("@@ -");
    AppendRange(Out, FirstA + hi, ei - hi);
    Out.append(" +");
    AppendRange(Out, FirstB + hj, ej - hj);
    Out.append(" @@\n");
    std::size_t x = hi, y = hj;
    while (x < ei || y < ej) {
      if (x < ei && Diff.Removed[x]) {
        AppendLine(Out, '-', A[x++]);
      } else if (y < ej && Diff.Added[y]) {
        AppendLine(Out, '+', B[y++]);
      } else {
        AppendLine(Out, ' ', A[x++]);
        ++y;
      }
    }
    i = ei, j = ej;
  }
}

// Appends to Out the hunks of the change the edits make.
void AppendHunksOfEdits(std::string& out, std::string_view Old, std::string_view New, std::span<const TTextEdit> Edits,
                        int Context) {
  const std::vector<TLineBlock> blocks = LineBlocks(Old, New, Edits);
  const std::size_t context = static_cast<std::size_t>(std::max(Context, 0));
  TLineDiff diff;
  std::vector<std::string_view> a, b;
  std::vector<TLineDiff::TPart> parts;
  std::size_t counted = 0, lineA = 0;  // lineA: the line of Old that starts at `counted`
  std::ptrdiff_t shift = 0;            // line of New less line of Old, for the lines before `counted`
  for (std::size_t k = 0; k < blocks.size();) {
    // A window: the blocks no more than 2 * context lines apart, with context lines around them.
    std::size_t last = k;
    while (last + 1 < blocks.size() && blocks[last + 1].OldFrom <= LinesForward(Old, blocks[last].OldTo, 2 * context))
      ++last;
    const std::size_t oldFrom = LinesBack(Old, blocks[k].OldFrom, context);
    const std::size_t oldTo = LinesForward(Old, blocks[last].OldTo, context);
    std::size_t atOld = oldFrom, atNew = blocks[k].NewFrom - (blocks[k].OldFrom - oldFrom);
    a.clear(), b.clear(), parts.clear();
    for (; k <= last; ++k) {
      const TLineBlock& block = blocks[k];
      AppendLines(Old, atOld, block.OldFrom, a);
      AppendLines(New, atNew, block.NewFrom, b);
      TLineDiff::TPart& part = parts.emplace_back();
      part.ALo = static_cast<int>(a.size()), part.BLo = static_cast<int>(b.size());
      AppendLines(Old, block.OldFrom, block.OldTo, a);
      AppendLines(New, block.NewFrom, block.NewTo, b);
      part.AHi = static_cast<int>(a.size()), part.BHi = static_cast<int>(b.size());
      atOld = block.OldTo, atNew = block.NewTo;
    }
    const std::size_t tail = oldTo - atOld;
    AppendLines(Old, atOld, oldTo, a);
    AppendLines(New, atNew, atNew + tail, b);
    lineA += CountLineFeeds(Old.substr(counted, oldFrom - counted));
    counted = oldFrom;
    diff.Run(a, b, parts);
    AppendHunks(out, a, b, diff, lineA, static_cast<std::size_t>(static_cast<std::ptrdiff_t>(lineA) + shift), context);
    shift += static_cast<std::ptrdiff_t>(b.size()) - static_cast<std::ptrdiff_t>(a.size());
  }
}

void AppendFileHeader(std::string& Out, std::string_view Path) {
  Out.append("diff --git a/").append(Path).append(" b/").append(Path).append("\n");
  Out.append("--- a/").append(Path).append("\n+++ b/").append(Path).append("\n");
}

}  // namespace

std::string UnifiedDiffHunks(std::string_view Old, std::string_view New, std::span<const TTextEdit> Edits,
                             int Context) {
  std::string out;
  AppendHunksOfEdits(out, Old, New, Edits, Context);
  return out;
}

std::string UnifiedDiffHunks(std::string_view Old, std::string_view New, int Context) {
  if (Old == New) return {};
  const TTextEdit whole{0, Old.size(), 0, New.size()};
  return UnifiedDiffHunks(Old, New, std::span(&whole, 1), Context);
}

std::string FilePatch(std::string_view Path, std::string_view Hunks) {
  if (Hunks.empty()) return {};
  std::string out;
  out.reserve(Hunks.size() + 3 * Path.size() + 32);
  AppendFileHeader(out, Path);
  return out.append(Hunks);
}

std::string FilePatch(std::string_view Path, std::string_view Old, std::string_view New,
                      std::span<const TTextEdit> Edits) {
  std::string out;
  AppendFileHeader(out, Path);
  const std::size_t header = out.size();
  AppendHunksOfEdits(out, Old, New, Edits, 3);
  if (out.size() == header) out.clear();
  return out;
}

}  // namespace vex

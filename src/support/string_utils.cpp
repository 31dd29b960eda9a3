/*
 * Compares, hashes, splits and searches text without regard to ASCII case and without any locale.
 * Case folding goes byte by byte through AsciiUpper and AsciiLower, and SameText is the equality
 * that prefix tests and name look-ups share. SplitLines and SameLines must agree on what a line
 * is, as the second answers for a text what the first would produce. TNameValueList keeps plain
 * "name=value" lines and searches them from the start at each look-up.
 */
#include "support/string_utils.h"

#include <algorithm>
#include <cstring>

namespace vex {

std::string UpperCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiUpper(c);
  return r;
}

std::string LowerCase(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = AsciiLower(c);
  return r;
}

bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

int CompareText(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    // Bytes compare as unsigned, so UTF-8 bytes above 127 sort after ASCII. Folding to upper case
    // puts "_" (95) after the letters, as "B" is 66.
    auto x = static_cast<unsigned char>(AsciiUpper(a[i]));
    auto y = static_cast<unsigned char>(AsciiUpper(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool StartsWithText(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && SameText(s.substr(0, prefix.size()), prefix);
}

// Eight bytes at a time: each A-Z byte of the word gains 0x20 (the others stay), then the word
// is mixed in.  Long texts (whole nested objects) are hashed, so the bytes are not taken singly.
std::uint64_t FoldedHash(std::string_view s) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ull, kHigh = 0x8080808080808080ull;
  std::uint64_t h = 1469598103934665603ull ^ s.size();
  std::size_t i = 0;
  for (; i + 8 <= s.size(); i += 8) {
    std::uint64_t w;
    // memcpy reads the word at any alignment. Its value follows the machine's byte order, so
    // hashes can differ between machines.
    std::memcpy(&w, s.data() + i, 8);
    const std::uint64_t low7 = w & ~kHigh;
    // 0x80 - 'A' is 63: 'A' gives 65 + 63 = 128 and sets the high bit, '@' gives 127 and does not.
    // The largest sum is 127 + 63 = 190, so no byte carries into the next.
    const std::uint64_t atLeastA = low7 + (0x80 - 'A') * kOnes;  // high bit: low7 >= 'A'
    const std::uint64_t aboveZ = low7 + (0x80 - 'Z' - 1) * kOnes;  // high bit: low7 > 'Z'
    const std::uint64_t upper = atLeastA & ~aboveZ & ~w & kHigh;  // ASCII A-Z
    // 0x80 >> 2 is 0x20, the bit between the cases: 0x41 becomes 0x61.
    w |= upper >> 2;
    h = (h ^ w) * 0x9E3779B97F4A7C15ull;
    h ^= h >> 29;
  }
  for (; i < s.size(); ++i) h = (h ^ static_cast<unsigned char>(AsciiLower(s[i]))) * 1099511628211ull;
  return h;
}

std::string Enclosed(char Open, std::string_view Text, char Close) {
  std::string r;
  r.reserve(Text.size() + 2);
  r += Open;
  r.append(Text);
  r += Close;
  return r;
}

std::string_view Trim(std::string_view s) {
  // Everything up to the space goes, control characters included. The unsigned casts keep UTF-8
  // bytes from counting as negative and being trimmed.
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= 32) ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= 32) --e;
  return s.substr(b, e - b);
}

std::vector<std::string> SplitLines(std::string_view text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') continue;
    lines.emplace_back(text.substr(start, i - start));
    // "\r\n" is one line end, while a lone "\r" or "\n" is one too: "a\r\n\nb" gives "a", "" and
    // "b".
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    start = i + 1;
  }
  // A line end at the very end starts no further line, so "a\n" and "a" both give one line, and an
  // empty text gives none.
  if (start < text.size()) lines.emplace_back(text.substr(start));
  return lines;
}

bool SameLines(const std::vector<std::string>& lines, std::string_view text) {
  // Each line is compared whole where it should stand, then the line end after it is passed.
  std::size_t at = 0;
  for (const std::string& line : lines) {
    if (at == text.size() || text.substr(at, line.size()) != line) return false;
    if (line.find('\n') != std::string::npos || line.find('\r') != std::string::npos) return false;  // nor does text
    at += line.size();
    // The last line may lack a line end; should another line follow in the list, the test at the
    // top of the loop refuses it.
    if (at == text.size()) continue;
    if (text[at] != '\r' && text[at] != '\n') return false;
    at += text.compare(at, 2, "\r\n") == 0 ? 2 : 1;
  }
  return at == text.size();
}

std::string JoinLines(const std::vector<std::string>& lines, std::string_view sep) {
  std::string r;
  for (size_t i = 0; i < lines.size(); ++i) {
    if (i) r += sep;
    r += lines[i];
  }
  return r;
}

std::string_view TNameValueList::NameOf(std::string_view line) {
  size_t p = line.find('=');
  return p == std::string_view::npos ? line : line.substr(0, p);
}

std::string_view TNameValueList::ValueOf(std::string_view line) {
  size_t p = line.find('=');
  return p == std::string_view::npos ? std::string_view{} : line.substr(p + 1);
}

int TNameValueList::IndexOfName(std::string_view name) const {
  for (size_t i = 0; i < Lines.size(); ++i) {
    const std::string& l = Lines[i];
    size_t p = l.find('=');
    // Lines without "=" are passed over, although NameOf takes such a line whole as a name. Among
    // duplicates the first one counts.
    if (p != std::string::npos && SameText(std::string_view(l).substr(0, p), name)) return static_cast<int>(i);
  }
  return -1;
}

std::string TNameValueList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  // A missing name and an empty value both give an empty string; IndexOfName tells them apart.
  return i < 0 ? std::string{} : std::string(ValueOf(Lines[i]));
}

void TNameValueList::SetValue(std::string_view name, std::string_view value) {
  std::string line = std::string(name) + "=" + std::string(value);
  int i = IndexOfName(name);
  if (i < 0)
    Lines.push_back(std::move(line));
  else
    Lines[i] = std::move(line);
}

std::string_view ClosestName(std::string_view word, const std::vector<std::string_view>& names) {
  std::string_view best;
  // Only a distance below this limit is accepted: at most 2, and less than the length of a short
  // word. A two-letter word may differ by 1, and an empty word finds nothing.
  std::size_t bestDistance = std::min<std::size_t>(3, word.size());
  std::vector<std::size_t> row;
  for (std::string_view name : names) {
    // Levenshtein distance, one row at a time.
    row.resize(name.size() + 1);
    for (std::size_t j = 0; j <= name.size(); ++j) row[j] = j;
    for (std::size_t i = 1; i <= word.size(); ++i) {
      std::size_t diagonal = row[0];
      row[0] = i;
      for (std::size_t j = 1; j <= name.size(); ++j) {
        const std::size_t above = row[j];
        const bool same = AsciiUpper(word[i - 1]) == AsciiUpper(name[j - 1]);
        // Before the assignment row[j] still holds the row above, row[j - 1] is already new, and
        // diagonal is the old row[j - 1]. "Colr" against "Color" ends at 1, for the one letter
        // added.
        row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (same ? 0 : 1)});
        diagonal = above;
      }
    }
    // The strict comparison keeps the earlier name on a tie. The result is a view of the same text
    // as the entry in names.
    if (row[name.size()] < bestDistance) {
      bestDistance = row[name.size()];
      best = name;
    }
  }
  return best;
}

}  // namespace vex

// Line numbers of offsets met in increasing order in one text, counted once in a single pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace vex {

// The line feeds of a text, eight bytes at a time: a form's lines are counted over its whole
// text for the report, and a changed file's for its diff.
inline std::size_t CountLineFeeds(std::string_view Text) {
  constexpr std::uint64_t kFeeds = 0x0A0A0A0A0A0A0A0Aull, kLow = 0x7F7F7F7F7F7F7F7Full, kOnes = 0x0101010101010101ull;
  std::size_t count = 0, k = 0;
  for (; k + 8 <= Text.size(); k += 8) {
    std::uint64_t word;
    std::memcpy(&word, Text.data() + k, sizeof word);
    const std::uint64_t x = word ^ kFeeds;  // a zero byte where a line feed was
    // A 1 in each byte that is zero, 0 in the others; their sum gathers in the top byte.
    const std::uint64_t zeros = ~(((x & kLow) + kLow) | x | kLow) >> 7;
    count += static_cast<std::size_t>((zeros * kOnes) >> 56);
  }
  return count + static_cast<std::size_t>(std::count(Text.begin() + static_cast<std::ptrdiff_t>(k), Text.end(), '\n'));
}

class TLineCounter {
 public:
  explicit TLineCounter(std::string_view Text) : FText(Text) {}

  // The one-based line of a byte offset; offsets may go backwards too (counted again from 0).
  int LineOf(std::size_t Offset) {
    Offset = std::min(Offset, FText.size());
    if (Offset < FCounted) FCounted = 0, FLine = 1;
    FLine += static_cast<int>(CountLineFeeds(FText.substr(FCounted, Offset - FCounted)));
    FCounted = Offset;
    return FLine;
  }

 private:
  std::string_view FText;
  std::size_t FCounted = 0;
  int FLine = 1;
};

}  // namespace vex

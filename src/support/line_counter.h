// Line numbers of offsets met in increasing order in one text, counted once in a single pass.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace vex {

class TLineCounter {
 public:
  explicit TLineCounter(std::string_view Text) : FText(Text) {}

  // The one-based line of a byte offset; offsets may go backwards too (counted again from 0).
  int LineOf(std::size_t Offset) {
    Offset = std::min(Offset, FText.size());
    if (Offset < FCounted) FCounted = 0, FLine = 1;
    FLine += static_cast<int>(std::count(FText.begin() + static_cast<std::ptrdiff_t>(FCounted),
                                         FText.begin() + static_cast<std::ptrdiff_t>(Offset), '\n'));
    FCounted = Offset;
    return FLine;
  }

 private:
  std::string_view FText;
  std::size_t FCounted = 0;
  int FLine = 1;
};

}  // namespace vex

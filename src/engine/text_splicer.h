// A changed copy of a text built in one pass: the unchanged text between changes is copied in
// one piece, not lexeme by lexeme.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace vex {

class TTextSplicer {
 public:
  TTextSplicer(std::string_view text, std::string& out) : FText(text), FOut(out) {}

  // The text [from, to) is replaced: everything before `from` is copied, and the output is
  // returned for the caller to append what stands there instead; copying goes on at `to`.
  std::string& Replace(std::size_t from, std::size_t to) {
    FOut.append(FText.substr(FCopied, from - FCopied));
    FCopied = to;
    return FOut;
  }
  // Where the input offset `pos`, not copied yet, will stand in the output.
  std::size_t OutputOffset(std::size_t pos) const { return FOut.size() + (pos - FCopied); }
  // Copies the rest of the text.
  void Finish() { Replace(FText.size(), FText.size()); }

 private:
  std::string_view FText;
  std::string& FOut;
  std::size_t FCopied = 0;  // the text before this offset is in the output
};

}  // namespace vex

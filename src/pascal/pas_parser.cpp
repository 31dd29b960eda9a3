#include "pascal/pas_parser.h"

#include <array>
#include <cstdint>

namespace vex {

namespace {

bool SameUpper(std::string_view word, std::string_view upper) {
  if (word.size() != upper.size()) return false;
  for (std::size_t i = 0; i < word.size(); ++i) {
    char c = word[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
    if (c != upper[i]) return false;
  }
  return true;
}

}  // namespace

int KeywordCode(std::string_view word) {
  switch (word.size()) {
    case 3:
      if (SameUpper(word, "END")) return LexKeywordEnd;
      break;
    case 4:
      if (SameUpper(word, "ITEM")) return LexKeywordItem;
      if (SameUpper(word, "USES")) return LexKeywordUses;
      break;
    case 6:
      if (SameUpper(word, "INLINE")) return LexKeywordInline;
      if (SameUpper(word, "OBJECT")) return LexKeywordObject;
      break;
    case 9:
      if (SameUpper(word, "INHERITED")) return LexKeywordInherited;
      break;
  }
  return LexIdentifier;
}

}  // namespace vex

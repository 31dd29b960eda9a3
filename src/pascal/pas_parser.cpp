#include "pascal/pas_parser.h"

#include <array>
#include <cstdint>

#include "support/string_utils.h"

namespace vex {

int KeywordCode(std::string_view word) {
  switch (word.size()) {
    case 3:
      if (SameText(word, "END")) return LexKeywordEnd;
      break;
    case 4:
      if (SameText(word, "ITEM")) return LexKeywordItem;
      if (SameText(word, "USES")) return LexKeywordUses;
      break;
    case 6:
      if (SameText(word, "INLINE")) return LexKeywordInline;
      if (SameText(word, "OBJECT")) return LexKeywordObject;
      break;
    case 9:
      if (SameText(word, "INHERITED")) return LexKeywordInherited;
      break;
  }
  return LexIdentifier;
}

}  // namespace vex

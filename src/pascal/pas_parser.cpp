#include "pascal/pas_parser.h"

#include <ostream>

#include "support/string_utils.h"

namespace vex {

// The length picks the candidates first, so a word such as "Unit1" (5 bytes) is compared with
// nothing. A new keyword has to stand under the case of its exact byte length, or it is never
// matched.
TLexeme KeywordCode(std::string_view word) {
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

// The switch has no default, so the compiler reports a code left out of the table.
std::string_view LexemeName(TLexeme code) {
  // clang-format off
#define LEXEME(name) \
  case name:         \
    return #name;
  switch (code) {
  LEXEME(LexEnd) LEXEME(LexSymbolExclamation) LEXEME(LexSymbolQuotation) LEXEME(LexSymbolNumberSign)
  LEXEME(LexSymbolPercent) LEXEME(LexSymbolAmpersand) LEXEME(LexSymbolApostrophe) LEXEME(LexSymbolOpenParen)
  LEXEME(LexSymbolCloseParen) LEXEME(LexSymbolStar) LEXEME(LexSymbolPlus) LEXEME(LexSymbolComma)
  LEXEME(LexSymbolMinus) LEXEME(LexSymbolDot) LEXEME(LexSymbolSlash) LEXEME(LexSymbolColon)
  LEXEME(LexSymbolSemicolon) LEXEME(LexSymbolLess) LEXEME(LexSymbolEqual) LEXEME(LexSymbolGreater)
  LEXEME(LexSymbolQuestion) LEXEME(LexSymbolAt) LEXEME(LexSymbolOpenBracket) LEXEME(LexSymbolBackslash)
  LEXEME(LexSymbolCloseBracket) LEXEME(LexSymbolCaret) LEXEME(LexSymbolUnderscore) LEXEME(LexSymbolGrave)
  LEXEME(LexKeywordEnd) LEXEME(LexKeywordInherited) LEXEME(LexKeywordInline) LEXEME(LexKeywordItem)
  LEXEME(LexKeywordObject) LEXEME(LexKeywordUses) LEXEME(LexBlank) LEXEME(LexIdentifier) LEXEME(LexNumber)
  LEXEME(LexOtherSymbol) LEXEME(LexString) LEXEME(LexComment)
  }
#undef LEXEME
  // clang-format on
  return {};  // a number that is no code
}

std::ostream& operator<<(std::ostream& os, TLexeme code) {
  const std::string_view name = LexemeName(code);
  // An empty name means a value outside the table: 50 prints as TLexeme(50).
  if (name.empty()) return os << "TLexeme(" << static_cast<int>(code) << ")";
  return os << name;
}

}  // namespace vex

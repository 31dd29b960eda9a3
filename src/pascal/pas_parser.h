// Tokenizer of Pascal unit text and form text.  Splits UTF-8 text into lexemes without losing
// a byte: the lexeme texts, concatenated in order, give back the input exactly.  Keywords are
// recognised without regard to case and keep their case as written.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <string_view>

#include "support/string_utils.h"

namespace vex {

// Lexeme codes.  Symbols carry their own code (1..27, in the order of pas_detail::kSymbols),
// keywords 28..33; the codes are fixed numbers, so a lexeme can be stored as its code.
enum class TLexeme : int {
  LexEnd = 0,
  LexSymbolExclamation = 1,
  LexSymbolQuotation = 2,
  LexSymbolNumberSign = 3,
  LexSymbolPercent = 4,
  LexSymbolAmpersand = 5,
  LexSymbolApostrophe = 6,
  LexSymbolOpenParen = 7,
  LexSymbolCloseParen = 8,
  LexSymbolStar = 9,
  LexSymbolPlus = 10,
  LexSymbolComma = 11,
  LexSymbolMinus = 12,
  LexSymbolDot = 13,
  LexSymbolSlash = 14,
  LexSymbolColon = 15,
  LexSymbolSemicolon = 16,
  LexSymbolLess = 17,
  LexSymbolEqual = 18,
  LexSymbolGreater = 19,
  LexSymbolQuestion = 20,
  LexSymbolAt = 21,
  LexSymbolOpenBracket = 22,
  LexSymbolBackslash = 23,
  LexSymbolCloseBracket = 24,
  LexSymbolCaret = 25,
  LexSymbolUnderscore = 26,
  LexSymbolGrave = 27,
  LexKeywordEnd = 28,
  LexKeywordInherited = 29,
  LexKeywordInline = 30,
  LexKeywordItem = 31,
  LexKeywordObject = 32,
  LexKeywordUses = 33,
  LexBlank = -101,  // blanks, tabs, line breaks, other control bytes
  LexIdentifier = -103,
  LexNumber = -104,       // digits, or $ and hexadecimal digits
  LexOtherSymbol = -105,  // } | ~ and other characters without a table code
  LexString = -106,
  LexComment = -108,  // { }, (* *) and // comments, delimiters included
};
// The codes keep their names unqualified at every call site.
using enum TLexeme;

// The code's name as written above ("LexIdentifier"), empty for a number that is no code;
// gtest prints lexemes by it.
std::string_view LexemeName(TLexeme code);
std::ostream& operator<<(std::ostream& os, TLexeme code);

// The tokenizer works on a view of the caller's text; the caller keeps the text alive while
// the tokenizer reads it.  Positions are zero-based byte offsets into that text.
class TPasParser {
 public:
  explicit TPasParser(std::string_view text = {}) : FText(text) {}

  // Replaces the text and restarts at its beginning.
  void SetText(std::string_view text) {
    FText = text;
    FPos = FPrevPos = 0;
  }
  // Continues at a byte offset of the same text (beyond its end means at its end).
  void Restart(std::size_t pos) { FPos = FPrevPos = pos < FText.size() ? pos : FText.size(); }

  // Advances over one lexeme; returns its code and sets `lexeme` to its text.
  TLexeme GetNext(std::string_view& lexeme);

  // Offset of the start of the lexeme that GetNext returned last.
  std::size_t PrevPos() const { return FPrevPos; }
  // Offset of the next lexeme.
  std::size_t Pos() const { return FPos; }
  std::string_view Text() const { return FText; }

  // When set, a string lexeme's text includes its enclosing quotes; when cleared, it is the
  // characters between them exactly as written (doubled quotes stay doubled).
  bool KeepQuotes = true;

 private:
  std::string_view FText;
  std::size_t FPos = 0;
  std::size_t FPrevPos = 0;
};

// The keyword code of a word (28..33), or LexIdentifier.
TLexeme KeywordCode(std::string_view word);

// The byte tables of the tokenizer.  GetNext is inline: the conversions call it once per
// lexeme of every file.
namespace pas_detail {

// What a byte can start (or continue) in the text.
enum TCharClass : std::uint8_t {
  ccBlank,        // control bytes and the blank
  ccAlpha,        // letters, the underscore, every byte of a multi-byte UTF-8 sequence
  ccDigit,
  ccDollar,       // starts a hexadecimal number
  ccQuote,        // the apostrophe: a string
  ccBrace,        // { comment }
  ccParen,        // ( or the start of (* comment *)
  ccSlash,        // / or the start of // comment
  ccSymbol,       // a character of the symbol table
  ccOtherSymbol,  // a character without a table code
};

struct TCharTables {
  std::array<TCharClass, 256> Class{};
  std::array<std::uint8_t, 256> SymbolCode{};  // lexeme code of a symbol character, else 0
  std::array<bool, 256> HexDigit{};
  std::array<bool, 256> IdentChar{};
};

// The symbols in code order: symbol i + 1 has code i + 1.
inline constexpr std::string_view kSymbols = "!\"#%&'()*+,-./:;<=>?@[\\]^_`";
static_assert(kSymbols.size() == static_cast<std::size_t>(LexSymbolGrave));

constexpr TCharTables MakeCharTables() {
  TCharTables t{};
  for (int c = 0; c < 256; ++c) t.Class[c] = c <= 32 ? ccBlank : ccOtherSymbol;
  for (std::size_t i = 0; i < kSymbols.size(); ++i) {
    const auto c = static_cast<unsigned char>(kSymbols[i]);
    t.SymbolCode[c] = static_cast<std::uint8_t>(i + 1);
    t.Class[c] = ccSymbol;
  }
  for (int c = 0; c < 256; ++c)
    if (IsIdentStart(static_cast<char>(c))) t.Class[c] = ccAlpha;  // '_' too, though it has a symbol code
  for (int c = '0'; c <= '9'; ++c) t.Class[c] = ccDigit;
  t.Class['$'] = ccDollar;
  t.Class['\''] = ccQuote;
  t.Class['{'] = ccBrace;
  t.Class['('] = ccParen;
  t.Class['/'] = ccSlash;
  for (int c = 0; c < 256; ++c) {
    t.HexDigit[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    t.IdentChar[c] = IsIdentChar(static_cast<char>(c));
  }
  return t;
}

inline constexpr TCharTables kChars = MakeCharTables();

inline unsigned char At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

}  // namespace pas_detail

inline TLexeme TPasParser::GetNext(std::string_view& lexeme) {
  const std::string_view s = FText;
  const std::size_t n = s.size();
  std::size_t i = FPos;
  FPrevPos = i;
  if (i >= n) {
    lexeme = {};
    return LexEnd;
  }
  const std::size_t start = i;
  const unsigned char c = pas_detail::At(s, i++);
  TLexeme code;
  switch (pas_detail::kChars.Class[c]) {
    case pas_detail::ccBlank:
      while (i < n && pas_detail::kChars.Class[pas_detail::At(s, i)] == pas_detail::ccBlank) ++i;
      code = LexBlank;
      break;
    case pas_detail::ccAlpha:
      while (i < n && pas_detail::kChars.IdentChar[pas_detail::At(s, i)]) ++i;
      code = KeywordCode(s.substr(start, i - start));
      break;
    case pas_detail::ccDigit:
    case pas_detail::ccDollar:
      while (i < n && pas_detail::kChars.HexDigit[pas_detail::At(s, i)]) ++i;
      code = LexNumber;
      break;
    case pas_detail::ccQuote: {
      // A string ends at its closing quote (a doubled quote continues it); one left open ends
      // before the line break, so a stray quote cannot swallow the rest of the text.
      bool closed = false;
      while (i < n) {
        const char ch = s[i];
        if (ch == '\'') {
          if (i + 1 < n && s[i + 1] == '\'') {
            i += 2;
            continue;
          }
          ++i;
          closed = true;
          break;
        }
        if (ch == '\r' || ch == '\n') break;
        ++i;
      }
      FPos = i;
      if (KeepQuotes)
        lexeme = s.substr(start, i - start);
      else
        lexeme = s.substr(start + 1, i - start - 1 - (closed ? 1 : 0));
      return LexString;
    }
    case pas_detail::ccBrace: {
      const std::size_t close = s.find('}', i);
      i = close == std::string_view::npos ? n : close + 1;
      code = LexComment;
      break;
    }
    case pas_detail::ccParen:
      if (i < n && s[i] == '*') {
        const std::size_t close = s.find("*)", i + 1);
        i = close == std::string_view::npos ? n : close + 2;
        code = LexComment;
      } else {
        code = LexSymbolOpenParen;
      }
      break;
    case pas_detail::ccSlash:
      if (i < n && s[i] == '/') {
        while (i < n && s[i] != '\r' && s[i] != '\n') ++i;
        code = LexComment;
      } else {
        code = LexSymbolSlash;
      }
      break;
    case pas_detail::ccSymbol:
      code = static_cast<TLexeme>(pas_detail::kChars.SymbolCode[c]);
      break;
    default:
      code = LexOtherSymbol;
      break;
  }
  FPos = i;
  lexeme = s.substr(start, i - start);
  return code;
}

}  // namespace vex

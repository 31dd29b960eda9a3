// Tokenizer of Pascal unit text and form text.  Splits UTF-8 text into lexemes without losing
// a byte: the lexeme texts, concatenated in order, give back the input exactly.  Keywords are
// recognised without regard to case and keep their case as written.
#pragma once

#include <cstddef>
#include <string_view>

namespace vex {

// Lexeme codes.  Symbols carry their own code (1..27), keywords 28..33.
inline constexpr int LexEnd = 0;
inline constexpr int LexSymbolExclamation = 1;
inline constexpr int LexSymbolQuotation = 2;
inline constexpr int LexSymbolNumberSign = 3;
inline constexpr int LexSymbolPercent = 4;
inline constexpr int LexSymbolAmpersand = 5;
inline constexpr int LexSymbolApostrophe = 6;
inline constexpr int LexSymbolOpenParen = 7;
inline constexpr int LexSymbolCloseParen = 8;
inline constexpr int LexSymbolStar = 9;
inline constexpr int LexSymbolPlus = 10;
inline constexpr int LexSymbolComma = 11;
inline constexpr int LexSymbolMinus = 12;
inline constexpr int LexSymbolDot = 13;
inline constexpr int LexSymbolSlash = 14;
inline constexpr int LexSymbolColon = 15;
inline constexpr int LexSymbolSemicolon = 16;
inline constexpr int LexSymbolLess = 17;
inline constexpr int LexSymbolEqual = 18;
inline constexpr int LexSymbolGreater = 19;
inline constexpr int LexSymbolQuestion = 20;
inline constexpr int LexSymbolAt = 21;
inline constexpr int LexSymbolOpenBracket = 22;
inline constexpr int LexSymbolBackslash = 23;
inline constexpr int LexSymbolCloseBracket = 24;
inline constexpr int LexSymbolCaret = 25;
inline constexpr int LexSymbolUnderscore = 26;
inline constexpr int LexSymbolGrave = 27;
inline constexpr int LexKeywordEnd = 28;
inline constexpr int LexKeywordInherited = 29;
inline constexpr int LexKeywordInline = 30;
inline constexpr int LexKeywordItem = 31;
inline constexpr int LexKeywordObject = 32;
inline constexpr int LexKeywordUses = 33;
inline constexpr int LexBlank = -101;        // blanks, tabs, line breaks, other control bytes
inline constexpr int LexIdentifier = -103;
inline constexpr int LexNumber = -104;       // digits, or $ and hexadecimal digits
inline constexpr int LexOtherSymbol = -105;  // } | ~ and other characters without a table code
inline constexpr int LexString = -106;
inline constexpr int LexComment = -108;      // { }, (* *) and // comments, delimiters included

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
  int GetNext(std::string_view& lexeme);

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
int KeywordCode(std::string_view word);

}  // namespace vex

#include "pascal/pas_parser.h"

#include <array>
#include <cstdint>

namespace vex {

namespace {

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
constexpr std::string_view kSymbols = "!\"#%&'()*+,-./:;<=>?@[\\]^_`";

constexpr TCharTables MakeCharTables() {
  TCharTables t{};
  for (int c = 0; c < 256; ++c) t.Class[c] = c <= 32 ? ccBlank : (c >= 128 ? ccAlpha : ccOtherSymbol);
  for (std::size_t i = 0; i < kSymbols.size(); ++i) {
    const auto c = static_cast<unsigned char>(kSymbols[i]);
    t.SymbolCode[c] = static_cast<std::uint8_t>(i + 1);
    t.Class[c] = ccSymbol;
  }
  for (int c = 'A'; c <= 'Z'; ++c) t.Class[c] = t.Class[c + 32] = ccAlpha;
  t.Class['_'] = ccAlpha;  // in the symbol table, but it starts identifiers
  for (int c = '0'; c <= '9'; ++c) t.Class[c] = ccDigit;
  t.Class['$'] = ccDollar;
  t.Class['\''] = ccQuote;
  t.Class['{'] = ccBrace;
  t.Class['('] = ccParen;
  t.Class['/'] = ccSlash;
  for (int c = 0; c < 256; ++c) {
    t.HexDigit[c] = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    t.IdentChar[c] = t.Class[c] == ccAlpha || t.Class[c] == ccDigit;
  }
  return t;
}

constexpr TCharTables kChars = MakeCharTables();

inline unsigned char At(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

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

int TPasParser::GetNext(std::string_view& lexeme) {
  const std::string_view s = FText;
  const std::size_t n = s.size();
  std::size_t i = FPos;
  FPrevPos = i;
  if (i >= n) {
    lexeme = {};
    return LexEnd;
  }
  const std::size_t start = i;
  const unsigned char c = At(s, i++);
  int code;
  switch (kChars.Class[c]) {
    case ccBlank:
      while (i < n && kChars.Class[At(s, i)] == ccBlank) ++i;
      code = LexBlank;
      break;
    case ccAlpha:
      while (i < n && kChars.IdentChar[At(s, i)]) ++i;
      code = KeywordCode(s.substr(start, i - start));
      break;
    case ccDigit:
    case ccDollar:
      while (i < n && kChars.HexDigit[At(s, i)]) ++i;
      code = LexNumber;
      break;
    case ccQuote: {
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
    case ccBrace: {
      const std::size_t close = s.find('}', i);
      i = close == std::string_view::npos ? n : close + 1;
      code = LexComment;
      break;
    }
    case ccParen:
      if (i < n && s[i] == '*') {
        const std::size_t close = s.find("*)", i + 1);
        i = close == std::string_view::npos ? n : close + 2;
        code = LexComment;
      } else {
        code = LexSymbolOpenParen;
      }
      break;
    case ccSlash:
      if (i < n && s[i] == '/') {
        while (i < n && s[i] != '\r' && s[i] != '\n') ++i;
        code = LexComment;
      } else {
        code = LexSymbolSlash;
      }
      break;
    case ccSymbol:
      code = kChars.SymbolCode[c];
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

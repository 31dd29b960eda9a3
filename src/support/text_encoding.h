// Text encodings of unit and form files.  Files are decoded once, at the edge, into UTF-8;
// everything inside works on UTF-8 and the writer encodes back into the file's own encoding.
// Every conversion here is lossless: decoding then encoding gives back the original bytes.
#pragma once

#include <string>
#include <string_view>

#include "support/errors.h"

namespace vex {

// The three encodings a unit or form file can be stored in.
enum class TEncodingKind {
  Default,  // the ANSI code page (no byte-order mark)
  UTF8,     // UTF-8, written with the mark EF BB BF
  Unicode,  // UTF-16 little-endian, written with the mark FF FE
};

// The ANSI code page used where Windows would use the system's; 1252 unless chosen.
inline constexpr int kDefaultCodePage = 1252;

struct TTextEncoding {
  TEncodingKind Kind = TEncodingKind::Default;
  int CodePage = kDefaultCodePage;  // used by Kind == Default only
};

// The byte-order mark that a file of this encoding starts with (empty for Default).
std::string_view ByteOrderMark(TEncodingKind kind);

// A file's bytes split at their byte-order mark: the encoding it names (Default without one)
// and the bytes after it.  Every reader of unit, form, project and settings files splits here.
struct TMarkedBytes {
  TEncodingKind Kind;
  std::string_view Body;
};
TMarkedBytes SplitByteOrderMark(std::string_view bytes);

// Decodes bytes (without a mark) into UTF-8.  ANSI bytes that the code page leaves undefined
// and bytes of invalid multi-byte sequences are kept so that Encode restores them exactly;
// unpaired UTF-16 surrogates are kept as three-byte sequences.  UTF-8 input is taken as is.
// Throws EEncodingError for an unknown code page or UTF-16 data of odd length.
std::string Decode(std::string_view bytes, const TTextEncoding& enc);

// Encodes UTF-8 text (as produced by Decode, or plain UTF-8) into the encoding, without mark.
// A character the ANSI code page cannot hold is written as '?', as Windows does.
std::string Encode(std::string_view utf8, const TTextEncoding& enc);

// Whether the code page number is one this machine can convert (checked once per number).
bool IsSupportedCodePage(int codePage);

}  // namespace vex

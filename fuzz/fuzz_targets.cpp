#include "fuzz_targets.h"

#include "forms/binary_form.h"
#include "forms/form_parser.h"
#include "support/errors.h"
#include "support/text_encoding.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace vex::fuzz {

namespace {

// A broken property: report it and stop, so that the fuzzer keeps the input.
void Require(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz property broken: %s\n", property);
  std::abort();
}

}  // namespace

void FuzzTextEncoding(std::string_view data) {
  // The first byte picks the encoding, the rest is the file's content after its mark.
  if (data.empty()) return;
  static constexpr TTextEncoding kEncodings[] = {
      {TEncodingKind::Default, 1252}, {TEncodingKind::Default, 1251}, {TEncodingKind::Default, 950},
      {TEncodingKind::UTF8, kDefaultCodePage}, {TEncodingKind::Unicode, kDefaultCodePage}};
  const TTextEncoding& enc = kEncodings[static_cast<unsigned char>(data[0]) % std::size(kEncodings)];
  std::string_view bytes = data.substr(1);
  try {
    std::string text = Decode(bytes, enc);
    Require(Encode(text, enc) == bytes, "decoding then encoding gives back the bytes");
  } catch (const EEncodingError&) {
    Require(enc.Kind == TEncodingKind::Unicode && bytes.size() % 2 == 1, "only odd UTF-16 data is refused");
  }
}

void FuzzResourceHeader(std::string_view data) {
  TRCData rc;
  try {
    std::size_t offset = ReadResourceHeader(data, rc, "fuzz.dfm");
    Require(offset <= data.size(), "the stream starts inside the file");
    std::string rewrapped = WrapResource(rc, data.substr(offset));
    TRCData again;
    Require(ReadResourceHeader(rewrapped, again, "fuzz.dfm") == rc.Name.size() + 10, "a written header reads back");
    Require(again.Name == rc.Name, "the name survives a rewrap");
  } catch (const EFormDataError&) {
  }
}

void FuzzBinaryForm(std::string_view data) {
  // Whole form files (so that real forms serve as seeds) or bare component streams.
  try {
    TRCData rc;
    std::string_view stream = IsResourceForm(data) ? data.substr(ReadResourceHeader(data, rc, "fuzz.dfm")) : data;
    std::string text = ObjectBinaryToText(stream, "fuzz.dfm");
    // What the reader accepted, the writer must take back.
    ObjectTextToBinary(text, "fuzz.dfm");
  } catch (const EFormDataError&) {
  }
}

void FuzzFormParser(std::string_view data) {
  // The text is an object from its first byte.  Small texts are parsed by plain backtracking
  // too (its cost grows with 2 to the nesting depth), which must give the same result.
  struct TParsers {
    TFormParser Fast, Again, Plain;
    TParsers() { Plain.SetPlainBacktracking(true); }
  };
  static TParsers parsers;
  TFormParser &parser = parsers.Fast, &reparser = parsers.Again, &plain = parsers.Plain;
  int pos = 1;
  const bool ok = parser.ParseString(data, "<object>", pos);
  Require(ok ? pos > 1 && pos <= static_cast<int>(data.size()) + 1 : pos == 1, "the end lies in the text");
  const std::string rebuilt = parser.MakeObject(0);
  Require(ok == !rebuilt.empty(), "a parsed object rebuilds");
  if (data.size() <= 160) {
    int plainPos = 1;
    Require(plain.ParseString(data, "<object>", plainPos) == ok, "plain backtracking agrees on the result");
    Require(plainPos == pos && plain.MakeObject(0) == rebuilt, "plain backtracking agrees on the object");
  }
  if (!ok) return;
  int again = 1;
  Require(reparser.ParseString(rebuilt, "<object>", again), "the rebuilt object parses again");
  Require(reparser.Props().size() == parser.Props().size(), "the rebuilt object keeps its properties");
}

}  // namespace vex::fuzz

// Readers and writer of unit and form files: text in the ANSI code page, UTF-8 or UTF-16 LE
// (told apart by the byte-order mark), and resource-wrapped binary forms.
#include "engine/replacer.h"

#include "support/errors.h"

namespace vex {

namespace {


}  // namespace

TFormFile ReadTextFile(std::string_view Bytes, int CodePage) {
  TFormFile file;
  const auto [kind, body] = SplitByteOrderMark(Bytes);
  file.Encoding = {kind, CodePage};
  file.Text = Decode(body, file.Encoding);
  return file;
}

TFormFile ReadFormFile(std::string_view Bytes, int CodePage, std::string_view FileName) {
  if (!IsResourceForm(Bytes)) return ReadTextFile(Bytes, CodePage);
  TFormFile file;
  file.IsResource = true;
  file.Encoding.CodePage = CodePage;
  const std::size_t stream = ReadResourceHeader(Bytes, file.RCData, FileName);
  // The text of a binary form is 7-bit: characters outside it come as character codes.
  file.Text = ObjectBinaryToText(Bytes.substr(stream), FileName);
  return file;
}

std::string TextFileBytes(std::string_view Text, const TTextEncoding& Encoding) {
  std::string bytes = Encode(Text, Encoding);
  if (const std::string_view mark = ByteOrderMark(Encoding.Kind); !mark.empty()) bytes.insert(0, mark);
  return bytes;
}

std::string FormFileBytes(std::string_view Text, const TFormFile& Format, std::string_view FileName) {
  if (Format.IsResource) return WrapResource(Format.RCData, ObjectTextToBinary(Text, FileName));
  return TextFileBytes(Text, Format.Encoding);
}

}  // namespace vex

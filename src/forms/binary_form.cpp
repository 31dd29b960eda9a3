/*
 * Converts forms between the binary stream and text, and reads or writes the resource header
 * around the stream. Binary data goes straight to the text writer, while text is first parsed into
 * a tree that is then written as a stream. For a wrapped file, ReadResourceHeader runs first, and
 * its returned offset and rc.Size cut out the stream.
 */
#include "forms/binary_form.h"

#include "forms/form_text.h"
#include "support/errors.h"

namespace vex {

namespace {
// The length is given because the mark ends in a 0 byte, which a view made from the bare literal
// would drop.
constexpr std::string_view kResourceMark("\xFF\x0A\x00", 3);
constexpr std::string_view kResourceFlags("\x30\x10", 2);
}  // namespace

std::string ObjectBinaryToText(std::string_view binary, std::string_view fileName) {
  return StreamToFormText(binary, fileName);
}

std::string ObjectTextToBinary(std::string_view text, std::string_view fileName) {
  return WriteComponentStream(ParseFormText(text, fileName), fileName);
}

bool IsResourceForm(std::string_view fileBytes) { return fileBytes.substr(0, 3) == kResourceMark; }

std::size_t ReadResourceHeader(std::string_view fileBytes, TRCData& rc, std::string_view fileName) {
  const auto fail = [&](const char* what, std::size_t at) {
    throw EFormDataError(what, std::string(fileName), static_cast<std::int64_t>(at));
  };
  if (!IsResourceForm(fileBytes)) fail("not a resource-wrapped form", 0);
  // The search starts at 3 to pass over the mark's own 0 byte.
  const std::size_t nameEnd = fileBytes.find('\0', 3);
  if (nameEnd == std::string_view::npos) fail("resource name not terminated", fileBytes.size());
  // With the name "FORM1" the 0 stands at 8 and the stream starts at 15.
  const std::size_t streamAt = nameEnd + 7;  // the 0, two flag bytes, four size bytes
  if (fileBytes.size() < streamAt) fail("truncated resource header", fileBytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(fileBytes.data()) + nameEnd + 3;
  const std::uint32_t size = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 |
                             std::uint32_t(p[3]) << 24;
  // The length check above keeps this subtraction from wrapping. rc is filled only after this last
  // check, so damaged headers leave it unchanged.
  if (size > fileBytes.size() - streamAt) fail("resource size exceeds the file", nameEnd + 3);
  rc.Name.assign(fileBytes.substr(3, nameEnd - 3));
  rc.Size = static_cast<std::int32_t>(size);
  return streamAt;
}

std::string ResourceFormToText(std::string_view fileBytes, TRCData& rc, std::string_view fileName) {
  const std::size_t at = ReadResourceHeader(fileBytes, rc, fileName);
  const std::string_view stream = fileBytes.substr(at, static_cast<std::size_t>(rc.Size));
  return StreamToFormText(stream, fileName, static_cast<std::int64_t>(at));
}

std::string WrapResource(const TRCData& rc, std::string_view binaryStream) {
  std::string out;
  // The 10 is the mark (3), the name's 0, the flags (2) and the size (4).
  out.reserve(rc.Name.size() + 10 + binaryStream.size());
  out += kResourceMark;
  out += rc.Name;
  out += '\0';
  out += kResourceFlags;
  const auto size = static_cast<std::uint32_t>(binaryStream.size());
  for (int shift = 0; shift < 32; shift += 8) out += static_cast<char>((size >> shift) & 0xFF);
  out += binaryStream;
  return out;
}

}  // namespace vex

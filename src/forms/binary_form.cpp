#include "forms/binary_form.h"

#include "support/errors.h"

namespace vex {

std::string ObjectBinaryToText(std::string_view, std::string_view fileName) {
  throw EFormDataError("binary form conversion not available yet", std::string(fileName));
}

std::string ObjectTextToBinary(std::string_view, std::string_view fileName) {
  throw EFormDataError("binary form conversion not available yet", std::string(fileName));
}

bool IsResourceForm(std::string_view fileBytes) {
  return fileBytes.size() >= 3 && fileBytes.substr(0, 3) == std::string_view("\xFF\x0A\x00", 3);
}

std::size_t ReadResourceHeader(std::string_view fileBytes, TRCData& rc, std::string_view fileName) {
  if (!IsResourceForm(fileBytes))
    throw EFormDataError("not a resource-wrapped form", std::string(fileName), 0);
  const std::size_t nameEnd = fileBytes.find('\0', 3);
  if (nameEnd == std::string_view::npos || fileBytes.size() < nameEnd + 7)
    throw EFormDataError("truncated resource header", std::string(fileName),
                         static_cast<std::int64_t>(fileBytes.size()));
  rc.Name.assign(fileBytes.substr(3, nameEnd - 3));
  const auto* p = reinterpret_cast<const unsigned char*>(fileBytes.data()) + nameEnd + 3;
  rc.Size = static_cast<std::int32_t>(std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                      std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24);
  return nameEnd + 7;
}

std::string WrapResource(const TRCData& rc, std::string_view binaryStream) {
  std::string out;
  out.reserve(rc.Name.size() + 10 + binaryStream.size());
  out.append("\xFF\x0A\x00", 3);
  out += rc.Name;
  out.push_back('\0');
  out.append("\x30\x10", 2);
  const auto size = static_cast<std::uint32_t>(binaryStream.size());
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((size >> shift) & 0xFF));
  out += binaryStream;
  return out;
}

}  // namespace vex

// Binary forms as the IDE stores them: the class library's binary component stream (signature
// "TPF0"), its conversion to and from the text form, and the 16-bit resource header that wraps
// the stream in a form file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace vex {

// Binary component stream (starts with "TPF0") -> text form.  The text is 7-bit ASCII: every
// character outside it is written as a #NNN code.  Throws EFormDataError on damaged data.
std::string ObjectBinaryToText(std::string_view binary, std::string_view fileName = {});

// Text form (UTF-8; non-ASCII characters may appear inside strings) -> binary component
// stream, as the IDE's own conversion writes it.  Throws EFormDataError on malformed text.
std::string ObjectTextToBinary(std::string_view text, std::string_view fileName = {});

// Resource header of a resource-wrapped form.
struct TRCData {
  std::string Name;       // the resource name
  std::int32_t Size = 0;  // data size read from the header; not used when writing
};

// A form file is resource-wrapped when its first three bytes are FF 0A 00.
bool IsResourceForm(std::string_view fileBytes);

// Parses the resource header (name, flags - ignored -, size) and returns the offset of the
// stream that follows it; the stream is the rc.Size bytes there.  Throws EFormDataError on a
// damaged header, including a size that runs past the end of the file.
std::size_t ReadResourceHeader(std::string_view fileBytes, TRCData& rc, std::string_view fileName = {});

// A whole resource-wrapped form file -> text form, its header read into rc.  Offsets of
// damage are counted from the start of the file.  Throws EFormDataError.
std::string ResourceFormToText(std::string_view fileBytes, TRCData& rc, std::string_view fileName = {});

// FF 0A 00, the name and a 0 byte, the flags 30 10, the exact size, then the stream.
std::string WrapResource(const TRCData& rc, std::string_view binaryStream);

}  // namespace vex

// CR LF line ends, as the IDE writes forms and units, for test texts written readably.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace vex::test {

// The text with every "\n" made "\r\n".
inline std::string Crlf(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

// The lines, each followed by CR LF.
inline std::string Crlf(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).append("\r\n");
  return text;
}

}  // namespace vex::test

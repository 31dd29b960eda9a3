// Text between the two sides of the dialogs: Qt's QString and the UTF-8 std::string of the
// rest of the system.
#pragma once

#include <QString>
#include <string>
#include <string_view>

namespace vex {

inline QString Q(std::string_view utf8) {
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}
inline std::string S(const QString& text) { return text.toStdString(); }

}  // namespace vex

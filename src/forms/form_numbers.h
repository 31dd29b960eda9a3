// Floating-point values of form data: their text in a text form, and the stored bytes a
// number of the text turns into.  Independent of the C locale.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

// Appends the text of a stored 10-byte extended value as the IDE writes it: 16 significant
// digits with exactly 18 decimals ("1.000000000000000000", "38702.369325798610000000").
// Where those digits would not bring the value back, more digits (up to 21) are written,
// and values the fixed layout cannot hold use an exponent.  Each of these returns false and
// appends nothing for an infinity or a NaN, which no number of the text can stand for.
bool AppendExtendedText(std::string& out, std::string_view raw10);
// The same layout for a stored 8-byte double.
bool AppendDoubleText(std::string& out, std::string_view raw8);
// A stored single or date in the general format (15 significant digits, trailing zeros
// dropped; more digits where 15 would not bring a date back), without the type suffix.
bool AppendSingleText(std::string& out, std::string_view raw4);
bool AppendDateText(std::string& out, std::string_view raw8);

// Parses a decimal number (sign, digits, optional fraction and exponent) in full; nullopt
// when the text is not such a number or out of the extended range.
std::optional<long double> ParseFormFloat(std::string_view text);

// The stored bytes of a value: 10-byte extended, 4-byte single, 8-byte double.
std::string ExtendedBytes(long double v);
std::string SingleBytes(long double v);
std::string DoubleBytes(long double v);

}  // namespace vex

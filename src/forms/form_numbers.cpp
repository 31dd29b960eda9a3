#include "forms/form_numbers.h"

#include "support/platform.h"

#include <array>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vex {

// The stream's extended type is the x87 80-bit format, which is this compiler's long double
// on x86; the stored bytes are copied in and out directly.
static_assert(LDBL_MANT_DIG == 64, "long double must be the 80-bit x87 extended type");

namespace {

constexpr int kExtendedDigits = 16;     // significant digits the IDE writes for extended values
constexpr int kFixedDecimals = 18;      // decimals it always writes for them
constexpr int kGeneralDigits = 15;      // significant digits of its general format
constexpr int kMaxExtendedDigits = 21;  // enough to bring back every extended value
constexpr int kMaxDoubleDigits = 17;    // enough to bring back every double

long double LoadExtended(std::string_view raw10) {
  unsigned char buf[sizeof(long double)] = {};
  std::memcpy(buf, raw10.data(), 10);
  long double v;
  std::memcpy(&v, buf, sizeof v);
  return v;
}

template <typename T>
T Load(std::string_view raw) {
  T v;
  std::memcpy(&v, raw.data(), sizeof v);
  return v;
}

// A number's significant decimal digits, rounded to a precision: |v| = 0.d1d2... * 10^(Exp10+1).
struct TDecimalDigits {
  char Digits[32];
  int Count = 0;
  int Exp10 = 0;
};

__extension__ typedef unsigned __int128 TUInt128;  // a compiler extension, hence the marker

constexpr auto kPowersOfTen = [] {
  std::array<std::uint64_t, 20> t{};
  t[0] = 1;
  for (std::size_t i = 1; i < t.size(); ++i) t[i] = t[i - 1] * 10;
  return t;
}();

// The digits to_chars gives (correctly rounded, ties to even), computed in 128-bit integers
// where the value and the precision allow it, as for most values of forms: magnitude =
// m / 2^k with a 64-bit m, and digits = round(m * 10^s / 2^k).  False elsewhere.
bool DecomposeExactly(long double magnitude, int precision, TDecimalDigits& d) {
  if (precision > 19 || !(magnitude > 0)) return false;
  int binaryExponent = 0;
  const long double fraction = std::frexp(magnitude, &binaryExponent);
  const auto m = static_cast<std::uint64_t>(std::ldexp(fraction, 64));  // all 64 bits of the value
  const int k = 64 - binaryExponent;
  if (k < 1 || k > 127) return false;
  // A first guess of the decimal exponent, corrected by the digits' count.
  int exp10 = static_cast<int>(std::floor(std::log10(static_cast<double>(magnitude))));
  for (int attempt = 0; attempt < 4; ++attempt) {
    const int s = precision - 1 - exp10;
    if (s < 0 || s >= static_cast<int>(kPowersOfTen.size())) return false;
    const TUInt128 scaled = static_cast<TUInt128>(m) * kPowersOfTen[static_cast<std::size_t>(s)];
    TUInt128 n = scaled >> k;
    if (n < kPowersOfTen[static_cast<std::size_t>(precision - 1)]) {
      --exp10;
      continue;
    }
    if (n >= kPowersOfTen[static_cast<std::size_t>(precision)]) {
      ++exp10;
      continue;
    }
    const TUInt128 rest = scaled - (n << k);
    const TUInt128 half = static_cast<TUInt128>(1) << (k - 1);
    if (rest > half || (rest == half && (n & 1))) ++n;
    if (n == kPowersOfTen[static_cast<std::size_t>(precision)]) {  // rounded up to the next power
      n = kPowersOfTen[static_cast<std::size_t>(precision - 1)];
      ++exp10;
    }
    d.Count = static_cast<int>(std::to_chars(d.Digits, d.Digits + sizeof d.Digits, static_cast<std::uint64_t>(n)).ptr -
                               d.Digits);
    d.Exp10 = exp10;
    return true;
  }
  return false;
}

TDecimalDigits Decompose(long double magnitude, int precision) {
  TDecimalDigits d;
  if (DecomposeExactly(magnitude, precision, d)) return d;
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::scientific, precision - 1);
  const char* p = buf;
  for (; p < r.ptr && *p != 'e'; ++p)
    if (*p != '.') d.Digits[d.Count++] = *p;
  int exp = 0;
  std::from_chars(p + 1 + (p[1] == '+'), r.ptr, exp);
  d.Exp10 = exp;
  return d;
}

// Text buffer of one number; the longest layout (exponent form with 21 digits) fits easily.
struct TNumberText {
  char Text[96];
  int Length = 0;
  void Put(char c) { Text[Length++] = c; }
  void Put(const char* s, int n) {
    std::memcpy(Text + Length, s, static_cast<std::size_t>(n));
    Length += n;
  }
  std::string_view View() const { return {Text, static_cast<std::size_t>(Length)}; }
};

// The IDE's fixed layout: `precision` significant digits, at most and exactly 18 decimals.
// False when the integer part has more digits than the precision.
bool FixedLayout(long double v, int precision, TNumberText& t) {
  t.Length = 0;
  if (std::signbit(v)) t.Put('-');
  const long double magnitude = std::fabs(v);
  if (magnitude == 0) {
    t.Put("0.", 2);
    for (int i = 0; i < kFixedDecimals; ++i) t.Put('0');
    return true;
  }
  const TDecimalDigits d = Decompose(magnitude, precision);
  if (d.Exp10 >= precision) return false;
  if (precision - 1 - d.Exp10 > kFixedDecimals) {
    // Fewer significant digits than the precision fit into the 18 decimals: round there.
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, magnitude, std::chars_format::fixed, kFixedDecimals);
    t.Put(buf, static_cast<int>(r.ptr - buf));
    return true;
  }
  int decimals = 0;
  if (d.Exp10 < 0) {
    t.Put("0.", 2);
    for (int i = 0; i < -d.Exp10 - 1; ++i, ++decimals) t.Put('0');
    t.Put(d.Digits, d.Count);
    decimals += d.Count;
  } else {
    t.Put(d.Digits, d.Exp10 + 1);
    t.Put('.');
    t.Put(d.Digits + d.Exp10 + 1, d.Count - d.Exp10 - 1);
    decimals = d.Count - d.Exp10 - 1;
  }
  for (; decimals < kFixedDecimals; ++decimals) t.Put('0');
  return true;
}

// The general format: trailing zeros dropped, an exponent below 1E-5 and from 10^precision on.
void GeneralLayout(long double v, int precision, TNumberText& t) {
  t.Length = 0;
  if (std::signbit(v)) t.Put('-');
  const long double magnitude = std::fabs(v);
  if (magnitude == 0) {
    t.Put('0');
    return;
  }
  TDecimalDigits d = Decompose(magnitude, precision);
  while (d.Count > 1 && d.Digits[d.Count - 1] == '0') --d.Count;
  if (d.Exp10 >= precision || d.Exp10 < -5) {
    t.Put(d.Digits[0]);
    if (d.Count > 1) {
      t.Put('.');
      t.Put(d.Digits + 1, d.Count - 1);
    }
    char buf[16];
    const auto r = std::to_chars(buf, buf + sizeof buf, d.Exp10);
    t.Put('E');
    t.Put(buf, static_cast<int>(r.ptr - buf));
  } else if (d.Exp10 < 0) {
    t.Put("0.", 2);
    for (int i = 0; i < -d.Exp10 - 1; ++i) t.Put('0');
    t.Put(d.Digits, d.Count);
  } else if (d.Count > d.Exp10 + 1) {
    t.Put(d.Digits, d.Exp10 + 1);
    t.Put('.');
    t.Put(d.Digits + d.Exp10 + 1, d.Count - d.Exp10 - 1);
  } else {
    t.Put(d.Digits, d.Count);
    for (int i = d.Count; i <= d.Exp10; ++i) t.Put('0');
  }
}

void ExponentLayout(long double v, int precision, TNumberText& t) {
  const auto r = std::to_chars(t.Text, t.Text + sizeof t.Text, v, std::chars_format::scientific, precision - 1);
  t.Length = static_cast<int>(r.ptr - t.Text);
  for (int i = 0; i < t.Length; ++i)
    if (t.Text[i] == 'e') t.Text[i] = 'E';
}

// The fixed layout with the fewest digits from 16 on that reads back as the same value
// (`same` compares what the text reads back as with the stored value).
template <typename Same>
bool AppendFixedValue(std::string& out, long double v, int maxDigits, Same same) {
  if (!std::isfinite(v)) return false;
  TNumberText t;
  for (int precision = kExtendedDigits; precision <= maxDigits; ++precision) {
    if (!FixedLayout(v, precision, t)) break;
    const auto back = ParseFormFloat(t.View());
    if (back && same(*back)) {
      out.append(t.View());
      return true;
    }
  }
  ExponentLayout(v, maxDigits, t);
  out.append(t.View());
  return true;
}

}  // namespace

bool AppendExtendedText(std::string& out, std::string_view raw10) {
  return AppendFixedValue(out, LoadExtended(raw10), kMaxExtendedDigits,
                   [&](long double back) { return ExtendedBytes(back) == raw10; });
}

bool AppendDoubleText(std::string& out, std::string_view raw8) {
  const double v = Load<double>(raw8);
  return AppendFixedValue(out, v, kMaxDoubleDigits, [&](long double back) { return static_cast<double>(back) == v; });
}

bool AppendSingleText(std::string& out, std::string_view raw4) {
  const float v = Load<float>(raw4);
  if (!std::isfinite(v)) return false;
  TNumberText t;
  GeneralLayout(v, kGeneralDigits, t);  // 15 digits always bring a single back
  out.append(t.View());
  return true;
}

bool AppendDateText(std::string& out, std::string_view raw8) {
  const double v = Load<double>(raw8);
  if (!std::isfinite(v)) return false;
  TNumberText t;
  for (int precision = kGeneralDigits; precision <= kMaxDoubleDigits; ++precision) {
    GeneralLayout(v, precision, t);
    const auto back = ParseFormFloat(t.View());
    if (back && static_cast<double>(*back) == v) break;
  }
  out.append(t.View());
  return true;
}

std::optional<long double> ParseFormFloat(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  long double v = 0;
  const auto r = ParseExtended(text.data(), text.data() + text.size(), v);
  if (r.ptr != text.data() + text.size()) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range) {
    // from_chars refuses the subnormal range too, which the reader writes for tiny extended
    // values; those are read in the C locale, and only a true overflow is refused.
    v = ParseLongDoubleInCLocale(std::string(text).c_str());
    if (std::isinf(v)) return std::nullopt;
    return v;
  }
  if (r.ec != std::errc()) return std::nullopt;
  return v;
}

std::string ExtendedBytes(long double v) {
  unsigned char buf[sizeof(long double)];
  std::memcpy(buf, &v, sizeof v);
  return std::string(reinterpret_cast<const char*>(buf), 10);
}

std::string SingleBytes(long double v) {
  const float f = static_cast<float>(v);
  return std::string(reinterpret_cast<const char*>(&f), sizeof f);
}

std::string DoubleBytes(long double v) {
  const double d = static_cast<double>(v);
  return std::string(reinterpret_cast<const char*>(&d), sizeof d);
}

}  // namespace vex

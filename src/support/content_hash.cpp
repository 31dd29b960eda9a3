/*
 * Computes a 64-bit hash over a byte string and converts the value to and from fixed-width text.
 * Long input runs through four separate accumulators, which are folded into one value. The length,
 * the leftover bytes and a final mix then go into that value. Nothing is kept between calls, so
 * threads can hash at the same time.
 */
#include "support/content_hash.h"

#include <bit>
#include <cstring>

namespace vex {

namespace {

constexpr std::uint64_t kPrime1 = 0x9E3779B185EBCA87ULL;
constexpr std::uint64_t kPrime2 = 0xC2B2AE3D27D4EB4FULL;
constexpr std::uint64_t kPrime3 = 0x165667B19E3779F9ULL;
constexpr std::uint64_t kPrime4 = 0x85EBCA77C2B2AE63ULL;
constexpr std::uint64_t kPrime5 = 0x27D4EB2F165667C5ULL;

// r must lie between 1 and 63: with 0 the right shift would be by 64, which is undefined.
constexpr std::uint64_t RotateLeft(std::uint64_t x, int r) { return (x << r) | (x >> (64 - r)); }

// Little-endian reads, whatever the machine's order: the hash is defined on the bytes.  One
// load where the machine is little-endian (the compiler does not merge a byte-by-byte assembly
// into one, and the hash runs at a fifth of its speed).
template <class T>
T ReadLittleEndian(const unsigned char* p) {
  T v = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&v, p, sizeof v);
  } else {
    // Starts at the highest address so that p[0] ends in the lowest byte: 01 02 03 04 gives
    // 0x04030201.
    for (int i = sizeof v - 1; i >= 0; --i) v = static_cast<T>(v << 8 | p[i]);
  }
  return v;
}
std::uint64_t Read64(const unsigned char* p) { return ReadLittleEndian<std::uint64_t>(p); }
std::uint64_t Read32(const unsigned char* p) { return ReadLittleEndian<std::uint32_t>(p); }

std::uint64_t Round(std::uint64_t acc, std::uint64_t input) {
  acc += input * kPrime2;
  return RotateLeft(acc, 31) * kPrime1;
}
std::uint64_t MergeRound(std::uint64_t acc, std::uint64_t lane) {
  acc ^= Round(0, lane);
  return acc * kPrime1 + kPrime4;
}

}  // namespace

std::uint64_t ContentHash(std::string_view bytes) {
  // Unsigned, because a signed char of 0x80 or more would be sign-extended when widened.
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const unsigned char* const end = p + bytes.size();
  std::uint64_t h;
  if (bytes.size() >= 32) {
    // Four lanes over 32-byte stripes.
    std::uint64_t v1 = kPrime1 + kPrime2, v2 = kPrime2, v3 = 0, v4 = 0 - kPrime1;
    for (; end - p >= 32; p += 32) {
      v1 = Round(v1, Read64(p));
      v2 = Round(v2, Read64(p + 8));
      v3 = Round(v3, Read64(p + 16));
      v4 = Round(v4, Read64(p + 24));
    }
    h = RotateLeft(v1, 1) + RotateLeft(v2, 7) + RotateLeft(v3, 12) + RotateLeft(v4, 18);
    h = MergeRound(MergeRound(MergeRound(MergeRound(h, v1), v2), v3), v4);
  } else {
    h = kPrime5;
  }
  h += bytes.size();
  // At most 31 bytes are left here. For 45 bytes, one stripe leaves 13, taken as 8, then 4, then
  // 1.
  for (; end - p >= 8; p += 8) h = RotateLeft(h ^ Round(0, Read64(p)), 27) * kPrime1 + kPrime4;
  if (end - p >= 4) {
    h = RotateLeft(h ^ (Read32(p) * kPrime1), 23) * kPrime2 + kPrime3;
    p += 4;
  }
  for (; p < end; ++p) h = RotateLeft(h ^ (*p * kPrime5), 11) * kPrime1;
  // Multiplication carries changes only towards higher bits; these shifts bring them back down.
  h ^= h >> 33;
  h *= kPrime2;
  h ^= h >> 29;
  h *= kPrime3;
  h ^= h >> 32;
  return h;
}

std::string ContentHashText(std::uint64_t hash) {
  static constexpr char kDigits[] = "0123456789abcdef";
  std::string text(16, '0');
  // Fills from the right, so leading zeros stay: 0x2A becomes fourteen zeros and "2a".
  for (int i = 15; i >= 0; --i, hash >>= 4) text[static_cast<std::size_t>(i)] = kDigits[hash & 15];
  return text;
}

std::optional<std::uint64_t> ParseContentHash(std::string_view text) {
  // Sixteen digits fill the 64 bits exactly, so the shift below loses none.
  if (text.size() != 16) return std::nullopt;
  std::uint64_t hash = 0;
  for (const char c : text) {
    int digit;
    if (c >= '0' && c <= '9')
      digit = c - '0';
    else if (c >= 'a' && c <= 'f')
      digit = c - 'a' + 10;
    else
      return std::nullopt;
    hash = hash << 4 | static_cast<std::uint64_t>(digit);
  }
  return hash;
}

}  // namespace vex

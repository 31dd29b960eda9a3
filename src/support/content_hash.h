// The hash by which a run recognises a file's bytes again: XXH64 with seed 0, the 64-bit hash
// of the xxHash family (its algorithm is published with the reference implementation, and its
// command-line tool prints the same value: `xxhsum -H1 FILE`).  Chosen for speed: a run hashes
// every original it converts and every converted file, on the conversion threads, and the hash
// only has to tell an edited file from the one the run read, not to resist an attacker.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vex {

std::uint64_t ContentHash(std::string_view bytes);
// The hash as 16 lower-case hexadecimal digits, most significant first (as xxhsum prints it).
std::string ContentHashText(std::uint64_t hash);
// Reads what ContentHashText wrote; nullopt for anything else.
std::optional<std::uint64_t> ParseContentHash(std::string_view text);

}  // namespace vex

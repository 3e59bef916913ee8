#pragma once

#include <cstddef>
#include <string>

namespace velquor::signing {

// Lower-case hex of `size` bytes.
std::string HexOf(const unsigned char* bytes, std::size_t size);
// Reads exactly `size` bytes from 2·size hex digits (either case); false for
// any other length or character.
bool ParseHex(const std::string& hex, unsigned char* bytes, std::size_t size);

} // namespace velquor::signing

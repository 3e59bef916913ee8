#pragma once

#include <string>
#include <string_view>

namespace velquor {

// The SHA-256 digest of `bytes` as 64 lower-case hex digits, computed by
// libsodium: the chain that a court relies on is hashed by a library that
// is reviewed and kept, not by code of our own.
std::string Sha256Hex(std::string_view bytes);

} // namespace velquor

#pragma once

#include <string>
#include <string_view>

namespace velquor {

// The SHA-256 digest of `bytes` as 64 lower-case hex digits, by OpenSSL's
// libcrypto: cryptography is taken from a well-kept library, never written
// here, and verify hashes every stored picture, so its speed counts.
std::string Sha256Hex(std::string_view bytes);

} // namespace velquor

#pragma once

#include <string>
#include <string_view>

namespace velquor {

// The SHA-256 digest of `bytes` as 64 lower-case hex digits. Plain C++ so
// that every library that stores or checks a calculation can use it without
// a cryptography dependency; hashing a record is never a hot path.
std::string Sha256Hex(std::string_view bytes);

} // namespace velquor

#include "base/Sha256.h"

#include <sodium.h>

#include <array>
#include <cstdlib>

namespace velquor {

std::string Sha256Hex(std::string_view bytes) {
    // libsodium picks its fastest implementation for this processor once; a
    // library that cannot start is a broken installation, not a file fault.
    static const bool ready = sodium_init() >= 0;
    if (!ready)
        std::abort();
    std::array<unsigned char, crypto_hash_sha256_BYTES> digest{};
    crypto_hash_sha256(digest.data(), reinterpret_cast<const unsigned char*>(bytes.data()),
                       bytes.size());
    std::array<char, 2 * crypto_hash_sha256_BYTES + 1> hex{};
    sodium_bin2hex(hex.data(), hex.size(), digest.data(), digest.size());
    return std::string(hex.data(), 2 * crypto_hash_sha256_BYTES);
}

} // namespace velquor

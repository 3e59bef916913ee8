/*
 * Turns raw bytes into lower-case hex and back. The functions share no state, and what HexOf
 * writes ParseHex reads back to the same bytes when given the same size.
 */
#include "signing/Hex.h"

namespace velquor::signing {

std::string HexOf(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        hex += digits[bytes[i] >> 4];
        hex += digits[bytes[i] & 0x0F];
    }
    return hex;
}

bool ParseHex(const std::string& hex, unsigned char* bytes, std::size_t size) {
    if (hex.size() != 2 * size)
        return false;
    auto nibble = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    };
    for (std::size_t i = 0; i < size; ++i) {
        const int high = nibble(hex[2 * i]);
        const int low = nibble(hex[2 * i + 1]);
        // Earlier bytes are already written at this point, so after false the buffer's content
        // means nothing.
        if (high < 0 || low < 0)
            return false;
        // "3f" gives 3 << 4 | 15 = 63.
        bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    return true;
}

} // namespace velquor::signing

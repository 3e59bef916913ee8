/*
 * Converts text between UTF-8 and the 8-bit page, one code point at a time. A single table serves
 * both directions: indexing it turns a byte into its code point, and searching it turns the code
 * point back into the byte. Nothing is kept between calls, and bad input is replaced rather than
 * refused.
 */
#include "tools/text/CodePage1252.h"

#include <array>

namespace velquor {

namespace {

// Code points of the bytes 0x80 to 0x9F; the rest of the page is Latin-1.
constexpr std::array<char32_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

constexpr char kUnmappable = '?';

int byteOf(char32_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<int>(c);
    // The index is the offset from 0x80: U+20AC at index 0 gives 0x80, U+2019 at index 18 gives
    // 0x92. A code point not in the table, such as U+0080, ends at -1.
    for (std::size_t i = 0; i < kHighControls.size(); ++i)
        if (kHighControls[i] == c)
            return static_cast<int>(0x80 + i);
    return -1;
}

// Decodes one UTF-8 sequence at s[i]; a malformed one yields nothing but
// advances by one byte. Returns the code point or -1.
long nextCodePoint(std::string_view s, std::size_t& i) {
    unsigned char lead = static_cast<unsigned char>(s[i]);
    std::size_t length = lead < 0x80    ? 1
                         : lead >= 0xF0 ? 4
                         : lead >= 0xE0 ? 3
                         : lead >= 0xC0 ? 2
                                        : 0;
    // The length test must come before the loop below, which reads s[i + k] without a check of its
    // own.
    if (length == 0 || lead >= 0xF8 || i + length > s.size()) {
        ++i;
        return -1;
    }
    // The mask keeps the payload bits of the lead: for E2 82 AC it is 0x0F, leaving 2, and the two
    // following bytes extend that to 0x20AC.
    long c = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        unsigned char b = static_cast<unsigned char>(s[i + k]);
        if ((b & 0xC0) != 0x80) {
            // Skipping only the lead lets the byte that broke the sequence be read again, so E2 41
            // 42 gives '?', 'A', 'B'.
            ++i;
            return -1;
        }
        c = (c << 6) | (b & 0x3F);
    }
    i += length;
    return c;
}

} // namespace

char32_t Cp1252ToUnicode(unsigned char byte) {
    return byte >= 0x80 && byte < 0xA0 ? kHighControls[byte - 0x80] : byte;
}

bool Cp1252Assigns(unsigned char byte) {
    return !(byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80] == byte);
}

void AppendUtf8(std::string& out, char32_t c) {
    if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF)
        c = 0xFFFD;
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

std::string Utf8ToCp1252(std::string_view utf8) {
    std::string out;
    // Enough for the whole result, since each step consumes at least one byte and writes exactly
    // one.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        long c = nextCodePoint(utf8, i);
        int byte = c < 0 ? -1 : byteOf(static_cast<char32_t>(c));
        out += byte < 0 ? kUnmappable : static_cast<char>(byte);
    }
    return out;
}

std::string Cp1252ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char b : bytes)
        AppendUtf8(out, Cp1252ToUnicode(static_cast<unsigned char>(b)));
    return out;
}

} // namespace velquor

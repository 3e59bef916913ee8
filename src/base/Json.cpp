#include "base/Json.h"

#include "base/LocaleFreeNumber.h"
#include "base/Utf8Text.h"

#include <cmath>

namespace velquor {

namespace {

constexpr std::string_view kReplacementCharacter = "\xEF\xBF\xBD"; // U+FFFD

// One ASCII character inside a JSON string: escaped when JSON requires it.
void appendAscii(std::string& out, unsigned char c) {
    switch (c) {
    case '"':
        out += "\\\"";
        return;
    case '\\':
        out += "\\\\";
        return;
    case '\n':
        out += "\\n";
        return;
    case '\r':
        out += "\\r";
        return;
    case '\t':
        out += "\\t";
        return;
    default:
        break;
    }
    if (c < 0x20) {
        static constexpr char kHex[] = "0123456789abcdef";
        out += "\\u00";
        out += kHex[c >> 4];
        out += kHex[c & 0xF];
        return;
    }
    out += static_cast<char>(c);
}

} // namespace

std::string JsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    for (std::size_t at = 0; at < text.size();) {
        const auto c = static_cast<unsigned char>(text[at]);
        if (c < 0x80) {
            appendAscii(out, c);
            ++at;
            continue;
        }
        // Each byte that starts no well-formed character stands for a U+FFFD
        // of its own, as the command line has always written it.
        const std::size_t length = Utf8CharacterLength(text, at);
        if (length == 0) {
            out += kReplacementCharacter;
            ++at;
        } else {
            out.append(text.substr(at, length));
            at += length;
        }
    }
    out += '"';
    return out;
}

std::string JsonNumber(double x) {
    if (!std::isfinite(x))
        return "null";
    return ShortestText(x);
}

std::string JsonNumber(const std::optional<double>& x) {
    return x ? JsonNumber(*x) : "null";
}

} // namespace velquor

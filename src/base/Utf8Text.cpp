#include "base/Utf8Text.h"

namespace velquor {

namespace {

constexpr std::string_view kReplacement = "\xEF\xBF\xBD"; // U+FFFD
constexpr std::string_view kEllipsis = "\xE2\x80\xA6";    // U+2026

bool continuation(unsigned char byte) {
    return (byte & 0xC0) == 0x80;
}

struct Sequence {
    std::size_t length; // bytes taken
    bool valid;         // a whole character; else one U+FFFD stands for the bytes
};

// The UTF-8 character at `at`, or the bytes that stand for one U+FFFD: the
// longest start of a well-formed sequence there, at least one byte (the
// well-formed sequences of the Unicode standard, section 3.9).
Sequence sequenceAt(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[at + i]); };
    const std::size_t left = text.size() - at;
    const unsigned char lead = byte(0);
    if (lead < 0x80)
        return {1, true};
    std::size_t length = 0;
    unsigned char low = 0x80, high = 0xBF; // the second byte's range
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing past U+10FFFF
    } else {
        return {1, false};
    }
    if (left < 2 || byte(1) < low || byte(1) > high)
        return {1, false};
    for (std::size_t i = 2; i < length; ++i)
        if (i >= left || !continuation(byte(i)))
            return {i, false};
    return {length, true};
}

// Appends the characters of `text` from `at` on to `out` until `limit`
// characters have been appended or the text ends; returns where it stopped.
std::size_t appendValid(std::string_view text, std::size_t at, std::size_t limit,
                        std::string& out) {
    for (std::size_t count = 0; at < text.size() && count < limit; ++count) {
        const Sequence sequence = sequenceAt(text, at);
        if (sequence.valid)
            out.append(text.substr(at, sequence.length));
        else
            out += kReplacement;
        at += sequence.length;
    }
    return at;
}

} // namespace

std::size_t Utf8CharacterLength(std::string_view text, std::size_t at) {
    const Sequence sequence = sequenceAt(text, at);
    return sequence.valid ? sequence.length : 0;
}

std::string ValidUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    appendValid(text, 0, text.size(), out);
    return out;
}

std::string ShownText(std::string_view text, std::size_t characters) {
    std::string out;
    if (characters == 0)
        return out;
    const std::size_t stop = appendValid(text, 0, characters, out);
    if (stop >= text.size())
        return out;
    // More follows: the last character kept gives way to the ellipsis.
    std::string cut;
    appendValid(out, 0, characters - 1, cut);
    return cut + std::string(kEllipsis);
}

} // namespace velquor

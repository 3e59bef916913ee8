#include "base/LocaleFreeNumber.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <system_error>

namespace velquor {
namespace {

bool isCSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int digitValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 99;
}

// Whether a number that from_chars found out of range is too large (rather
// than too small): the position of its first nonzero digit plus its exponent,
// in powers of the radix's own exponent base (10, or 2 for hex). Out of range
// means beyond 1E308 or below 1E-324, so the sign of that sum decides.
bool tooLarge(std::string_view digits, bool hex) {
    const int radix = hex ? 16 : 10;
    const long long step = hex ? 4 : 1; // binary places per hex digit
    const char exponentLetter = hex ? 'p' : 'e';
    bool found = false, afterPoint = false;
    std::size_t i = 0;
    long long wholeDigits = 0, leadingFractionZeros = 0;
    for (; i < digits.size(); ++i) {
        const char c = digits[i];
        if (c == '.') {
            afterPoint = true;
            continue;
        }
        if (digitValue(c) >= radix)
            break;
        if (!afterPoint) {
            if (found || c != '0')
                ++wholeDigits;
            found = found || c != '0';
        } else if (!found) {
            if (c == '0')
                ++leadingFractionZeros;
            else
                found = true;
        }
    }
    const long long position =
        wholeDigits > 0 ? (wholeDigits - 1) * step : -(leadingFractionZeros + 1) * step;
    long long exponent = 0;
    if (i < digits.size() && (digits[i] == exponentLetter || digits[i] == exponentLetter - 32)) {
        std::size_t j = i + 1;
        const bool negative = j < digits.size() && digits[j] == '-';
        if (j < digits.size() && (digits[j] == '-' || digits[j] == '+'))
            ++j;
        for (; j < digits.size() && digits[j] >= '0' && digits[j] <= '9'; ++j)
            if (exponent < 1000000000)
                exponent = exponent * 10 + (digits[j] - '0');
        if (negative)
            exponent = -exponent;
    }
    return position + exponent >= 0;
}

} // namespace

NumberPrefix ReadNumberPrefix(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && isCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // from_chars takes no sign of its own but a minus: a second sign is no number.
    if (i >= text.size() || text[i] == '+' || text[i] == '-')
        return {};
    const char* const begin = text.data() + i;
    const char* const end = text.data() + text.size();

    double value = 0;
    std::from_chars_result read{begin, std::errc::invalid_argument};
    bool hex = false;
    if (end - begin > 2 && begin[0] == '0' && (begin[1] == 'x' || begin[1] == 'X') &&
        begin[2] != '-') {
        read = std::from_chars(begin + 2, end, value, std::chars_format::hex);
        hex = read.ptr != begin + 2;
    }
    const char* digits = begin;
    if (hex)
        digits = begin + 2;
    else
        read = std::from_chars(begin, end, value, std::chars_format::general);
    if (read.ptr == digits) // "0x" with no hex digit after it is no number here
        return {};

    NumberPrefix number;
    number.length = static_cast<std::size_t>(read.ptr - text.data());
    if (read.ec == std::errc::result_out_of_range) {
        number.outOfRange = true;
        value = tooLarge(std::string_view(digits, static_cast<std::size_t>(read.ptr - digits)), hex)
                    ? HUGE_VAL
                    : 0.0;
    }
    number.value = negative ? -value : value;
    return number;
}

std::string FormatNumber(double x, char conversion, int precision) {
    std::chars_format format;
    switch (conversion) {
    case 'e':
    case 'E':
        format = std::chars_format::scientific;
        break;
    case 'f':
        format = std::chars_format::fixed;
        break;
    case 'g':
    case 'G':
        format = std::chars_format::general;
        break;
    default:
        throw std::invalid_argument(std::string("FormatNumber: no conversion '") + conversion +
                                    "'");
    }
    if (precision < 0)
        precision = 6;
    // The longest text is a fixed-point 1.8E308: 309 digits, the point and
    // the decimals.
    std::string text(static_cast<std::size_t>(precision) + 330, '\0');
    const auto written =
        std::to_chars(text.data(), text.data() + text.size(), x, format, precision);
    text.resize(static_cast<std::size_t>(written.ptr - text.data()));
    if (conversion == 'E' || conversion == 'G')
        for (char& c : text)
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 'a' + 'A');
    return text;
}

std::string ShortestText(double x) {
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
}

} // namespace velquor

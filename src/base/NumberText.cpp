/*
 * Reads numbers from typed text and writes numbers as text short enough for an entry box. Reading
 * first measures the leading number, then converts only that stretch. Writing makes the full text,
 * then shortens it, going back to the double when digits before the point would be lost. Nothing
 * is kept between calls.
 */
#include "base/NumberText.h"

#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace velquor {
namespace {

bool isIgnoredBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n';
}
bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Length of the longest leading decimal number of s (sign, digits with one
// point, optional exponent with E or D); 0 when s does not start with one.
std::size_t leadingNumberLength(std::string_view s, bool* hasDigits) {
    std::size_t i = 0;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        ++i;
    bool digits = false;
    while (i < s.size() && isDigit(s[i])) {
        ++i;
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        while (i < s.size() && isDigit(s[i])) {
            ++i;
            digits = true;
        }
    }
    *hasDigits = digits;
    // A lone sign or point is no number, though "5." and ".5" each have length 2.
    if (!digits)
        return 0;
    if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
        // A second index tries the exponent, so a letter without digits behind it stays outside
        // the number: "2E+" has length 1.
        std::size_t j = i + 1;
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            ++j;
        if (j < s.size() && isDigit(s[j])) {
            while (j < s.size() && isDigit(s[j]))
                ++j;
            i = j;
        }
    }
    return i;
}

double parseDecimal(std::string_view s) {
    std::string normal(s);
    for (char& c : normal)
        if (c == 'D' || c == 'd')
            c = 'E';
    return ReadNumberPrefix(normal).value;
}

// A character that is no hex digit maps to the radix itself and so ends the loop: "1F" in base 16
// gives 1 * 16 + 15 = 31, "19" in base 8 gives 1. No digits give 0.
double radixValue(std::string_view digits, int radix) {
    double value = 0;
    for (char c : digits) {
        int d = std::isdigit(static_cast<unsigned char>(c))
                    ? c - '0'
                    : (std::isxdigit(static_cast<unsigned char>(c))
                           ? std::toupper(static_cast<unsigned char>(c)) - 'A' + 10
                           : radix);
        if (d >= radix)
            break;
        value = value * radix + d;
    }
    return value;
}

std::string compactExponentText(double x, int precision) {
    std::string text = FormatNumber(x, 'E', precision);
    std::size_t e = text.find('E');
    std::string mantissa = text.substr(0, e);
    // Without a point a zero is a whole digit, and stripping "0" would leave nothing.
    if (mantissa.find('.') != std::string::npos) {
        while (mantissa.back() == '0')
            mantissa.pop_back();
        if (mantissa.back() == '.')
            mantissa.pop_back();
    }
    // The exponent as printf writes it: a sign and at least two digits.
    std::size_t digits = e + 1;
    const bool negative = text[digits] == '-';
    if (text[digits] == '+' || text[digits] == '-')
        ++digits;
    int exponent = 0;
    // from_chars takes no plus sign, hence the skip above; parsing also sheds the padding, so
    // "+09" ends as "E9".
    std::from_chars(text.data() + digits, text.data() + text.size(), exponent);
    if (negative)
        exponent = -exponent;
    return mantissa + "E" + std::to_string(exponent);
}

} // namespace

double TextValue(std::string_view text) {
    std::string s;
    for (char c : text)
        if (!isIgnoredBlank(c))
            s += c;
    if (s.size() >= 2 && s[0] == '&') {
        char kind = static_cast<char>(std::toupper(static_cast<unsigned char>(s[1])));
        if (kind == 'H')
            return radixValue(std::string_view(s).substr(2), 16);
        if (kind == 'O')
            return radixValue(std::string_view(s).substr(2), 8);
    }
    bool digits = false;
    std::size_t length = leadingNumberLength(s, &digits);
    return length == 0 ? 0.0 : parseDecimal(std::string_view(s).substr(0, length));
}

std::optional<double> WholeNumber(std::string_view text) {
    std::size_t begin = 0, end = text.size();
    while (begin < end && (text[begin] == ' ' || text[begin] == '\t'))
        ++begin;
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    std::string_view core = text.substr(begin, end - begin);
    bool digits = false;
    std::size_t length = leadingNumberLength(core, &digits);
    // Blank text leaves an empty core, whose length 0 would otherwise pass as a full match. Inner
    // blanks stay, so "1 2" fails here while TextValue reads 12.
    if (length == 0 || length != core.size())
        return std::nullopt;
    return parseDecimal(core);
}

long long CurrencyUnits(double x) {
    // The currency range: +-922,337,203,685,477.5807 (a 64-bit integer / 10000).
    constexpr double kLimit = 9223372036854775807.0;
    double scaled = x * 10000.0;
    // As a double kLimit is 2^63, one past the largest long long, so >= keeps the cast in range.
    // Doubles just below it are already whole, so rounding cannot reach it.
    if (!std::isfinite(scaled) || std::fabs(scaled) >= kLimit)
        throw errors::overflow();
    // nearbyint rounds in the default mode, ties to even: the currency rule.
    return static_cast<long long>(std::nearbyint(scaled));
}

std::string CurrencyText(long long units) {
    // Negating as unsigned also works for the smallest long long, whose positive twin does not fit
    // the signed type.
    unsigned long long magnitude = units < 0 ? 0ULL - static_cast<unsigned long long>(units)
                                             : static_cast<unsigned long long>(units);
    std::string text = units < 0 ? "-" : "";
    text += std::to_string(magnitude / 10000);
    unsigned fraction = static_cast<unsigned>(magnitude % 10000);
    if (fraction != 0) {
        char digits[8];
        // Padding keeps leading zeros: 120345 units leave 345, written "0345", giving "12.0345". A
        // non-zero fraction also stops the stripping before the string is empty.
        std::snprintf(digits, sizeof digits, "%04u", fraction);
        std::string f(digits);
        while (f.back() == '0')
            f.pop_back();
        text += "." + f;
    }
    return text;
}

std::string FitToBox(const std::string& text, double x) {
    if (text.size() <= kBoxLength)
        return text;
    std::size_t wholeEnd = text.find_first_of(".E");
    bool hasExponent = text.find('E') != std::string::npos;
    // The sign counts too: "12345678.25" has 8 characters before the point and becomes "12345678",
    // while "-123456789.5" has 10 and needs the exponent form.
    if (!hasExponent && (wholeEnd == std::string::npos ? text.size() : wholeEnd) <= kBoxLength) {
        // Only fraction digits are lost. A cut right after the point would leave
        // "-2175672.", which reads as a typing slip in a record: drop the point.
        std::string cut = text.substr(0, kBoxLength);
        if (cut.back() == '.')
            cut.pop_back();
        return cut;
    }
    // The first fit keeps the most digits: for 1234567890, precision 6 gives "1.234568E9" with 10
    // characters, precision 5 gives "1.23457E9" with 9.
    for (int precision = static_cast<int>(kBoxLength); precision >= 0; --precision) {
        std::string candidate = compactExponentText(x, precision);
        if (candidate.size() <= kBoxLength)
            return candidate;
    }
    return compactExponentText(x, 0);
}

std::string ResultText(double x) {
    long long units = CurrencyUnits(x);
    // The double is rebuilt from the rounded units, so an exponent form shows the currency amount
    // and not the unrounded x.
    return FitToBox(CurrencyText(units), static_cast<double>(units) / 10000.0);
}

std::string FullDoubleText(double x) {
    std::string text = FormatNumber(x, 'G', 15);
    if (text == "-0")
        text = "0";
    return text;
}

std::string DoubleText(double x) {
    return FitToBox(FullDoubleText(x), x);
}

} // namespace velquor

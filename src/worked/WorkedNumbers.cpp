#include "worked/WorkedNumbers.h"

#include "base/LocaleFreeNumber.h"

#include <cmath>

namespace velquor::worked {

namespace {

// The U+2212 minus of the formula tables, so "−3" never reads as a hyphen.
constexpr const char* kMinus = "\u2212";

// Beyond these a fixed-point text either fills a line with zeros or loses the
// digits that matter.
constexpr double kSmallest = 1e-4;
constexpr double kLargest = 1e15;

int decimalExponent(double magnitude) {
    return static_cast<int>(std::floor(std::log10(magnitude)));
}

std::string dropTrailingZeros(std::string text) {
    if (text.find('.') == std::string::npos)
        return text;
    while (text.back() == '0')
        text.pop_back();
    if (text.back() == '.')
        text.pop_back();
    return text;
}

// Negative decimals round to tens, hundreds, ... ("1230" for three figures).
std::string fixed(double magnitude, int decimals) {
    if (decimals < 0) {
        const double unit = std::pow(10.0, -decimals);
        magnitude = std::round(magnitude / unit) * unit;
        decimals = 0;
    }
    return FormatNumber(magnitude, 'f', decimals);
}

// The magnitude with `figures` significant figures, in fixed point.
std::string fixedFigures(double magnitude, int figures) {
    std::string text = fixed(magnitude, figures - 1 - decimalExponent(magnitude));
    // Rounding may carry into a new digit (9.9996 to 10.000): one decimal too many.
    if (decimalExponent(ReadNumberPrefix(text).value) != decimalExponent(magnitude))
        text = fixed(magnitude, figures - 2 - decimalExponent(magnitude));
    return text;
}

std::string scientific(double magnitude, int figures, bool trim) {
    const int exponent = decimalExponent(magnitude);
    // 10^exponent itself underflows to 0 below about 10^-308 (a subnormal
    // such as 4.94 × 10^-324): such a magnitude is scaled up in two steps.
    const double mantissaValue = exponent < -300
                                     ? magnitude * 1e300 / std::pow(10.0, exponent + 300)
                                     : magnitude / std::pow(10.0, exponent);
    std::string mantissa = fixedFigures(mantissaValue, figures);
    if (trim)
        mantissa = dropTrailingZeros(mantissa);
    std::string power =
        exponent < 0 ? kMinus + std::to_string(-exponent) : std::to_string(exponent);
    return mantissa + " × 10^" + power;
}

std::string withFigures(double x, int figures, bool trim) {
    if (x == 0 || !std::isfinite(x))
        return x == 0 ? "0" : (std::isnan(x) ? "NaN" : "∞");
    const double magnitude = std::fabs(x);
    const std::string sign = x < 0 ? kMinus : "";
    if (magnitude < kSmallest || magnitude >= kLargest)
        return "(" + sign + scientific(magnitude, figures, trim) + ")";
    std::string text = fixedFigures(magnitude, figures);
    return sign + (trim ? dropTrailingZeros(text) : text);
}

} // namespace

std::string InputNumber(double x) {
    return withFigures(x, 10, true);
}

std::string StepNumber(double x) {
    return withFigures(x, 6, true);
}

std::string SignificantFigures(double x, int figures) {
    return withFigures(x, figures, false);
}

} // namespace velquor::worked

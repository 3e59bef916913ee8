/*
 * Turns results, inputs and probabilities into display text through FormatNumber, choosing between
 * fixed and general notation by the kind and size of the value.
 */
#include "uncertainty/NumberFormat.h"

#include "base/LocaleFreeNumber.h"

#include <cmath>

namespace velquor::uncertainty {

std::string FormatValue(double x) {
    double magnitude = std::fabs(x);
    // 0.001 is still shown as "0.0010"; anything smaller would lose its digits to four decimals.
    // NaN fails these comparisons and takes the general format.
    if (x == 0 || (magnitude >= 1e-3 && magnitude < 1e10))
        return FormatNumber(x == 0 ? 0.0 : x, 'f', 4); // no "-0.0000"
    return FormatNumber(x, 'g', 6);
}

std::string FormatInput(double x) {
    return FormatNumber(x == 0 ? 0.0 : x, 'g', 6);
}

std::string FormatPercent(double fraction) {
    if (!std::isfinite(fraction))
        return "n/a"; // a share of nothing has no meaning
    return FormatNumber(100 * fraction, 'f', 2) + "%";
}

std::pair<std::string, std::string> FormatPercentInterval(double low, double high) {
    constexpr int kFewestDecimals = 2, kMostDecimals = 6;
    if (!std::isfinite(low) || !std::isfinite(high))
        return {FormatPercent(low), FormatPercent(high)};
    const auto percent = [](double fraction, int decimals) {
        return FormatNumber(100 * fraction, 'f', decimals) + "%";
    };
    int decimals = kFewestDecimals;
    // 0.99996 and 1 both read "100.00%" at two decimals, so a third gives "99.996%" and
    // "100.000%". Equal ends stay at two.
    while (decimals < kMostDecimals && low != high &&
           percent(low, decimals) == percent(high, decimals))
        ++decimals;
    return {percent(low, decimals), percent(high, decimals)};
}

} // namespace velquor::uncertainty

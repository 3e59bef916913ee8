#include "uncertainty/NumberFormat.h"

#include <cmath>
#include <cstdio>

namespace velquor::uncertainty {

namespace {

std::string printed(const char* format, double x) {
    char text[64];
    std::snprintf(text, sizeof text, format, x);
    return text;
}

} // namespace

std::string FormatValue(double x) {
    double magnitude = std::fabs(x);
    if (x == 0 || (magnitude >= 1e-3 && magnitude < 1e10))
        return printed("%.4f", x == 0 ? 0.0 : x); // no "-0.0000"
    return printed("%.6g", x);
}

std::string FormatInput(double x) {
    return printed("%.6g", x == 0 ? 0.0 : x);
}

std::string FormatPercent(double fraction) {
    if (!std::isfinite(fraction))
        return "n/a"; // a share of nothing has no meaning
    return printed("%.2f", 100 * fraction) + "%";
}

std::string JsonNumber(double x) {
    if (!std::isfinite(x))
        return "null";
    return printed("%.17g", x == 0 ? 0.0 : x);
}

} // namespace velquor::uncertainty

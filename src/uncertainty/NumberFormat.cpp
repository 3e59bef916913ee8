#include "uncertainty/NumberFormat.h"

#include "base/LocaleFreeNumber.h"

#include <cmath>

namespace velquor::uncertainty {

std::string FormatValue(double x) {
    double magnitude = std::fabs(x);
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

} // namespace velquor::uncertainty

#pragma once

#include <string>

namespace velquor::uncertainty {

// A result as the uncertainty lines show it: four decimals, like the boxes,
// but never cut ("25.0000", "0.5405"); tiny and huge magnitudes in exponent form.
std::string FormatValue(double x);
// An input value or a setting: up to six significant digits ("20", "0.65").
std::string FormatInput(double x);
// A share or probability in percent with two decimals ("61.85%"); "n/a" when
// it has no meaning (not a finite number).
std::string FormatPercent(double fraction);

} // namespace velquor::uncertainty

#pragma once

#include <string>
#include <utility>

namespace velquor::uncertainty {

// A result as the uncertainty lines show it: four decimals, like the boxes,
// but never cut ("25.0000", "0.5405"); tiny and huge magnitudes in exponent form.
std::string FormatValue(double x);
// An input value or a setting: up to six significant digits ("20", "0.65").
std::string FormatInput(double x);
// A share or probability in percent with two decimals ("61.85%"); "n/a" when
// it has no meaning (not a finite number).
std::string FormatPercent(double fraction);
// The two ends of a probability's interval in percent, as FormatPercent, with
// more decimals (at most six) where two would show two different ends as one:
// no hit among 100,000 samples reads "0.000%" to "0.004%", not "0.00%" twice.
std::pair<std::string, std::string> FormatPercentInterval(double low, double high);

} // namespace velquor::uncertainty

#pragma once

#include "timedistance/Motion.h"

#include <string>

namespace velquor::cli {

// Reads the description of a time–distance analysis (the JSON shape in the
// README and in `velquor-cli --help`) into base units. A description that does
// not read is a UsageError naming the member and why.
timedistance::Scenario ReadTimelineSpec(const std::string& jsonText);

// The unit a speed is typed and printed in, and its factor to base units.
const char* SpeedUnit(Units units);
double SpeedScale(Units units);
const char* DistanceUnit(Units units);

} // namespace velquor::cli

#pragma once

#include "timedistance/Motion.h"

#include <string>

namespace velquor::cli {

// Reads the description of a time–distance analysis (the JSON shape in the
// README and in `velquor-cli --help`) into base units. A description that does
// not read is a UsageError naming the member and why.
timedistance::Scenario ReadTimelineScenario(const std::string& jsonText);

// --vary MEMBER=RANGE: the number at MEMBER ("users[0].phases[0].time") becomes
// uncertain, RANGE in the --vary forms in the unit it was typed in, its value
// staying the nominal one (±T is taken around it). A UsageError naming --vary
// when the member holds no number or RANGE does not read.
void VaryMember(timedistance::Scenario& scenario, const std::string& option);

// The unit a speed is typed and printed in, and its factor to base units.
const char* SpeedUnit(Units units);
double SpeedScale(Units units);
const char* DistanceUnit(Units units);

} // namespace velquor::cli

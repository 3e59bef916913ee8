#pragma once

#include "base/Units.h"
#include "timedistance/Avoidance.h"
#include "timedistance/Uncertain.h"

#include <optional>
#include <string>

namespace velquor::cli {

// Writes the time–space and the speed–time diagram of `timeline --plot OUT
// --speed-plot OUT`, each as its name asks (.svg, .pdf, else PNG). Drawing
// needs Qt's GUI library, so this runs in velquor-cli-draw; velquor-cli
// hands such commands over before they start.
void WriteTimelineDiagrams(const timedistance::Analysis& analysis, Units units,
                           const std::optional<std::string>& timeSpace,
                           const std::optional<std::string>& speedTime,
                           const std::vector<timedistance::Band>& bands, std::ostream& out);

} // namespace velquor::cli

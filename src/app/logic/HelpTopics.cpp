#include "app/logic/HelpTopics.h"

#include <map>

namespace velquor {

std::string HelpPageForContext(int contextNumber) {
    static const std::map<int, std::string> pages = {
        {kHelpContents, "index.html"},
        {kHelpCrushSixMeasurements, "crush-six-measurements.html"},
        {kHelpCrushTwoMeasurements, "crush-two-measurements.html"},
    };
    auto found = pages.find(contextNumber);
    return found == pages.end() ? pages.at(kHelpContents) : found->second;
}

} // namespace velquor

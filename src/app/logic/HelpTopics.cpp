/*
 * Turns help context numbers into page file names, and picks or classifies topics by comparing
 * those numbers.
 */
#include "app/logic/HelpTopics.h"

#include <map>

namespace velquor {

std::string HelpPageForContext(int contextNumber) {
    static const std::map<int, std::string> pages = {
        {kHelpContents, "index.html"},
        {kHelpCrushSixMeasurements, "crush-six-measurements.html"},
        {kHelpCrushTwoMeasurements, "crush-two-measurements.html"},
        {kHelpRanges, "ranges.html"},
        {kHelpHowCalculated, "how-calculated.html"},
        {kHelpWorkedReport, "worked-report.html"},
        {kHelpVerifyFile, "verify.html"},
    };
    auto found = pages.find(contextNumber);
    // The fallback relies on the kHelpContents entry staying in the table: at() throws for an
    // absent key, so without it an unknown number would raise an exception.
    return found == pages.end() ? pages.at(kHelpContents) : found->second;
}

int MainWindowHelpTopic(bool rangesOn) {
    return rangesOn ? kHelpRanges : kHelpContents;
}

bool IsFormulaTopic(int contextNumber) {
    return contextNumber == kHelpCrushSixMeasurements || contextNumber == kHelpCrushTwoMeasurements;
}

} // namespace velquor

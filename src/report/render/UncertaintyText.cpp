/*
 * Gathers the lines, histogram and sensitivity chart of one stored uncertainty from the same JSON
 * text.
 */
#include "report/render/UncertaintyText.h"

#include "worked/UncertaintyLines.h"

namespace velquor::worked {

UncertaintySummary SummariseUncertainty(const std::string& json) {
    return {UncertaintyLines(json), plots::HistogramFromJson(json),
            plots::SensitivityFromJson(json)};
}

} // namespace velquor::worked

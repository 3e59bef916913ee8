#pragma once

#include "worked/report/ReportContent.h"

#include <string>

namespace velquor::worked {

// The lines a report prints for a calculation's stored uncertainty (the JSON
// object the uncertainty engine writes): the varied inputs, per result its
// range, its Monte Carlo figures and its sensitivity, and the first result's
// histogram and sensitivity chart. An empty or unreadable text gives nothing.
UncertaintySummary SummariseUncertainty(const std::string& json);

} // namespace velquor::worked

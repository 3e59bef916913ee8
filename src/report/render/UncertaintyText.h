#pragma once

#include "report/ReportContent.h"

#include <string>

namespace velquor::worked {

// What a report prints for a calculation's stored uncertainty: its lines
// (UncertaintyLines), and the first result's histogram and sensitivity
// chart. An empty or unreadable text gives nothing.
UncertaintySummary SummariseUncertainty(const std::string& json);

} // namespace velquor::worked

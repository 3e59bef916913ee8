#pragma once

#include "case/CaseData.h"

#include <string>
#include <vector>

namespace velquor::worked {

// The lines a report prints for a joint analysis kept in the file: its
// settings, each record's Monte Carlo figures, and the chosen result's range
// and sensitivity, read from the analysis as stored (not run again: verify
// does that). A stored text that does not read gives one line saying so.
std::vector<std::string> StoredJointLines(const cases::StoredAnalysis& stored);

} // namespace velquor::worked

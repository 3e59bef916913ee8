#pragma once

#include "case/JointAnalysis.h"

#include <string>

namespace velquor::cases {

// The joint analysis as one JSON object (the form `case FILE analyse --json`
// prints and a stored analysis keeps): the samples and seed, the variables
// and correlations, every record's Monte Carlo figures, the notes, and the
// chosen result's range and sensitivity (null without one). Numbers in the
// fewest digits that read back the same.
std::string JointResultJson(const JointResult& result);

} // namespace velquor::cases

#pragma once

#include "calcfile/CalculationRow.h"
#include "case/CaseData.h"

#include <string>
#include <vector>

namespace velquor::cases {

// What verify finds wrong with the case of a file: each binding checked
// against what it names (the variable version's value, or the record's
// result, through the stated conversion) and against the box its record
// shows; each supersession against the records it names. One line per
// finding, naming the record and box; empty when all holds.
std::vector<std::string> CheckBindings(const CaseData& data,
                                       const std::vector<CalculationRow>& rows);

// Each stored joint analysis run again from what it kept (RunAgainDiffers):
// one line for each that does not come out the same.
std::vector<std::string> CheckStoredAnalyses(const CaseData& data,
                                             const std::vector<CalculationRow>& rows);

// The case tables' chains (CaseChainFindings), CheckBindings and
// CheckStoredAnalyses, for a file.
std::vector<std::string> VerifyCase(const std::string& path);

} // namespace velquor::cases

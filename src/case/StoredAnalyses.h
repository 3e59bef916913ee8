#pragma once

#include "calcfile/CalculationRow.h"
#include "case/CaseChain.h"
#include "case/CaseData.h"
#include "case/JointAnalysis.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor::cases {

// A joint analysis as the file keeps it: the settings it ran with, the
// records of its chain, the correlations it drew with, and its JSON without
// the notes (which speak of the case as it stood, not of the figures).
StoredAnalysis StoredFormOf(const CaseChain& chain, const JointSettings& settings,
                            const JointResult& result);

// Runs a stored analysis again over the same records, variable versions and
// correlations; nullopt when it comes out the same, else what differs
// ("first difference at character 412: stored "...", now "..."").
std::optional<std::string> RunAgainDiffers(const CaseData& data,
                                           const std::vector<CalculationRow>& rows,
                                           const StoredAnalysis& stored);

} // namespace velquor::cases

#pragma once

#include "calcfile/CalculationRow.h"
#include "verify/Verify.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor {

// Runs a stored uncertainty analysis again from the settings it stores (the
// varied boxes with their range texts as typed, the samples, the seed and the
// threshold) on the row's panel, and adds a finding for each member of the
// stored JSON that the fresh analysis does not give. The stored sample count
// is run as stored, so a row of a million samples takes as long to verify
// as it took to calculate. A text this program cannot read back as settings
// is one finding, "analysis unreadable": its figures are unproven.
void CheckUncertainty(const CalculationRow& row, std::vector<VerdictFinding>& findings);

// Why the row's stored analysis cannot be read back as the settings of one
// (the text is not a JSON object, a member is missing or not what it must
// be, the formula is not one this program carries); none when the row has no
// analysis or it reads. A view must show no figure of an analysis that does
// not read: nothing stands behind them. Cheap: the analysis is not run.
std::optional<std::string> UnreadableAnalysis(const CalculationRow& row);

} // namespace velquor

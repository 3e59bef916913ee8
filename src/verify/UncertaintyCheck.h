#pragma once

#include "calcfile/CalculationRow.h"
#include "verify/Verify.h"

#include <vector>

namespace velquor {

// Runs a stored uncertainty analysis again from the settings it stores (the
// varied boxes with their range texts as typed, the samples, the seed and the
// threshold) on the row's panel, and adds a finding for each member of the
// stored JSON that the fresh analysis does not give. The stored sample count
// is run as stored, so a row of a million samples takes as long to verify
// as it took to calculate. A text this program cannot read back as settings
// is one finding, never a failure.
void CheckUncertainty(const CalculationRow& row, std::vector<VerdictFinding>& findings);

} // namespace velquor

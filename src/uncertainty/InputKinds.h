#pragma once

#include "uncertainty/FormulaModel.h"

namespace velquor::uncertainty {

// Whether an input is an angle in degrees, which changes how ill-conditioning
// is judged (a degree, not a percent). Each formula declares its angle inputs.
bool IsAngleInput(const FormulaState& state, int slot);

} // namespace velquor::uncertainty

#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

namespace velquor::blocks {

std::vector<EquationBlock> momentumCrushMass() { return {}; }

} // namespace velquor::blocks

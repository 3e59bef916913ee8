#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

namespace velquor::blocks {

std::vector<EquationBlock> fallPedestrianRolloverPhoto() { return {}; }

} // namespace velquor::blocks

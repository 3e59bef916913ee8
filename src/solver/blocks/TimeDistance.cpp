#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

namespace velquor::blocks {

std::vector<EquationBlock> timeAndDistance() { return {}; }

} // namespace velquor::blocks

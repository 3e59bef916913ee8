#include "solver/Calculation.h"
#include "solver/blocks/Families.h"

namespace velquor::blocks {

std::vector<EquationBlock> bicycleMotorcycle() { return {}; }

} // namespace velquor::blocks

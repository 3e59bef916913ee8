#pragma once

#include "solver/EquationBlock.h"

#include <vector>

// The equation blocks, one function per family of formulas. Each returns its
// family's blocks in the order of the tables they are written from.
namespace velquor::blocks {

std::vector<EquationBlock> acceleration();
std::vector<EquationBlock> timeAndDistance();
std::vector<EquationBlock> speed();
std::vector<EquationBlock> dragEnergyRadius();
std::vector<EquationBlock> momentumCrushMass();
std::vector<EquationBlock> fallPedestrianRolloverPhoto();
std::vector<EquationBlock> bicycleMotorcycle();

} // namespace velquor::blocks

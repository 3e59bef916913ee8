#pragma once

#include "catalogue/FormulaRecord.h"

#include <vector>

// The formula definition records, one function per family of formulas, each
// in the order of the tables they are written from.
namespace velquor::records {

std::vector<FormulaRecord> acceleration();
std::vector<FormulaRecord> timeAndDistance();
std::vector<FormulaRecord> speed();
std::vector<FormulaRecord> dragEnergyRadius();
std::vector<FormulaRecord> momentumCrushMass();
std::vector<FormulaRecord> fallPedestrianRolloverPhoto();
std::vector<FormulaRecord> bicycleMotorcycle();

} // namespace velquor::records

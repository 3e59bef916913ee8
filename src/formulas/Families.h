#pragma once

// The formula families, one file each, named after the categories whose
// keys they define.
#include "formulas/Formula.h"

namespace velquor::families {

FormulaFamily Acceleration();                // ac
FormulaFamily TimeDistance();                // di, ti
FormulaFamily Speed();                       // sp
FormulaFamily DragEnergyRadius();            // df, ke, ra
FormulaFamily MomentumCrushMass();           // mo, da, cm
FormulaFamily FallPedestrianRolloverPhoto(); // fa, pd, ro, ph
FormulaFamily BicycleMotorcycle();           // bi, mc

} // namespace velquor::families

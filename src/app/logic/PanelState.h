#pragma once

#include "uncertainty/FormulaModel.h"

namespace velquor {

class FormulasController;

// The panel as "Calculate" will read it: the chosen formula, the system and
// every shown box with its text.
uncertainty::FormulaState PanelState(const FormulasController& controller);

// The panel as "Calculate" would read it if the boxes it filled were empty
// again: a box that still shows what the last "Calculate" wrote counts as the
// unknown. This is the case the working and the ranges describe while the
// user changes the other values.
uncertainty::FormulaState PanelBeforeCalculate(const FormulasController& controller);

} // namespace velquor

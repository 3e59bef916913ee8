#pragma once

#include "uncertainty/FormulaModel.h"

namespace velquor {

class FormulasController;

// The panel as "Calculate" will read it: the chosen formula, the system and
// every shown box with its text.
uncertainty::FormulaState PanelState(const FormulasController& controller);

// The panel as it stood before the last "Calculate", while the boxes still
// show what it wrote: the entry boxes it filled are empty again, so the
// working can be retraced. Without a current result, the panel as it is.
uncertainty::FormulaState PanelBeforeCalculate(const FormulasController& controller);

} // namespace velquor

/*
 * Looks up a slot's angle flag in the formula catalogue; an unknown key, a slot outside the panel
 * or a formula that asks for surfaces gives false.
 */
#include "uncertainty/InputKinds.h"

#include "formulas/Catalogue.h"

namespace velquor::uncertainty {

bool IsAngleInput(const FormulaState& state, int slot) {
    const FormulaDefinition* formula = FindFormula(state.key);
    if (!formula || formula->asksSurfaces || slot < 0 ||
        slot >= static_cast<int>(formula->panel.size()))
        return false;
    return formula->panel[slot].unit.angle;
}

} // namespace velquor::uncertainty

/*
 * Copies the controller's visible rows into a FormulaState, either as they stand or with the
 * results of the last calculation taken out again.
 */
#include "app/PanelState.h"

#include "app/FormulasController.h"

namespace velquor {

uncertainty::FormulaState PanelState(const FormulasController& c) {
    uncertainty::FormulaState state{c.selectedKey(), c.units(), c.speedMode(), c.surfaces(), {}};
    for (const PanelRow& row : c.rows()) {
        // Stops instead of skipping: a slot's index must stay equal to its row number, which the
        // lookup by result.slot below relies on.
        if (!row.visible)
            break;
        state.slots.push_back({row.symbol, row.unit, row.text, !row.enabled});
    }
    return state;
}

uncertainty::FormulaState PanelBeforeCalculate(const FormulasController& c) {
    uncertainty::FormulaState state = PanelState(c);
    if (!c.showsResult())
        return state;
    for (const ComputedResult& result : c.lastResults()) {
        // A negative slot becomes a huge number here and fails the size check.
        const auto slot = static_cast<std::size_t>(result.slot);
        if (slot < state.slots.size() && !state.slots[slot].resultBox)
            state.slots[slot].text.clear();
    }
    return state;
}

} // namespace velquor

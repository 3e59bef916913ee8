/*
 * Copies the controller's chosen formula, modes and visible rows into a plain state; both public
 * functions share one helper and differ only in blanking calculated texts.
 */
#include "app/logic/PanelState.h"

#include "app/logic/FormulasController.h"

namespace velquor {

namespace {

uncertainty::FormulaState panel(const FormulasController& c, bool calculatedAsEmpty) {
    uncertainty::FormulaState state{c.selectedKey(), c.units(), c.speedMode(), c.surfaces(), {}};
    const auto& rows = c.rows();
    // Stops at the first hidden row rather than skipping it, so a box's index stays its row's
    // index.
    for (std::size_t i = 0; i < rows.size() && rows[i].visible; ++i) {
        const PanelRow& row = rows[i];
        const bool empty = calculatedAsEmpty && c.showsCalculatedText(static_cast<int>(i));
        state.boxes.push_back({row.symbol, row.unit, empty ? "" : row.text, !row.enabled});
    }
    return state;
}

} // namespace

uncertainty::FormulaState PanelState(const FormulasController& c) {
    return panel(c, false);
}

uncertainty::FormulaState PanelBeforeCalculate(const FormulasController& c) {
    return panel(c, true);
}

} // namespace velquor

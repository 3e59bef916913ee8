#pragma once

#include "app/logic/RangeEditing.h"

#include <optional>
#include <string>

namespace velquor {

class FormulasController;

// What Copy puts on the clipboard: each result the last "Calculate" wrote
// and the panel still shows, one line each with its symbol and unit
// ("s = 59.6794 KPH"). With `analysis` (Ranges on, its answer current), the
// analysis follows as the window shows it: each result's range, Monte Carlo
// line and probability, the seed, then the warnings. Empty when the panel
// shows no result, or a box has changed since: there is nothing to copy.
struct CopiedAnalysis {
    RangesView view;
    std::string seed;
};
std::string ResultClipboardText(const FormulasController& controller,
                                const std::optional<CopiedAnalysis>& analysis = std::nullopt);

} // namespace velquor

#pragma once

#include "base/Units.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor {

// The captions of one slot of a set-up panel.
struct SlotCaptions {
    std::string symbol;
    std::string description;
    std::string unit;
    bool resultBox = false;
};

struct FormulaLayout {
    std::vector<SlotCaptions> slots;
    int helpTopic = 0; // help context opened before the panel is built, 0 for none
    // The index of the last box; the panel shows boxes 0..lastSlot().
    int lastSlot() const { return static_cast<int>(slots.size()) - 1; }
};

// "m/s"/"ft/s" while "Speed (ft/s - m/s)" is the checked category, else "KPH"/"MPH".
std::string SpeedUnit(Units units, bool ftsMsCategoryChecked);

// The panel a key's record describes, in the given system; nullopt for a key
// without one. (A formula that asks for surfaces is built by
// ContinuousSkidLayout instead.)
std::optional<FormulaLayout> LayoutForKey(const std::string& key, Units units,
                                          bool ftsMsCategoryChecked);

// sp6: "Sc" (a result box) and one row "S1".."SN" per surface, all in the speed unit.
FormulaLayout ContinuousSkidLayout(int surfaces, Units units, bool ftsMsCategoryChecked);

// The answer to "Enter the number of surfaces:".
struct SurfacesAnswer {
    enum class Kind { Cancelled, Rejected, Accepted } kind;
    std::string message; // for Rejected: what to tell the user before asking again
    int surfaces = 0;    // for Accepted: the answer rounded half to even
};
SurfacesAnswer CheckSurfacesAnswer(const std::string& answer);

} // namespace velquor

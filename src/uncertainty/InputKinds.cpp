// The one place that decides which inputs are angles. Until each formula
// declares its angle inputs, an input is an angle when its unit label reads
// "degrees" (in any case: the pedestrian landing grade is "Degrees"). Switch
// to the formula's own declaration here and nowhere else.
#include "uncertainty/InputKinds.h"

#include <algorithm>
#include <cctype>

namespace velquor::uncertainty {

bool IsAngleInput(const PanelSlot& slot) {
    std::string unit = slot.unit;
    std::transform(unit.begin(), unit.end(), unit.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return unit == "degrees";
}

} // namespace velquor::uncertainty

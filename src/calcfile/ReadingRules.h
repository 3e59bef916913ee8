#pragma once

#include "calcfile/CalcRecord.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor {

// One slot of a record as the viewer, the report and `dump` show it.
struct ShownSlot {
    int index;                              // the slot number 0..11
    std::string variable;                   // the symbol
    std::optional<std::string> value;       // nullopt: no value to show
    std::string meas;                       // "" for a unit stored as " "
    std::optional<std::string> description; // nullopt: show nothing, end no line
};

// The slots of `record` that are shown, in ascending order: the slots 0 to
// min(v, 11) are considered, v being the number of present values, and of
// those the ones with a symbol are shown.
std::vector<ShownSlot> ShownSlots(const CalcRecord& record);

// The comment to show, or nullopt when it is null or zero-length.
std::optional<std::string> ShownComment(const CalcRecord& record);

} // namespace velquor

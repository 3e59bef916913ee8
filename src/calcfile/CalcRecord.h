#pragma once

#include "base/Slots.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace velquor {

// One slot of a stored calculation: the four fields Variable, Value, Meas and
// Description of slot i. nullopt is a field that was never written (null);
// a single blank " " is a label that was written empty.
struct StoredSlot {
    std::optional<std::string> variable;
    std::optional<std::string> value;
    std::optional<std::string> meas;
    std::optional<std::string> description;
};

inline constexpr int kStoredSlots = kMaxSlots;

// One record of the table "Formulas", in the program's terms.
struct CalcRecord {
    std::string equation;                           // bitmap file bytes + one filler byte
    std::optional<std::string> equationDescription; // the formula's caption
    std::optional<std::string> equationSize;        // decimal digits, written, never read back
    std::array<StoredSlot, kStoredSlots> storedSlots;
    std::optional<std::string> comments;
    // The record's number in the file (its rowid), set by the readers and
    // ignored by writers; records are only appended, so it counts them.
    std::int64_t rowId = 0;
};

} // namespace velquor

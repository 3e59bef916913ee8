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

// "Equation" holds the picture as the bytes of a bitmap file followed by one
// filler byte, a blank, which readers pass over. Every stored record ends so,
// and each row's PictureSha256 covers the blank, so every new record keeps it.
inline constexpr char kEquationFiller = ' ';
inline std::string StoredEquation(const std::string& bitmap) {
    return bitmap + kEquationFiller;
}

// One record of the table "Formulas", in the program's terms.
struct CalcRecord {
    std::string equation;                           // StoredEquation(bitmap file bytes)
    std::optional<std::string> equationDescription; // the formula's caption
    std::optional<std::string> equationSize;        // decimal digits, written, never read back
    std::array<StoredSlot, kStoredSlots> storedSlots;
    std::optional<std::string> comments;
    // The record's number in the file (its rowid), set by the readers and
    // ignored by writers; records are only appended, so it counts them.
    std::int64_t rowId = 0;
};

} // namespace velquor

#include "calcfile/ReadingRules.h"

#include <algorithm>

namespace velquor {

namespace {

// Null, zero-length and a single blank all mean "no value".
bool valuePresent(const std::optional<std::string>& value) {
    return value && !value->empty() && *value != " ";
}

// A label written empty is stored as a single blank.
std::string label(const std::optional<std::string>& text) {
    return !text || *text == " " ? std::string() : *text;
}

} // namespace

std::vector<ShownSlot> ShownSlots(const CalcRecord& record) {
    const auto present = std::count_if(record.slots.begin(), record.slots.end(),
                                       [](const StoredSlot& s) { return valuePresent(s.value); });
    // Slots 0 to v are considered, v being the number of present values (one
    // past them; a slot past the formula's last has a null symbol and is
    // skipped below). Files made over the years are read by this same rule.
    const int last = std::min(static_cast<int>(present), kStoredSlots - 1);
    std::vector<ShownSlot> shown;
    for (int i = 0; i <= last; ++i) {
        const StoredSlot& slot = record.slots[static_cast<std::size_t>(i)];
        if (!slot.variable || *slot.variable == " ")
            continue;
        std::optional<std::string> description;
        if (slot.description && *slot.description != " ")
            description = slot.description;
        std::optional<std::string> value;
        if (valuePresent(slot.value))
            value = slot.value;
        shown.push_back({i, *slot.variable, value, label(slot.meas), description});
    }
    return shown;
}

std::optional<std::string> ShownComment(const CalcRecord& record) {
    if (!record.comments || record.comments->empty())
        return std::nullopt;
    return record.comments;
}

} // namespace velquor

#pragma once

#include <string>
#include <vector>

namespace velquor {

// Whether a slot's box takes input or only receives a calculated value.
enum class Box { Entry, Result };

// A caption that may read differently in the two measurement systems.
struct SystemText {
    const char* metric = "";
    const char* english = "";
    SystemText(const char* both = "") : metric(both), english(both) {}
    SystemText(const char* metricText, const char* englishText)
        : metric(metricText), english(englishText) {}
};

// A unit label: fixed per system, or the speed unit ("KPH"/"MPH", or "m/s"/"ft/s"
// while "Speed (ft/s - m/s)" is the checked category).
struct UnitLabel {
    const char* metric = "";
    const char* english = "";
    bool speed = false;
};

inline constexpr UnitLabel kNoUnit{"", "", false};   // a dash in the tables
inline constexpr UnitLabel kSpeedUnit{"", "", true}; // "speed unit" in the tables
constexpr UnitLabel unit(const char* metric, const char* english) {
    return {metric, english, false};
}
constexpr UnitLabel unit(const char* both) {
    return {both, both, false};
}

struct SlotDefinition {
    SystemText symbol;
    SystemText description;
    UnitLabel unit;
    Box box = Box::Entry;
};

// A slot whose description differs between keys that otherwise share a layout.
struct KeyVariant {
    std::vector<std::string> keys;
    int slot;
    SystemText description;
};

// One panel layout, shared by every formula key in `keys`; the last slot is
// slots.size() - 1.
struct FormulaRecord {
    std::vector<std::string> keys;
    std::vector<SlotDefinition> slots;
    std::vector<KeyVariant> variants = {};
    int helpTopic = 0; // opened before the panel is built (crush energy), 0 for none
};

const FormulaRecord* FindFormulaRecord(const std::string& key);
const std::vector<FormulaRecord>& AllFormulaRecords();

} // namespace velquor

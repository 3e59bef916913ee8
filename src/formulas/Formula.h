#pragma once

// What the program knows of one formula, in one place: where it is listed,
// the panel it shows, the rules that solve it, its picture, and the few
// properties that change how the window treats it.
#include "base/Units.h"
#include "formulas/Category.h"
#include "solver/EquationBlock.h"

#include <string>
#include <utility>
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
    const char* in(Units units) const { return units == Units::Metric ? metric : english; }
};

// A unit label: fixed per system, or the speed unit ("KPH"/"MPH", or "m/s"/"ft/s"
// while "Speed (ft/s - m/s)" is the checked category). An angle is typed in
// degrees; knowing it lets ranges judge a change of one degree.
struct UnitLabel {
    const char* metric = "";
    const char* english = "";
    bool speed = false;
    bool angle = false;
};

inline constexpr UnitLabel kNoUnit{"", "", false, false};   // a pure number ("f", "%" aside)
inline constexpr UnitLabel kSpeedUnit{"", "", true, false}; // follows the speed category
constexpr UnitLabel unit(const char* metric, const char* english) {
    return {metric, english, false, false};
}
constexpr UnitLabel unit(const char* both) {
    return {both, both, false, false};
}
// An angle in degrees, under the label the panel shows ("degrees", "Degrees").
constexpr UnitLabel degrees(const char* label = "degrees") {
    return {label, label, false, true};
}

struct SlotDefinition {
    SystemText symbol;
    SystemText description;
    UnitLabel unit;
    Box box = Box::Entry;
};

// The rows of a formula's variable panel; the last slot is size() - 1.
using Panel = std::vector<SlotDefinition>;

// The same panel with one slot described otherwise (formulas that share a
// layout but not every description).
Panel WithDescription(Panel panel, int slot, SystemText description);

// In which measurement system's list an entry appears.
enum class Offered { InBoth, MetricOnly, EnglishOnly };

// One row of a category's formula list.
struct ListEntry {
    Category category;
    int position = 0; // 1-based place in the list
    int captionId = 0;
    Offered offered = Offered::InBoth;
    const char* icon = nullptr; // another key whose picture is the icon; null: its own
};

// A caption of the string table, by id; several formulas may share one.
struct Caption {
    int id;
    const char* text;
};

// A picture by name with its equation markup.
struct NamedPicture {
    std::string name; // upper case, "DA5P"
    std::string markup;
};

// Where one constant of a formula comes from, as a worked report and the
// help page print it: "K = 15.95 ≈ √(2 × 9.81) × 3.6, km/h from m/s".
struct ConstantNote {
    const char* symbol = "";
    SystemText derivation; // per measurement system
    // The derivation while "Speed (ft/s - m/s)" is checked, where it differs;
    // empty texts fall back to `derivation`.
    SystemText derivationFtsMs{""};
};

// Other keys that compute the same quantity from the same inputs with another
// constant or another form of the relation, and by how much their answer
// differs, so that an expert is never surprised by the program disagreeing
// with itself: "di3: +0.634 % — its d from the same s and f, against this key's ...".
struct RelatedKey {
    const char* keys = ""; // "di3", or "sp7, mc3" where several give the same answer
    // The difference in percent, signed, to the digits it is held to ("+0.634").
    const char* percent = "";
    // What is compared, for which case ("any values" where the ratio is a
    // ratio of constants), and why the keys differ.
    const char* about = "";
    Offered offered = Offered::InBoth; // a key listed in both systems: the system meant
};

// What the formula stands for, so the other side can check it: the textbook
// relation, the assumptions under which it holds, its constants and the keys
// that compute the same quantity otherwise.
struct FormulaNotes {
    const char* relation = "";    // "v² = 2·a·d, the speed lost to a constant deceleration"
    const char* assumptions = ""; // "constant deceleration over the whole skid; level road"
    std::vector<ConstantNote> constants;
    std::vector<RelatedKey> related; // added by FormulaDefinition::relatedTo

    FormulaNotes(const char* relationText = "", const char* assumptionsText = "",
                 std::vector<ConstantNote> constantNotes = {})
        : relation(relationText), assumptions(assumptionsText),
          constants(std::move(constantNotes)) {}
};

struct FormulaDefinition {
    std::string key;
    Panel panel;
    EquationBlock block;
    // The equation of the key's own picture, solved for slot 0; empty for the
    // few keys listed under another key's picture.
    std::string picture;
    // The rows that list it. The first names its home: the category it is
    // chosen in when none is given (velquor-cli solve, the tests).
    std::vector<ListEntry> lists;
    int helpTopic = 0; // opened before the panel is built, 0 for none
    // Two result boxes are filled at once, so the entry check counts the
    // first two boxes as one (crush, photogrammetry, two-vehicle momentum).
    bool twoResults = false;
    // Asks for the number of surfaces and builds its own panel.
    bool asksSurfaces = false;
    // The picture a stored calculation carries instead of the list icon (the
    // crush-energy keys store their full profile formula).
    NamedPicture storedPicture;
    FormulaNotes notes;

    FormulaDefinition& listed(const Category& category, int position, int captionId,
                              Offered offered = Offered::InBoth, const char* icon = nullptr) {
        lists.push_back({category, position, captionId, offered, icon});
        return *this;
    }
    FormulaDefinition& withHelpTopic(int topic) {
        helpTopic = topic;
        return *this;
    }
    FormulaDefinition& withTwoResults() {
        twoResults = true;
        return *this;
    }
    FormulaDefinition& askingSurfaces() {
        asksSurfaces = true;
        return *this;
    }
    FormulaDefinition& storing(std::string name, std::string markup) {
        storedPicture = {std::move(name), std::move(markup)};
        return *this;
    }
    FormulaDefinition& explained(FormulaNotes formulaNotes) {
        notes = std::move(formulaNotes);
        return *this;
    }
    // Added after `explained`, whose notes several keys share.
    FormulaDefinition& relatedTo(std::vector<RelatedKey> keys) {
        for (RelatedKey& key : keys)
            notes.related.push_back(key);
        return *this;
    }
};

// A formula's solving rules: the preparations (K, g and value changes) in
// order, the named sub-expressions its rules use, and the rules, of which the
// first whose condition holds runs.
inline EquationBlock Block(std::vector<Preparation> prepare,
                           std::vector<std::pair<std::string, Expression>> definitions,
                           std::vector<Rule> rules) {
    return {std::move(prepare), std::move(definitions), std::move(rules)};
}

// Starts a definition; the rest is added with the chained calls above.
inline FormulaDefinition Formula(std::string key, Panel panel, EquationBlock block,
                                 std::string picture) {
    FormulaDefinition formula;
    formula.key = std::move(key);
    formula.panel = std::move(panel);
    formula.block = std::move(block);
    formula.picture = std::move(picture);
    return formula;
}

// The constant lines of a formula's notes in the given system and speed
// mode, each "symbol = derivation".
std::vector<std::string> ConstantLines(const FormulaNotes& notes, Units units, SpeedMode mode);

// The related keys of a formula's notes that hold in the given system, each
// "di3: +0.634 % — its d from the same s and f, against this key's ...".
std::vector<std::string> RelatedLines(const FormulaNotes& notes, Units units);

// The formulas of one family and the captions their lists show.
struct FormulaFamily {
    std::vector<FormulaDefinition> formulas;
    std::vector<Caption> captions;
};

} // namespace velquor

/*
 * Decides which unit labels a variable may carry and how a value passes from one to another.
 * BoxUnits gathers the labels from the formula catalogue once, and KnownUnit checks against them.
 * RelateUnits first looks for the same unit, then translates both labels to the conversion table's
 * names and searches its pairs in either direction.
 */
#include "case/CaseUnits.h"

#include "formulas/Catalogue.h"
#include "tools/conversions/Conversions.h"
#include "uncertainty/NumberFormat.h"

#include <algorithm>
#include <cctype>
#include <set>

namespace velquor::cases {

namespace {

// The labels the boxes show for a unit of the conversions window. Speed
// boxes follow the checked category, so both speed modes' labels are listed.
struct LabelOfUnit {
    const char* label;
    const char* conversionUnit;
};
// A label without an entry here relates only to itself, even if the conversion table has its unit.
constexpr LabelOfUnit kLabels[] = {
    {"m", "Meters"},     {"ft", "Feet"},    {"cm", "Centimeters"},    {"in", "Inches"},
    {"KPH", "KPH"},      {"MPH", "MPH"},    {"m/s", "Meters/Second"}, {"ft/s", "Feet/Second"},
    {"kg", "Kilograms"}, {"lbs", "Pounds"}, {"km", "Kilometers"},     {"mi", "Miles"},
};

// The lambda takes unsigned char because toupper is undefined for negative char values.
std::string upper(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

// The rollover boxes write "kph" and "mph": the same units as "KPH" and "MPH".
std::string canonical(const std::string& unit) {
    const std::string u = upper(unit);
    return u == "KPH" || u == "MPH" ? u : unit;
}

const char* conversionUnit(const std::string& label) {
    for (const LabelOfUnit& l : kLabels)
        if (canonical(label) == l.label)
            return l.conversionUnit;
    return nullptr;
}

} // namespace

const std::vector<std::string>& BoxUnits() {
    // Built on the first call and kept, so the returned reference stays good; the set sorts the
    // labels and drops repeats.
    static const std::vector<std::string> units = [] {
        std::set<std::string> seen = {"KPH", "MPH", "m/s", "ft/s"}; // the speed boxes' labels
        for (const FormulaDefinition& formula : AllFormulas())
            for (const SlotDefinition& slot : formula.panel)
                for (const char* label : {slot.unit.metric, slot.unit.english})
                    if (*label)
                        seen.insert(label);
        return std::vector<std::string>(seen.begin(), seen.end());
    }();
    return units;
}

// Compares the exact spelling, without the folding of "kph" to "KPH" that RelateUnits does.
bool KnownUnit(const std::string& unit) {
    const auto& units = BoxUnits();
    return unit.empty() || std::find(units.begin(), units.end(), unit) != units.end();
}

// Equality comes before the table, so that labels without a conversion, and two empty ones, still
// relate, with factor 1, offset 0 and no text.
std::optional<UnitRelation> RelateUnits(const std::string& from, const std::string& to) {
    if (canonical(from) == canonical(to))
        return UnitRelation{};
    const char* a = conversionUnit(from);
    const char* b = conversionUnit(to);
    if (!a || !b)
        return std::nullopt;
    const auto& pairs = ConversionPairs();
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        const ConversionPair& p = pairs[i];
        const bool forward = p.firstUnit == std::string(a) && p.secondUnit == std::string(b);
        const bool backward = p.firstUnit == std::string(b) && p.secondUnit == std::string(a);
        if (!forward && !backward)
            continue;
        UnitRelation relation;
        relation.factor = forward ? p.toSecond : p.toFirst;
        // Going back solves y = x * toSecond + offset for x, which gives y * toFirst - offset *
        // toFirst. With toSecond 2, offset 10 and toFirst 0.5, 5 becomes 20, and 20 * 0.5 - 5 is 5
        // again.
        relation.offset = forward ? p.offset : -p.offset * p.toFirst;
        relation.text = "× " + uncertainty::FormatInput(relation.factor) + " (" + p.entry + ")";
        return relation;
    }
    return std::nullopt;
}

std::string NamedUnit(const std::string& unit) {
    return unit.empty() ? "no unit" : "\"" + unit + "\"";
}

} // namespace velquor::cases

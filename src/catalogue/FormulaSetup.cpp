/*
 * Produces the captions for a calculation's input and result boxes in the chosen unit system.
 * LayoutForKey takes them from the stored record of a formula key, while ContinuousSkidLayout
 * makes them up from a number of surfaces, a count that CheckSurfacesAnswer can supply from typed
 * text. Both layouts ask SpeedUnit for the unit of speeds, and nothing is kept between calls.
 */
#include "catalogue/FormulaSetup.h"

#include "base/NumberText.h"
#include "catalogue/FormulaRecord.h"

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

const char* pick(const SystemText& text, Units units) {
    return units == Units::Metric ? text.metric : text.english;
}

} // namespace

std::string SpeedUnit(Units units, bool ftsMsCategoryChecked) {
    if (ftsMsCategoryChecked)
        return units == Units::Metric ? "m/s" : "ft/s";
    return units == Units::Metric ? "KPH" : "MPH";
}

std::optional<FormulaLayout> LayoutForKey(const std::string& key, Units units,
                                          bool ftsMsCategoryChecked) {
    const FormulaRecord* record = FindFormulaRecord(key);
    if (!record)
        return std::nullopt;
    FormulaLayout layout;
    layout.helpTopic = record->helpTopic;
    for (const SlotDefinition& slot : record->slots) {
        SlotCaptions captions;
        captions.symbol = pick(slot.symbol, units);
        captions.description = pick(slot.description, units);
        // A speed slot takes its unit from SpeedUnit and ignores the unit texts in its record, so
        // in metric the checked category turns KPH into m/s.
        captions.unit = slot.unit.speed
                            ? SpeedUnit(units, ftsMsCategoryChecked)
                            : (units == Units::Metric ? slot.unit.metric : slot.unit.english);
        captions.resultBox = slot.box == Box::Result;
        layout.slots.push_back(std::move(captions));
    }
    // Variants come last because they overwrite descriptions by slot index. If two name the same
    // key and slot, the later one wins; at() throws std::out_of_range for an index past the slots.
    for (const KeyVariant& variant : record->variants)
        if (std::find(variant.keys.begin(), variant.keys.end(), key) != variant.keys.end())
            layout.slots.at(variant.slot).description = pick(variant.description, units);
    return layout;
}

FormulaLayout ContinuousSkidLayout(int surfaces, Units units, bool ftsMsCategoryChecked) {
    const std::string speedUnit = SpeedUnit(units, ftsMsCategoryChecked);
    FormulaLayout layout;
    layout.slots.push_back({"Sc", "Combined speed", speedUnit, true});
    // Three surfaces give Sc, S1, S2 and S3, so lastSlot() is 3; zero or fewer leave Sc alone.
    for (int i = 1; i <= surfaces; ++i) {
        std::string n = std::to_string(i);
        layout.slots.push_back({"S" + n,
                                "Speed on surface #" + n + " (equation - Speed From Skidmarks)",
                                speedUnit, false});
    }
    return layout;
}

SurfacesAnswer CheckSurfacesAnswer(const std::string& answer) {
    using Kind = SurfacesAnswer::Kind;
    if (answer.empty())
        return {Kind::Cancelled, "", 0};
    std::optional<double> number = WholeNumber(answer);
    if (!number)
        return {Kind::Rejected, "You must enter in a number between 1 and 10", 0};
    // Both limits test the number before rounding: 0.6 would be refused although it rounds to 1,
    // and 10.4 although it rounds to 10.
    if (*number < 1)
        return {Kind::Rejected, "You must have 1 or more surfaces to perform this calculation", 0};
    if (*number > 10)
        return {Kind::Rejected, "This will only handle up to 10 surfaces", 0};
    // Half to even: 1.5 gives 2 surfaces, 2.5 gives 2.
    return {Kind::Accepted, "", static_cast<int>(std::nearbyint(*number))};
}

} // namespace velquor

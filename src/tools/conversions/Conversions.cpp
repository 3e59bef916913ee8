#include "tools/conversions/Conversions.h"

#include "base/AppError.h"
#include "base/NumberText.h"

#include <cmath>

namespace velquor {

namespace {

// The factors users' earlier results were computed with, kept as they are
// rather than the exact constants (0.0328 for 1 / 30.48, 1.609 for a mile,
// 2.204 for a kilogram). "1 / x" factors are the quotient, as listed.
constexpr std::array<ConversionPair, kConversionCount> kPairs = {{
    {"Centimeters <-> Inches", "Centimeters", "Inches", 0.3937, 2.54, 0},
    {"Feet <-> Centimeters", "Feet", "Centimeters", 30.48, 0.0328, 0},
    {"Feet <-> Inches", "Feet", "Inches", 12, 1 / 12.0, 0},
    {"Feet <-> Meters", "Feet", "Meters", 0.3048, 3.281, 0},
    {"Feet <-> Yards", "Feet", "Yards", 0.33333, 3, 0},
    {"Feet/Second <-> Meters/Second", "Feet/Second", "Meters/Second", 0.3048, 3.281, 0},
    {"Feet/Second <-> Miles/Minute", "Feet/Second", "Miles/Minute", 0.0113636, 88, 0},
    {"Feet/Second <-> MPH", "Feet/Second", "MPH", 1 / 1.466666666667, 1.466666666667, 0},
    {"Feet/Minute <-> Feet/Second", "Feet/Minute", "Feet/Second", 0.01666666667, 60, 0},
    {"Feet/Minute <-> MPH", "Feet/Minute", "MPH", 0.01136, 88, 0},
    {"Meters/Second <-> MPH", "Meters/Second", "MPH", 2.2374145, 1 / 2.2374145, 0},
    {"KPH <-> Feet/Second", "KPH", "Feet/Second", 0.913610938, 1 / 0.913610938, 0},
    {"KPH <-> Meters/Second", "KPH", "Meters/Second", 0.2777778, 3.6, 0},
    {"KPH <-> MPH", "KPH", "MPH", 1 / 1.609, 1.609, 0},
    {"Kilometers <-> Miles", "Kilometers", "Miles", 1 / 1.609, 1.609, 0},
    {"Kilograms <-> Pounds", "Kilograms", "Pounds", 2.204, 1 / 2.204, 0},
    {"Celsius <-> Fahrenheit", "Celsius", "Fahrenheit", 1.8, 0.555556, 32},
    {"ft*lbs <-> Joules", "ft*lbs", "Joules", 1 / 0.737562, 0.737562, 0},
}};

} // namespace

const std::array<ConversionPair, kConversionCount>& ConversionPairs() {
    return kPairs;
}

double Convert(std::size_t index, ConversionBox from, double value) {
    const ConversionPair& p = kPairs.at(index);
    if (from == ConversionBox::First)
        return value * p.toSecond + p.offset;
    return (value - p.offset) * p.toFirst;
}

ConversionsModel::ConversionsModel() {
    select(0);
}

const ConversionPair& ConversionsModel::pair() const {
    return kPairs[selected_];
}

void ConversionsModel::select(std::size_t index) {
    selected_ = index < kConversionCount ? index : 0;
    change(ConversionBox::First, "");
    change(ConversionBox::Second, "");
}

void ConversionsModel::keyPress(ConversionBox box) {
    change(OtherBox(box), "");
}

void ConversionsModel::change(ConversionBox box, const std::string& text) {
    texts_[place(box)] = text;
    if (!text.empty())
        lastChanged_ = box;
}

std::optional<std::string> ConversionsModel::lostFocus(ConversionBox box) const {
    const std::string& t = text(box);
    if (t.empty() || WholeNumber(t))
        return std::nullopt;
    return std::string(kNotNumericMessage);
}

std::optional<std::string> ConversionsModel::calculate() {
    const ConversionBox source = lastChanged_;
    const double result = Convert(selected_, source, TextValue(text(source)));
    // A box of nine characters can hold 9E99999 but no double can: such a
    // value is reported instead of writing "INF" into the other box.
    if (!std::isfinite(result))
        return errors::overflow().report();
    // Writing the result is a change of the other box, so LastChanged follows it.
    change(OtherBox(source), DoubleText(result));
    return std::nullopt;
}

} // namespace velquor

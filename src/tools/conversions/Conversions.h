#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>

namespace velquor {

// One entry of the conversions list. A value in the first unit becomes
// value * toSecond + offset in the second; a value in the second unit becomes
// (value - offset) * toFirst in the first. Only the temperature pair has an
// offset.
struct ConversionPair {
    const char* entry;
    const char* firstUnit;
    const char* secondUnit;
    double toSecond;
    double toFirst;
    double offset;
};

inline constexpr std::size_t kConversionCount = 18;

// The list in the order the window shows it, with the rounded factors users'
// earlier conversions were made with.
const std::array<ConversionPair, kConversionCount>& ConversionPairs();

// Which box the value was typed in: 0 converts first to second unit, 1 back.
enum class ConversionDirection { FirstToSecond = 0, SecondToFirst = 1 };

// The converted value in double precision; index must be below kConversionCount.
double Convert(std::size_t index, ConversionDirection direction, double value);

// The conversions window without its widgets: the two boxes, the chosen pair
// and `LastChanged`, driven by the window's events.
class ConversionsModel {
public:
    static constexpr const char* kNotNumericMessage = "You must enter a numeric value";

    // The window loads: entry 0 is chosen, both boxes empty, LastChanged 0.
    ConversionsModel();

    std::size_t selected() const { return selected_; }
    const ConversionPair& pair() const;
    const std::string& text(int box) const { return texts_[box & 1]; }
    int LastChanged() const { return lastChanged_; }

    // Another entry of the list: both boxes are emptied, LastChanged stays.
    void select(std::size_t index);
    // A key typed into box i empties the other box.
    void keyPress(int box);
    // The text of box i changed (typed or written by the program).
    void change(int box, const std::string& text);
    // Leaving box i: the message to show when its text is neither empty nor a
    // number (the focus then goes back to the box).
    std::optional<std::string> lostFocus(int box) const;
    // "Calculate": converts the box named by LastChanged into the other one.
    // Returns the failure report when the result is too large for a number.
    std::optional<std::string> calculate();

private:
    std::size_t selected_ = 0;
    std::array<std::string, 2> texts_;
    int lastChanged_ = 0;
};

} // namespace velquor

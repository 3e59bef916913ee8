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

// The window's two boxes: the value in the pair's first unit, and in its
// second. The numbers are the boxes' places, as velquor-cli prints them.
enum class ConversionBox { First = 0, Second = 1 };

constexpr ConversionBox OtherBox(ConversionBox box) {
    return box == ConversionBox::First ? ConversionBox::Second : ConversionBox::First;
}

// A value of the box `from` in the unit of the other box, in double
// precision; index must be below kConversionCount.
double Convert(std::size_t index, ConversionBox from, double value);

// The conversions window without its widgets: the two boxes, the chosen pair
// and `LastChanged`, driven by the window's events.
class ConversionsModel {
public:
    static constexpr const char* kNotNumericMessage = "You must enter a numeric value";

    // The window loads: entry 0 is chosen, both boxes empty, LastChanged the first.
    ConversionsModel();

    std::size_t selected() const { return selected_; }
    const ConversionPair& pair() const;
    const std::string& text(ConversionBox box) const { return texts_[place(box)]; }
    ConversionBox LastChanged() const { return lastChanged_; }

    // Another entry of the list: both boxes are emptied, LastChanged stays.
    void select(std::size_t index);
    // A key typed into the box empties the other box.
    void keyPress(ConversionBox box);
    // The text of the box changed (typed or written by the program).
    void change(ConversionBox box, const std::string& text);
    // Leaving the box: the message to show when its text is neither empty nor
    // a number (the focus then goes back to the box).
    std::optional<std::string> lostFocus(ConversionBox box) const;
    // "Calculate": converts the box named by LastChanged into the other one.
    // Returns the failure report when the result is too large for a number.
    std::optional<std::string> calculate();

private:
    static std::size_t place(ConversionBox box) { return static_cast<std::size_t>(box); }

    std::size_t selected_ = 0;
    std::array<std::string, 2> texts_;
    ConversionBox lastChanged_ = ConversionBox::First;
};

} // namespace velquor

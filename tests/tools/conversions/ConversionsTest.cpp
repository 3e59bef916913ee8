/*
 * Checks the conversion model without a window: a table of typed values and expected texts runs
 * through select, keyPress, change and calculate, and single tests pin the state kept between
 * those calls. That state is the chosen pair, the two box texts and which box changed last. A
 * calculation converts from the last changed box and writes into the other one, which then counts
 * as the last changed, so the next calculation runs the opposite way. Choosing a pair empties both
 * boxes, so select has to come before change.
 */
#include "tools/conversions/Conversions.h"
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velquor {
namespace {

constexpr ConversionBox kFirst = ConversionBox::First;
constexpr ConversionBox kSecond = ConversionBox::Second;

// One value typed into one box of one pair, and what "Calculate" writes into
// the other box (already cut to the box's nine characters).
struct ConversionCase {
    const char* name;
    // Position in ConversionPairs(), 0 to 17. The cases name their pair only by this number, so a
    // change to the order of that list means renumbering here.
    std::size_t index;
    ConversionBox typedBox;
    const char* typed;
    // Compared as text, so trailing zeros count: 600 ft/min gives "10.000000", the cut form of a
    // longer number, while 10 ft/s the other way gives a plain "600".
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ConversionCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class ConversionTable : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, WritesTheConvertedValueIntoTheOtherBox) {
    const ConversionCase& c = GetParam();
    ConversionsModel model;
    model.select(c.index);
    // Same order as in the window: the key press on a box comes before the change of its text.
    model.keyPress(c.typedBox);
    model.change(c.typedBox, c.typed);
    // The returned optional holds an error text, so an empty one means that a result was written.
    EXPECT_FALSE(model.calculate().has_value());
    EXPECT_EQ(model.text(OtherBox(c.typedBox)), c.expected);
    EXPECT_EQ(model.text(c.typedBox), c.typed);
    EXPECT_EQ(model.LastChanged(), OtherBox(c.typedBox)) << "the result box is the last changed";
}

// Expected texts come from the listed factors, not the exact constants: 10
// feet are 32.81 / 3.281... and 88 ft/s are not quite 60 MPH.
const ConversionCase kCases[] = {
    {"CentimetersToInches", 0, kFirst, "100", "39.37"},
    {"InchesToCentimeters", 0, kSecond, "1", "2.54"},
    {"FeetToCentimeters", 1, kFirst, "10", "304.8"},
    {"CentimetersToFeet_Uses0_0328", 1, kSecond, "100", "3.28"},
    {"FeetToInches", 2, kFirst, "2", "24"},
    {"InchesToFeet", 2, kSecond, "24", "2"},
    {"FeetToMeters", 3, kFirst, "10", "3.048"},
    {"MetersToFeet_Uses3_281", 3, kSecond, "10", "32.81"},
    {"FeetToYards_Uses0_33333", 4, kFirst, "9", "2.99997"},
    {"YardsToFeet", 4, kSecond, "3", "9"},
    {"FeetPerSecondToMetersPerSecond", 5, kFirst, "10", "3.048"},
    {"MetersPerSecondToFeetPerSecond", 5, kSecond, "10", "32.81"},
    {"FeetPerSecondToMilesPerMinute", 6, kFirst, "88", "0.9999968"},
    {"MilesPerMinuteToFeetPerSecond", 6, kSecond, "1", "88"},
    {"FeetPerSecondToMph", 7, kFirst, "88", "59.999999"},
    {"MphToFeetPerSecond_CutToNine", 7, kSecond, "60", "88.000000"},
    {"FeetPerMinuteToFeetPerSecond", 8, kFirst, "600", "10.000000"},
    {"FeetPerSecondToFeetPerMinute", 8, kSecond, "10", "600"},
    {"FeetPerMinuteToMph", 9, kFirst, "500", "5.68"},
    {"MphToFeetPerMinute", 9, kSecond, "60", "5280"},
    {"MetersPerSecondToMph", 10, kFirst, "10", "22.374145"},
    {"MphToMetersPerSecond", 10, kSecond, "10", "4.4694445"},
    {"KphToFeetPerSecond", 11, kFirst, "100", "91.361093"},
    {"FeetPerSecondToKph", 11, kSecond, "100", "109.45578"},
    {"KphToMetersPerSecond", 12, kFirst, "36", "10.000000"},
    {"MetersPerSecondToKph", 12, kSecond, "10", "36"},
    {"KphToMph", 13, kFirst, "100", "62.150403"},
    {"MphToKph", 13, kSecond, "100", "160.9"},
    {"KilometersToMiles", 14, kFirst, "100", "62.150403"},
    {"MilesToKilometers", 14, kSecond, "100", "160.9"},
    {"KilogramsToPounds", 15, kFirst, "100", "220.4"},
    {"PoundsToKilograms", 15, kSecond, "100", "45.372050"},
    {"CelsiusToFahrenheit", 16, kFirst, "100", "212"},
    {"FahrenheitToCelsius", 16, kSecond, "32", "0"},
    {"FahrenheitBelowFreezing", 16, kSecond, "-40", "-40.00003"},
    {"FootPoundsToJoules", 17, kFirst, "100", "135.58182"},
    {"JoulesToFootPounds", 17, kSecond, "100", "73.7562"},
    // Box texts are read by their leading number, like every entry box.
    {"LeadingNumberOfTheText", 2, kFirst, "3abc", "36"},
    {"TextWithoutNumberIsZero", 2, kFirst, "abc", "0"},
    // Whole-part digits never fall to the cut: exponent form keeps the magnitude.
    {"LargeResultKeepsItsMagnitude", 2, kFirst, "123456789", "1.48148E9"},
    {"TinyResultInExponentForm", 0, kFirst, "0.00001", "3.937E-06"},
};

// The case name becomes part of the test name: it has to be unique in the table and may hold only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(EveryPairBothWays, ConversionTable, testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ConversionPairs, ListTheEighteenEntriesInOrder) {
    const auto& pairs = ConversionPairs();
    ASSERT_EQ(pairs.size(), 18u);
    EXPECT_STREQ(pairs[0].entry, "Centimeters <-> Inches");
    EXPECT_STREQ(pairs[7].entry, "Feet/Second <-> MPH");
    EXPECT_STREQ(pairs[16].firstUnit, "Celsius");
    EXPECT_STREQ(pairs[16].secondUnit, "Fahrenheit");
    EXPECT_STREQ(pairs[17].entry, "ft*lbs <-> Joules");
    // Pairs that share their factors in the program's table.
    EXPECT_EQ(pairs[3].toSecond, pairs[5].toSecond);
    // Exact equality on purpose: feet to metres and ft/s to m/s differ only by the same time unit
    // on both sides, so one factor serves both.
    EXPECT_EQ(pairs[3].toFirst, pairs[5].toFirst);
    // Likewise KPH to MPH and kilometres to miles: 100 gives 62.150403 in both.
    EXPECT_EQ(pairs[13].toSecond, pairs[14].toSecond);
    EXPECT_EQ(pairs[13].toFirst, pairs[14].toFirst);
}

TEST(ConversionsModel, BothBoxesEmptyWriteZeroIntoTheSecond) {
    ConversionsModel model;
    // Nothing was typed, so the new model converts from the first box, whose empty text reads as
    // 0.
    EXPECT_FALSE(model.calculate().has_value());
    EXPECT_EQ(model.text(kSecond), "0");
    EXPECT_EQ(model.text(kFirst), "");
}

TEST(ConversionsModel, TypingEmptiesTheOtherBox) {
    ConversionsModel model;
    model.change(kFirst, "5");
    model.change(kSecond, "7");
    // The program empties the first box here, and that must not count as a change: otherwise the
    // next calculation would convert the empty box instead of the 7.
    model.keyPress(kSecond);
    EXPECT_EQ(model.text(kFirst), "");
    EXPECT_EQ(model.text(kSecond), "7");
    EXPECT_EQ(model.LastChanged(), kSecond) << "an emptied box leaves LastChanged alone";
}

TEST(ConversionsModel, SecondCalculateConvertsTheResultBack) {
    ConversionsModel model;
    model.select(7);
    model.change(kSecond, "60");
    ASSERT_FALSE(model.calculate());
    EXPECT_EQ(model.text(kFirst), "88.000000");
    // With the listed factors the round trip does not give back exactly 60.
    ASSERT_FALSE(model.calculate());
    EXPECT_EQ(model.text(kSecond), "59.999999");
    EXPECT_EQ(model.LastChanged(), kSecond);
}

TEST(ConversionsModel, AnotherPairEmptiesBothBoxesButKeepsLastChanged) {
    ConversionsModel model;
    model.change(kSecond, "12");
    model.select(3);
    EXPECT_EQ(model.text(kFirst), "");
    EXPECT_EQ(model.text(kSecond), "");
    EXPECT_EQ(model.LastChanged(), kSecond);
    // The direction survived the new pair: had select reset it, the 0 would land in the second
    // box.
    ASSERT_FALSE(model.calculate());
    EXPECT_EQ(model.text(kFirst), "0") << "converts from the second box, which is empty";
}

// Stricter than the calculation, which reads a leading number and takes "3abc" as 3 and "abc" as
// 0. On leaving, the whole text has to be a number, with blanks around it and an exponent allowed.
TEST(ConversionsModel, LeavingABoxChecksForANumber) {
    ConversionsModel model;
    EXPECT_FALSE(model.lostFocus(kFirst)) << "an empty box may be left";
    model.change(kFirst, "abc");
    EXPECT_EQ(model.lostFocus(kFirst),
              std::optional<std::string>("You must enter a numeric value"));
    for (const char* number : {"12", "-3.5", "1E3", " 4 "}) {
        model.change(kFirst, number);
        EXPECT_FALSE(model.lostFocus(kFirst)) << number;
    }
    model.change(kSecond, "3kg");
    EXPECT_TRUE(model.lostFocus(kSecond));
}

// "1E308" fits in the box, its conversion to centimetres does not fit in a
// double: the failure is reported and no "INF" is written.
TEST(ConversionsModel, AnOverflowingResultIsReportedNotWritten) {
    ConversionsModel model;
    model.select(1);
    // 10 feet are 304.8 cm, so 1E308 feet would be about 3.05E309, above the largest double of
    // about 1.8E308.
    model.change(kFirst, "1E308");
    EXPECT_EQ(model.calculate(), std::optional<std::string>("6 Overflow"));
    EXPECT_EQ(model.text(kSecond), "");
    // The direction stays as it was, so a corrected value in the first box is converted the same
    // way.
    EXPECT_EQ(model.LastChanged(), kFirst);
}

} // namespace
} // namespace velquor

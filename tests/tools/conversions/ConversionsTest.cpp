#include "tools/conversions/Conversions.h"
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <ostream>

namespace velquor {
namespace {

// One value typed into one box of one pair, and what "Calculate" writes into
// the other box (already cut to the box's nine characters).
struct ConversionCase {
    const char* name;
    std::size_t index;
    int typedBox;
    const char* typed;
    const char* expected;
};

void PrintTo(const ConversionCase& c, std::ostream* os) {
    *os << c.name;
}

class ConversionTable : public testing::TestWithParam<ConversionCase> {};

TEST_P(ConversionTable, WritesTheConvertedValueIntoTheOtherBox) {
    const ConversionCase& c = GetParam();
    ConversionsModel model;
    model.select(c.index);
    model.keyPress(c.typedBox);
    model.change(c.typedBox, c.typed);
    EXPECT_FALSE(model.calculate().has_value());
    EXPECT_EQ(model.text(1 - c.typedBox), c.expected);
    EXPECT_EQ(model.text(c.typedBox), c.typed);
    EXPECT_EQ(model.LastChanged(), 1 - c.typedBox) << "the result box is the last changed";
}

// Expected texts come from the listed factors, not the exact constants: 10
// feet are 32.81 / 3.281... and 88 ft/s are not quite 60 MPH.
const ConversionCase kCases[] = {
    {"CentimetersToInches", 0, 0, "100", "39.37"},
    {"InchesToCentimeters", 0, 1, "1", "2.54"},
    {"FeetToCentimeters", 1, 0, "10", "304.8"},
    {"CentimetersToFeet_Uses0_0328", 1, 1, "100", "3.28"},
    {"FeetToInches", 2, 0, "2", "24"},
    {"InchesToFeet", 2, 1, "24", "2"},
    {"FeetToMeters", 3, 0, "10", "3.048"},
    {"MetersToFeet_Uses3_281", 3, 1, "10", "32.81"},
    {"FeetToYards_Uses0_33333", 4, 0, "9", "2.99997"},
    {"YardsToFeet", 4, 1, "3", "9"},
    {"FeetPerSecondToMetersPerSecond", 5, 0, "10", "3.048"},
    {"MetersPerSecondToFeetPerSecond", 5, 1, "10", "32.81"},
    {"FeetPerSecondToMilesPerMinute", 6, 0, "88", "0.9999968"},
    {"MilesPerMinuteToFeetPerSecond", 6, 1, "1", "88"},
    {"FeetPerSecondToMph", 7, 0, "88", "59.999999"},
    {"MphToFeetPerSecond_CutToNine", 7, 1, "60", "88.000000"},
    {"FeetPerMinuteToFeetPerSecond", 8, 0, "600", "10.000000"},
    {"FeetPerSecondToFeetPerMinute", 8, 1, "10", "600"},
    {"FeetPerMinuteToMph", 9, 0, "500", "5.68"},
    {"MphToFeetPerMinute", 9, 1, "60", "5280"},
    {"MetersPerSecondToMph", 10, 0, "10", "22.374145"},
    {"MphToMetersPerSecond", 10, 1, "10", "4.4694445"},
    {"KphToFeetPerSecond", 11, 0, "100", "91.361093"},
    {"FeetPerSecondToKph", 11, 1, "100", "109.45578"},
    {"KphToMetersPerSecond", 12, 0, "36", "10.000000"},
    {"MetersPerSecondToKph", 12, 1, "10", "36"},
    {"KphToMph", 13, 0, "100", "62.150403"},
    {"MphToKph", 13, 1, "100", "160.9"},
    {"KilometersToMiles", 14, 0, "100", "62.150403"},
    {"MilesToKilometers", 14, 1, "100", "160.9"},
    {"KilogramsToPounds", 15, 0, "100", "220.4"},
    {"PoundsToKilograms", 15, 1, "100", "45.372050"},
    {"CelsiusToFahrenheit", 16, 0, "100", "212"},
    {"FahrenheitToCelsius", 16, 1, "32", "0"},
    {"FahrenheitBelowFreezing", 16, 1, "-40", "-40.00003"},
    {"FootPoundsToJoules", 17, 0, "100", "135.58182"},
    {"JoulesToFootPounds", 17, 1, "100", "73.7562"},
    // Box texts are read by their leading number, like every entry box.
    {"LeadingNumberOfTheText", 2, 0, "3abc", "36"},
    {"TextWithoutNumberIsZero", 2, 0, "abc", "0"},
    // Whole-part digits never fall to the cut: exponent form keeps the magnitude.
    {"LargeResultKeepsItsMagnitude", 2, 0, "123456789", "1.48148E9"},
    {"TinyResultInExponentForm", 0, 0, "0.00001", "3.937E-06"},
};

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
    EXPECT_EQ(pairs[3].toFirst, pairs[5].toFirst);
    EXPECT_EQ(pairs[13].toSecond, pairs[14].toSecond);
    EXPECT_EQ(pairs[13].toFirst, pairs[14].toFirst);
}

TEST(ConversionsModel, BothBoxesEmptyWriteZeroIntoTheSecond) {
    ConversionsModel model;
    EXPECT_FALSE(model.calculate().has_value());
    EXPECT_EQ(model.text(1), "0");
    EXPECT_EQ(model.text(0), "");
}

TEST(ConversionsModel, TypingEmptiesTheOtherBox) {
    ConversionsModel model;
    model.change(0, "5");
    model.change(1, "7");
    model.keyPress(1);
    EXPECT_EQ(model.text(0), "");
    EXPECT_EQ(model.text(1), "7");
    EXPECT_EQ(model.LastChanged(), 1) << "an emptied box leaves LastChanged alone";
}

TEST(ConversionsModel, SecondCalculateConvertsTheResultBack) {
    ConversionsModel model;
    model.select(7);
    model.change(1, "60");
    ASSERT_FALSE(model.calculate());
    EXPECT_EQ(model.text(0), "88.000000");
    // With the listed factors the round trip does not give back exactly 60.
    ASSERT_FALSE(model.calculate());
    EXPECT_EQ(model.text(1), "59.999999");
    EXPECT_EQ(model.LastChanged(), 1);
}

TEST(ConversionsModel, AnotherPairEmptiesBothBoxesButKeepsLastChanged) {
    ConversionsModel model;
    model.change(1, "12");
    model.select(3);
    EXPECT_EQ(model.text(0), "");
    EXPECT_EQ(model.text(1), "");
    EXPECT_EQ(model.LastChanged(), 1);
    ASSERT_FALSE(model.calculate());
    EXPECT_EQ(model.text(0), "0") << "converts from the second box, which is empty";
}

TEST(ConversionsModel, LeavingABoxChecksForANumber) {
    ConversionsModel model;
    EXPECT_FALSE(model.lostFocus(0)) << "an empty box may be left";
    model.change(0, "abc");
    EXPECT_EQ(model.lostFocus(0), std::optional<std::string>("You must enter a numeric value"));
    for (const char* number : {"12", "-3.5", "1E3", " 4 "}) {
        model.change(0, number);
        EXPECT_FALSE(model.lostFocus(0)) << number;
    }
    model.change(1, "3kg");
    EXPECT_TRUE(model.lostFocus(1));
}

// "1E308" fits in the box, its conversion to centimetres does not fit in a
// double: the failure is reported and no "INF" is written.
TEST(ConversionsModel, AnOverflowingResultIsReportedNotWritten) {
    ConversionsModel model;
    model.select(1);
    model.change(0, "1E308");
    EXPECT_EQ(model.calculate(), std::optional<std::string>("6 Overflow"));
    EXPECT_EQ(model.text(1), "");
    EXPECT_EQ(model.LastChanged(), 0);
}

} // namespace
} // namespace velquor

/*
 * Checks the conversions between doubles and short display text in both directions. TextValue
 * reads leniently and WholeNumber strictly, while ResultText and DoubleText fit their output to a
 * limited width that FullDoubleText ignores. Some writer tests read their result back through
 * TextValue, so a change in the reader can make them fail too.
 */
#include "base/NumberText.h"
#include "base/AppError.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velquor {
namespace {

// Blanks, tabs and line feeds are skipped even between digits, so " \t4\n2" is 42. D works as an
// exponent mark, and one without digits adds nothing. &H1F is 16 + 15 = 31. Text without a number
// gives 0, the same as a real zero.
TEST(TextValue, ReadsTheLongestLeadingNumber) {
    const std::pair<const char*, double> cases[] = {
        {"", 0},        {"12.5", 12.5}, {"3abc", 3}, {"-.5", -0.5},   {"1 000", 1000},
        {"2,5", 2},     {"abc", 0},     {"7kg", 7},  {" \t4\n2", 42}, {"1E3", 1000},
        {"1.5D2", 150}, {"2e", 2},      {"1E+", 1},  {"&H1F", 31},    {"&O17", 15},
        {"-", 0},       {".", 0},       {"+3", 3},   {"1.2.3", 1.2},  {"1.2346E9", 1.2346e9},
    };
    for (const auto& [text, value] : cases)
        EXPECT_DOUBLE_EQ(TextValue(text), value) << '"' << text << '"';
}

// Whole refers to the text, not the value: fractions and exponents pass, outer blanks too, but an
// inner blank or leftover character gives an empty optional.
TEST(WholeNumber, AcceptsOnlyACompleteNumber) {
    EXPECT_EQ(WholeNumber(" 3 "), 3.0);
    EXPECT_EQ(WholeNumber("-2.5e1"), -25.0);
    EXPECT_EQ(WholeNumber("4."), 4.0);
    for (const char* bad : {"", "-.", "-", ".", "3kg", "1 000", "2,5", "1E"})
        EXPECT_FALSE(WholeNumber(bad).has_value()) << '"' << bad << '"';
}

// Values are rounded to four decimals, ties going to the even digit: 0.00025 becomes 0.0002, but
// 0.00035 becomes 0.0004. A negative value that rounds to zero loses its sign.
TEST(ResultText, RoundsLikeCurrencyHalfToEven) {
    const std::pair<double, const char*> cases[] = {
        {3, "3"},
        {12.5, "12.5"},
        {1.0 / 3, "0.3333"},
        {2.0 / 3, "0.6667"},
        {-0.00004, "0"},
        {-2.5, "-2.5"},
        {0.00025, "0.0002"},
        {0.00035, "0.0004"},
        {0.12345, "0.1234"},
        {6.867, "6.867"},
        {0, "0"},
        {-30, "-30"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ResultText(value), text) << value;
}

// The cut drops digits without rounding again: 12345.6789 ends in .678, not .679.
TEST(ResultText, CutsFractionDigitsToNineCharacters) {
    EXPECT_EQ(ResultText(123456.78901), "123456.78");
    EXPECT_EQ(ResultText(12345.6789), "12345.678");
    EXPECT_EQ(ResultText(61719.8511), "61719.851");
}

// A cut right after the point leaves the whole part alone, without the point.
TEST(ResultText, NeverEndsInABareDecimalPoint) {
    const std::pair<double, const char*> cases[] = {
        {-2175672.4321, "-2175672"},
        {12345678.9, "12345678"},
        {-1234567.5, "-1234567"},
        {-123456.25, "-123456.2"}, // a fraction digit that fits stays
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(ResultText(value), text) << value;
    EXPECT_EQ(DoubleText(12345678.9012), "12345678");
}

// A cut that would drop whole-part digits would show a number of the wrong
// magnitude; such values are written in exponent form that reads back.
TEST(ResultText, KeepsTheMagnitudeOfLargeNumbers) {
    // The sign takes a character too, so -123456789 needs the exponent form while 123456789 below
    // does not.
    for (double value : {1234567890.0, -123456789.0, 98765432101.5, 1e14}) {
        std::string text = ResultText(value);
        EXPECT_LE(text.size(), kBoxLength) << text;
        EXPECT_NEAR(TextValue(text) / value, 1.0, 1e-4) << text;
    }
    EXPECT_EQ(ResultText(1234567890.0), "1.23457E9");
    EXPECT_EQ(ResultText(123456789.0), "123456789");
}

TEST(ResultText, OverflowsOutsideTheCurrencyRange) {
    try {
        ResultText(1e15);
        // Reached only when nothing was thrown; without it the test would then pass.
        FAIL() << "no overflow";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), errors::Overflow);
    }
    EXPECT_THROW(ResultText(INFINITY), AppError);
}

TEST(DoubleText, WritesFifteenSignificantDigits) {
    EXPECT_EQ(FullDoubleText(48.5903778907291), "48.5903778907291");
    EXPECT_EQ(DoubleText(48.5903778907291), "48.590377");
    EXPECT_EQ(FullDoubleText(0.00001), "1E-05");
    EXPECT_EQ(DoubleText(0.00001), "1E-05");
    EXPECT_EQ(DoubleText(0.5), "0.5");
    EXPECT_EQ(FullDoubleText(1e15), "1E+15");
}

// Cutting 1.23456789012346E-05 at the end would lose the exponent and show about 1.23. The
// mantissa is rounded instead, and the exponent drops its leading zero to leave room for another
// digit.
TEST(DoubleText, KeepsTheMagnitudeOfExponentForms) {
    std::string text = DoubleText(1.23456789012346E-05);
    EXPECT_EQ(text, "1.2346E-5");
    EXPECT_NEAR(TextValue(text), 1.23456789012346E-05, 1e-9);
    text = DoubleText(1234567890123.0);
    EXPECT_LE(text.size(), kBoxLength);
    EXPECT_NEAR(TextValue(text) / 1234567890123.0, 1.0, 1e-4);
}

} // namespace
} // namespace velquor

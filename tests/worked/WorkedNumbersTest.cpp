/*
 * Checks, from one table of values, the three ways a number is written in a working: as input, as
 * an intermediate step and to three significant figures. Each row runs through all three
 * functions.
 */
#include "worked/WorkedNumbers.h"

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

struct NumberCase {
    const char* name;
    double x;
    const char* input;
    const char* step;
    const char* threeFigures;
};

const NumberCase kNumbers[] = {
    {"Whole", 22, "22", "22", "22.0"},
    {"Fraction", 0.7, "0.7", "0.7", "0.700"},
    {"LongFraction", 3.9242833740697, "3.924283374", "3.92428", "3.92"},
    {"RoundsUpIntoANewDigit", 9.999996, "9.999996", "10", "10.0"},
    {"LargeWholeNumber", 1234567.8, "1234567.8", "1234570", "1230000"},
    {"Negative", -62.59234, "\u221262.59234", "\u221262.5923", "\u221262.6"},
    {"Small", 0.00123456, "0.00123456", "0.00123456", "0.00123"},
    {"TooSmallForFixedPoint", 1.5e-7, "(1.5 × 10^\u22127)", "(1.5 × 10^\u22127)",
     "(1.50 × 10^\u22127)"},
    {"TooLargeForFixedPoint", -2.5e16, "(\u22122.5 × 10^16)", "(\u22122.5 × 10^16)",
     "(\u22122.50 × 10^16)"},
    {"Zero", 0, "0", "0", "0"},
    // A search's bound can be the smallest subnormal below zero.
    {"Subnormal", -4.9406564584124654e-324, "(\u22124.940656458 × 10^\u2212324)",
     "(\u22124.94066 × 10^\u2212324)", "(\u22124.94 × 10^\u2212324)"},
};

class Numbers : public ::testing::TestWithParam<NumberCase> {};

TEST_P(Numbers, AreWrittenWithoutExponentLetters) {
    const NumberCase& c = GetParam();
    EXPECT_EQ(InputNumber(c.x), c.input);
    EXPECT_EQ(StepNumber(c.x), c.step);
    EXPECT_EQ(SignificantFigures(c.x, 3), c.threeFigures);
}

INSTANTIATE_TEST_SUITE_P(Worked, Numbers, ::testing::ValuesIn(kNumbers),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace velquor::worked

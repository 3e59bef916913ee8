// Interval enclosures: every value of the function at points of the interval
// lies inside, at the ends and at the turning points the library reaches.
#include "uncertainty/Interval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace velquor::uncertainty {
namespace {

// One function in two forms, paired by hand: enclose works on the whole interval x, f on a single
// point of it. For each point of x, f must give a value that enclose has to cover.
struct EnclosureCase {
    const char* name;
    std::function<Interval(Interval)> enclose;
    std::function<double(double)> f;
    Interval x;
    Interval expected; // the true range, up to 1e-12
};

class Enclosures : public ::testing::TestWithParam<EnclosureCase> {};

// The samples show that no value is missed, and the comparison with the expected range shows that
// the enclosure is not needlessly wide. Returning the whole line would pass the first check and
// fail the second.
TEST_P(Enclosures, HoldEveryPointAndAreTight) {
    const EnclosureCase& c = GetParam();
    Interval r = c.enclose(c.x);
    for (int i = 0; i <= 1000; ++i) {
        // 1001 points with both ends included. For -2..3 the step is 0.005, so i = 400 lands on
        // the turning point 0.
        double x = c.x.lo + (c.x.hi - c.x.lo) * i / 1000;
        double y = c.f(x);
        EXPECT_TRUE(r.contains(y))
            << c.name << " at " << x << ": " << y << " not in [" << r.lo << ", " << r.hi << "]";
    }
    // The ends may lie slightly outside the true range because of outward rounding, hence a
    // tolerance rather than equality.
    EXPECT_NEAR(r.lo, c.expected.lo, 1e-12);
    EXPECT_NEAR(r.hi, c.expected.hi, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Functions, Enclosures,
                         ::testing::Values(EnclosureCase{"SquareThroughZero",
                                                         [](Interval a) { return square(a); },
                                                         [](double x) { return x * x; },
                                                         {-2, 3},
                                                         {0, 9}},
                                           EnclosureCase{"SinOverItsTop",
                                                         [](Interval a) { return sin(a); },
                                                         [](double x) { return std::sin(x); },
                                                         {1, 2},
                                                         {std::sin(1.0), 1}},
                                           EnclosureCase{"CosOverItsBottom",
                                                         [](Interval a) { return cos(a); },
                                                         [](double x) { return std::cos(x); },
                                                         {3, 4},
                                                         {-1, std::cos(4.0)}},
                                           EnclosureCase{"CosAroundZero",
                                                         [](Interval a) { return cos(a); },
                                                         [](double x) { return std::cos(x); },
                                                         {-0.5, 0.25},
                                                         {std::cos(0.5), 1}},
                                           EnclosureCase{"ProductOfSigns",
                                                         [](Interval a) {
                                                             // The four end products are 3, -2, -12 and 8, so the
                                                             // range is -12..8. The point function uses only the
                                                             // factor -3 and never reaches 8; that end is checked
                                                             // by the expected range alone.
                                                             return a * Interval{-3, 2};
                                                         },
                                                         [](double x) { return x * -3; },
                                                         {-1, 4},
                                                         {-12, 8}},
                                           EnclosureCase{
                                               "RootOfThePositivePart",
                                               [](Interval a) { return sqrtNonNegative(a); },
                                               [](double x) { return std::sqrt(std::max(x, 0.0)); },
                                               {-1, 4},
                                               {0, 2}},
                                           EnclosureCase{"TanWithoutPole",
                                                         [](Interval a) { return tan(a); },
                                                         [](double x) { return std::tan(x); },
                                                         {-1, 1},
                                                         {std::tan(-1.0), std::tan(1.0)}}),
                         [](const auto& info) { return std::string(info.param.name); });

// π/2 lies between 1 and 2. The tangents at the ends, 1.557 and -2.185, say nothing about the
// values beside the pole, so no finite end would hold them.
TEST(Enclosures, TanOverAPoleIsTheWholeLine) {
    Interval r = tan(Interval{1, 2});
    EXPECT_TRUE(std::isinf(r.lo) && std::isinf(r.hi));
}

// 1/3 has no exact double, so even a quotient of two points must become an interval with the
// nearest double strictly inside it.
TEST(Enclosures, DivisionRoundsOutwards) {
    Interval third = divide(Interval::point(1), Interval::point(3));
    EXPECT_LT(third.lo, 1.0 / 3);
    EXPECT_GT(third.hi, 1.0 / 3);
}

TEST(Interval, NextUpAndDownAreTheLibrarysNeighbours) {
    const double inf = std::numeric_limits<double>::infinity();
    // Covers where stepping to a neighbour changes character: both zeros, the smallest subnormals,
    // whose neighbour towards zero is a zero, the largest finite value, whose upper neighbour is
    // infinity, and the infinities themselves.
    for (double x : {0.0, -0.0, 1.0, -1.0, 1e-310, -1e-310, 4.9e-324, -4.9e-324, 1.5707963267948966,
                     -3.0e300, std::numeric_limits<double>::max(), -inf, inf}) {
        // Equality treats 0.0 and -0.0 as the same, so the sign of a zero result is not checked.
        EXPECT_EQ(NextUp(x), std::nextafter(x, inf)) << x;
        EXPECT_EQ(NextDown(x), std::nextafter(x, -inf)) << x;
    }
    // Tested apart from the loop because a NaN compares unequal even to itself.
    EXPECT_TRUE(std::isnan(NextUp(std::nan(""))));
}

} // namespace
} // namespace velquor::uncertainty

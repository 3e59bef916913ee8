// The draws are our own so that a seed gives the same numbers on every
// machine; these pin the transforms to known values.
#include "uncertainty/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>

namespace velquor::uncertainty {
namespace {

TEST(PortableLog, AgreesWithTheLibrary) {
    // The tolerance is relative for logarithms larger than 1 in size and absolute below that; at x
    // = 1 the logarithm is 0, and a purely relative tolerance would demand an exact match.
    for (double x : {1e-300, 1e-17, 0.001, 0.5, 0.7071, 1.0, 1.5, 2.0, 10.0, 12345.678, 1e300})
        EXPECT_NEAR(PortableLog(x), std::log(x), 4e-16 * std::max(1.0, std::fabs(std::log(x))))
            << x;
}

TEST(NormalQuantile, KnownPoints) {
    const struct {
        double p, z;
    } points[] = {{0.5, 0},
                  {0.975, 1.959963984540054},
                  {0.025, -1.959963984540054},
                  {0.8413447460685429, 1.0},
                  {0.995, 2.5758293035489004},
                  {1e-10, -6.361340902404056},
                  {1 - 1e-6, 4.753424308822899}};
    for (const auto& pt : points)
        EXPECT_NEAR(NormalQuantile(pt.p), pt.z, 1e-9 * std::max(1.0, std::fabs(pt.z))) << pt.p;
}

TEST(PortableExp, AgreesWithTheLibrary) {
    // At -745 the result is subnormal and the tolerance itself underflows to 0, so there the two
    // must be equal.
    for (double x : {-745.0, -300.5, -20.0, -1.0, -1e-9, 0.0, 1e-12, 0.5, 1.0, 3.7, 88.7, 709.0})
        EXPECT_NEAR(PortableExp(x), std::exp(x), 4e-16 * std::exp(x)) << x;
    EXPECT_EQ(PortableExp(1000), std::numeric_limits<double>::infinity());
    EXPECT_EQ(PortableExp(-1000), 0);
}

TEST(NormalDistribution, KnownPointsAndTheQuantileBack) {
    const struct {
        double z, p;
    } points[] = {{0, 0.5},
                  {1.0, 0.8413447460685429},
                  {-1.959963984540054, 0.025},
                  {2.5758293035489004, 0.995},
                  {-6.361340902404056, 1e-10},
                  {8.3, 1.0},
                  {-40, 0}};
    // The tolerance is absolute, so it is strict near 1 but allows a relative error of about 2e-5
    // at p = 1e-10.
    for (const auto& pt : points)
        EXPECT_NEAR(NormalDistribution(pt.z), pt.p, 2e-15) << pt.z;
    for (double p : {1e-12, 1e-5, 0.01, 0.2, 0.5, 0.77, 0.999, 1 - 1e-9})
        EXPECT_NEAR(NormalDistribution(NormalQuantile(p)), p, 2e-15) << p;
}

TEST(Sampler, UsesTheStandardGeneratorsSequence) {
    // The C++ standard fixes the 10000th value of mt19937_64 seeded with 5489.
    std::mt19937_64 reference;
    // Default construction seeds with 5489; discarding 9999 values makes the next one the 10000th.
    reference.discard(9999);
    EXPECT_EQ(reference(), 9981545732273789042ull);
    Sampler sampler(5489);
    std::mt19937_64 same(5489);
    // Exact equality also pins the consumption: one generator value per open01 call. The top 53
    // bits are kept, and the added half turns a zero into 2^-54 instead of 0.
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(sampler.open01(), (static_cast<double>(same() >> 11) + 0.5) * 0x1.0p-53);
}

TEST(Sampler, DrawsStayInTheirRangeAndFollowTheirShape) {
    // The numbers after the shape are low, high and mode, the mode mattering only for the
    // triangle.
    Distribution uniform{Distribution::Shape::Uniform, 20, 24, 0, 0, 0, ""};
    Distribution triangular{Distribution::Shape::Triangular, 1, 4, 2, 0, 0, ""};
    Sampler sampler(1);
    int belowMode = 0;
    for (int i = 0; i < 30000; ++i) {
        double u = sampler.draw(uniform);
        ASSERT_TRUE(u > 20 && u < 24);
        double t = sampler.draw(triangular);
        ASSERT_TRUE(t > 1 && t < 4);
        belowMode += t < 2;
    }
    // (2 − 1) / (4 − 1) = 1/3 of the draws should fall below the mode. The standard error over
    // 30000 draws is about 0.0027, well within 0.01, and the fixed seed makes the count
    // repeatable.
    EXPECT_NEAR(belowMode / 30000.0, 1.0 / 3, 0.01); // (mode − low) / (high − low)
}

} // namespace
} // namespace velquor::uncertainty

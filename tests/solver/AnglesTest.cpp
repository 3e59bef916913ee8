/*
 * Checks the degree conversions and the arc sine against known angles, limits included.
 */
#include "solver/Angles.h"

#include <gtest/gtest.h>

namespace velquor {
namespace {

TEST(Angles, ArcSinDegCoversTheWholeLine) {
    EXPECT_NEAR(ArcSinDeg(0.5), 30, 1e-9);
    EXPECT_EQ(ArcSinDeg(1), 90);
    EXPECT_EQ(ArcSinDeg(-1), -90);
    // Beyond 1 and -1 the answer is 0, not NaN.
    EXPECT_EQ(ArcSinDeg(1.2), 0);
    EXPECT_EQ(ArcSinDeg(-1.2), 0);
    EXPECT_NEAR(ArcSinDeg(-0.5), -30, 1e-9);
}

TEST(Angles, UseTheProgramsFifteenDigitPi) {
    EXPECT_EQ(DegToRad(180), 3.14159265358979);
    EXPECT_EQ(RadToDeg(3.14159265358979), 180);
}

} // namespace
} // namespace velquor

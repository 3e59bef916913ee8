/*
 * Converts between degrees and radians and derives the arc sine from the arc tangent.
 */
#include "solver/Angles.h"

#include <cmath>

namespace velquor {

double DegToRad(double degrees) {
    return degrees * kPi / 180;
}
double RadToDeg(double radians) {
    return radians * 180 / kPi;
}

double ArcSinDeg(double x) {
    // The ends are excluded because the divisor is 0 there.
    if (x > -1 && x < 1)
        return RadToDeg(std::atan(x / std::sqrt(1 - x * x)));
    if (x == 1)
        return 90;
    if (x == -1)
        return -90;
    return 0;
}

} // namespace velquor

#pragma once

namespace velquor {

// The program's pi: 15 significant digits, not the full double value. Results
// users have kept were computed with it, so it stays.
inline constexpr double kPi = 3.14159265358979;

double DegToRad(double degrees);
double RadToDeg(double radians);
// Arc sine in degrees; 90 and -90 at the ends, and 0 (no error) outside [-1, 1].
double ArcSinDeg(double x);

} // namespace velquor

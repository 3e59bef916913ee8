#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace velquor::uncertainty {

// A closed interval of doubles that is guaranteed to hold the exact value it
// stands for. Every operation rounds its ends outwards by one unit in the last
// place (two for the library's sine, cosine and arc tangent, which are not
// correctly rounded), so a bound computed with these operations is a proof,
// not an estimate. Ends may be infinite; an interval is never empty.
struct Interval {
    double lo = 0;
    double hi = 0;

    static Interval point(double x) { return {x, x}; }
    static Interval whole() {
        return {-std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
    }
    bool contains(double x) const { return lo <= x && x <= hi; }
    bool containsZero() const { return lo <= 0 && 0 <= hi; }
    double width() const { return hi - lo; }
    double mid() const { return lo + (hi - lo) / 2; }
};

// The next double above (below) x, as std::nextafter towards ±∞ gives it,
// without a call into the library: every interval operation takes two.
inline double NextUp(double x) {
    if (!(x < std::numeric_limits<double>::infinity()))
        return x; // +∞ or NaN
    if (x == 0)
        return std::numeric_limits<double>::denorm_min();
    std::uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    bits = x > 0 ? bits + 1 : bits - 1;
    std::memcpy(&x, &bits, sizeof bits);
    return x;
}
inline double NextDown(double x) {
    return -NextUp(-x);
}

// Widens by n units in the last place on each side.
inline Interval outward(double lo, double hi, int ulps = 1) {
    for (int i = 0; i < ulps; ++i) {
        lo = NextDown(lo);
        hi = NextUp(hi);
    }
    return {lo, hi};
}

Interval operator+(Interval a, Interval b);
Interval operator-(Interval a, Interval b);
Interval operator-(Interval a);
Interval operator*(Interval a, Interval b);
Interval operator*(double k, Interval a);
// a / b with b not holding 0 (the caller handles a divisor that may be 0).
Interval divide(Interval a, Interval b);
Interval square(Interval a);
// The root of the part of a at or above 0; a must reach 0 or above.
Interval sqrtNonNegative(Interval a);
Interval sin(Interval a);
Interval cos(Interval a);
// Whole line when a holds a pole of the tangent.
Interval tan(Interval a);
Interval atan(Interval a);
Interval abs(Interval a);
Interval hull(Interval a, Interval b);
Interval intersect(Interval a, Interval b); // a when they do not meet

} // namespace velquor::uncertainty

/*
 * Computes bounds for arithmetic and elementary functions from the ends of their arguments, then
 * widens them outwards to cover rounding. Monotone functions need just the two ends, while
 * products compare four corners. Sine, cosine and tangent also ask a shared helper whether an
 * extremum or a pole lies between the ends. Results with a known limit, such as a square or a
 * sine, are cut back to it after widening.
 */
#include "uncertainty/Interval.h"

#include <cmath>

namespace velquor::uncertainty {

namespace {

// Counted in multiples of π, since it is applied after the division. A false hit merely widens the
// result, whereas a missed one would make it too narrow.
constexpr double kTrigSlack = 1e-12; // extremum positions found with the double value of pi
constexpr double kHalfPi = 1.57079632679489661923;
constexpr double kTruePi = 3.14159265358979323846;

// 0 × ∞ counts as 0: an interval end of 0 means the factor is exactly 0 there.
double product(double a, double b) {
    // In floating point 0 × ∞ is NaN, which would spoil the search for the smallest and largest
    // corner.
    if (a == 0 || b == 0)
        return 0;
    return a * b;
}

// Whether some x = offset + k·π lies in [lo, hi] (up to the slack), and for
// which parity of k.
void extremaOfPeriod(double lo, double hi, double offset, bool& evenHit, bool& oddHit) {
    // For the sine over [1, 2] the offset is π/2: the quotients are about -0.18 and 0.14, so first
    // and last are both 0, an even hit, and the maximum 1 lies inside.
    double first = std::ceil((lo - offset) / kTruePi - kTrigSlack);
    double last = std::floor((hi - offset) / kTruePi + kTrigSlack);
    evenHit = oddHit = false;
    // Two neighbouring values of k already cover both parities, so the loop can stop early however
    // long the interval is.
    for (double k = first; k <= last && k <= first + 2; ++k) {
        if (std::fmod(std::fabs(k), 2.0) == 0)
            evenHit = true;
        else
            oddHit = true;
    }
}

bool finiteEnds(Interval a) {
    return std::isfinite(a.lo) && std::isfinite(a.hi);
}

} // namespace

Interval operator+(Interval a, Interval b) {
    return outward(a.lo + b.lo, a.hi + b.hi);
}

Interval operator-(Interval a, Interval b) {
    // The smallest difference takes the largest b: [5, 6] - [1, 2] is [3, 5] before widening.
    return outward(a.lo - b.hi, a.hi - b.lo);
}

Interval operator-(Interval a) {
    return {-a.hi, -a.lo};
}

Interval operator*(Interval a, Interval b) {
    // The extremes of a product lie at the corners: [-2, 3] × [4, 5] gives -8, -10, 12 and 15,
    // hence [-10, 15].
    double p[4] = {product(a.lo, b.lo), product(a.lo, b.hi), product(a.hi, b.lo),
                   product(a.hi, b.hi)};
    return outward(*std::min_element(p, p + 4), *std::max_element(p, p + 4));
}

Interval operator*(double k, Interval a) {
    return Interval::point(k) * a;
}

Interval divide(Interval a, Interval b) {
    // The reciprocal swaps the ends: [2, 4] becomes [0.25, 0.5].
    Interval inverse = outward(1 / b.hi, 1 / b.lo);
    if (b.lo == 0 && b.hi == 0)
        return Interval::whole();
    return a * inverse;
}

Interval square(Interval a) {
    // Tighter than a * a, which treats the factors as independent: [-1, 2] gives [0, 4] here but
    // [-2, 4] as a product.
    if (a.containsZero())
        return {0, outward(0, std::max(a.lo * a.lo, a.hi * a.hi)).hi};
    double l = a.lo * a.lo, h = a.hi * a.hi;
    Interval r = outward(std::min(l, h), std::max(l, h));
    // A tiny end can underflow to 0 when squared, and widening would then push the bound below 0.
    r.lo = std::max(r.lo, 0.0);
    return r;
}

Interval sqrtNonNegative(Interval a) {
    Interval r = outward(std::sqrt(std::max(a.lo, 0.0)), std::sqrt(std::max(a.hi, 0.0)));
    r.lo = std::max(r.lo, 0.0);
    return r;
}

Interval sin(Interval a) {
    // A full period holds both extremes, and an infinite end has no sine.
    if (!finiteEnds(a) || a.width() >= 2 * kTruePi)
        return {-1, 1};
    double s1 = std::sin(a.lo), s2 = std::sin(a.hi);
    Interval r = outward(std::min(s1, s2), std::max(s1, s2), 2);
    bool maxHit, minHit; // sin is 1 at π/2 + 2kπ and -1 at π/2 + (2k+1)π
    extremaOfPeriod(a.lo, a.hi, kHalfPi, maxHit, minHit);
    if (maxHit)
        r.hi = 1;
    if (minHit)
        r.lo = -1;
    return {std::max(r.lo, -1.0), std::min(r.hi, 1.0)};
}

Interval cos(Interval a) {
    if (!finiteEnds(a) || a.width() >= 2 * kTruePi)
        return {-1, 1};
    double c1 = std::cos(a.lo), c2 = std::cos(a.hi);
    Interval r = outward(std::min(c1, c2), std::max(c1, c2), 2);
    bool maxHit, minHit; // cos is 1 at 2kπ and -1 at (2k+1)π
    extremaOfPeriod(a.lo, a.hi, 0, maxHit, minHit);
    if (maxHit)
        r.hi = 1;
    if (minHit)
        r.lo = -1;
    return {std::max(r.lo, -1.0), std::min(r.hi, 1.0)};
}

Interval tan(Interval a) {
    if (!finiteEnds(a) || a.width() >= kTruePi)
        return Interval::whole();
    bool even, odd; // poles at π/2 + kπ
    extremaOfPeriod(a.lo, a.hi, kHalfPi, even, odd);
    if (even || odd)
        return Interval::whole();
    // Between two poles the tangent rises, so the ends keep their order.
    return outward(std::tan(a.lo), std::tan(a.hi), 2);
}

Interval atan(Interval a) {
    return outward(std::atan(a.lo), std::atan(a.hi), 2);
}

Interval abs(Interval a) {
    if (a.containsZero())
        return {0, std::max(-a.lo, a.hi)};
    return a.lo > 0 ? a : -a;
}

Interval hull(Interval a, Interval b) {
    return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)};
}

Interval intersect(Interval a, Interval b) {
    Interval r{std::max(a.lo, b.lo), std::min(a.hi, b.hi)};
    // Returning a for disjoint arguments keeps the result from being an empty interval.
    return r.lo <= r.hi ? r : a;
}

} // namespace velquor::uncertainty

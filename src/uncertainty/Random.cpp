#include "uncertainty/Random.h"

#include <cmath>
#include <limits>

namespace velquor::uncertainty {

namespace {

double polynomial(const double (&c)[8], double x) {
    double sum = c[7];
    for (int i = 6; i >= 0; --i)
        sum = sum * x + c[i];
    return sum;
}

// Wichura, "The Percentage Points of the Normal Distribution", Applied
// Statistics 37 (1988), algorithm AS 241 (PPND16): numerator and denominator
// coefficients for the centre, the near tail and the far tail.
constexpr double kCentreA[8] = {3.3871328727963666080e0,  1.3314166789178437745e+2,
                                1.9715909503065514427e+3, 1.3731693765509461125e+4,
                                4.5921953931549871457e+4, 6.7265770927008700853e+4,
                                3.3430575583588128105e+4, 2.5090809287301226727e+3};
constexpr double kCentreB[8] = {1.0,
                                4.2313330701600911252e+1,
                                6.8718700749205790830e+2,
                                5.3941960214247511077e+3,
                                2.1213794301586595867e+4,
                                3.9307895800092710610e+4,
                                2.8729085735721942674e+4,
                                5.2264952788528545610e+3};
constexpr double kNearC[8] = {1.42343711074968357734e0,  4.63033784615654529590e0,
                              5.76949722146069140550e0,  3.64784832476320460504e0,
                              1.27045825245236838258e0,  2.41780725177450611770e-1,
                              2.27238449892691845833e-2, 7.74545014278341407640e-4};
constexpr double kNearD[8] = {1.0,
                              2.05319162663775882187e0,
                              1.67638483018380384940e0,
                              6.89767334985100004550e-1,
                              1.48103976427480074590e-1,
                              1.51986665636164571966e-2,
                              5.47593808499534494600e-4,
                              1.05075007164441684324e-9};
constexpr double kFarE[8] = {6.65790464350110377720e0,  5.46378491116411436990e0,
                             1.78482653991729133580e0,  2.96560571828504891230e-1,
                             2.65321895265761230930e-2, 1.24266094738807843860e-3,
                             2.71155556874348757815e-5, 2.01033439929228813265e-7};
constexpr double kFarF[8] = {1.0,
                             5.99832206555887937690e-1,
                             1.36929880922735805310e-1,
                             1.48753612908506148525e-2,
                             7.86869131145613259100e-4,
                             1.84631831751005468180e-5,
                             1.42151175831644588870e-7,
                             2.04426310338993978564e-15};

} // namespace

double PortableLog(double x) {
    constexpr double kLn2 = 0.693147180559945309417;
    constexpr double kSqrtHalf = 0.707106781186547524401;
    int exponent = 0;
    double m = std::frexp(x, &exponent); // exact: x = m · 2^exponent, m in [0.5, 1)
    if (m < kSqrtHalf) {
        m *= 2;
        --exponent;
    }
    // ln m = 2 atanh(s) = 2 (s + s³/3 + s⁵/5 + ...), |s| < 0.172: 14 terms reach
    // far below a unit in the last place.
    double s = (m - 1) / (m + 1);
    double s2 = s * s;
    double term = s, sum = s;
    for (int k = 3; k <= 29; k += 2) {
        term *= s2;
        sum += term / k;
    }
    return 2 * sum + exponent * kLn2;
}

double PortableExp(double x) {
    // fdlibm's split of ln 2: k·ln2Hi is exact for the k that occur.
    constexpr double kLn2Hi = 6.93147180369123816490e-01;
    constexpr double kLn2Lo = 1.90821492927058770002e-10;
    constexpr double kLn2 = 0.693147180559945309417;
    if (std::isnan(x))
        return x;
    if (x > 709.8)
        return std::numeric_limits<double>::infinity();
    if (x < -745.2)
        return 0;
    // x = k·ln 2 + r with |r| ≤ ln 2 / 2; e^r by its series (18 terms reach
    // far below a unit in the last place), summed from the smallest term
    // (1 + r(1 + r/2(1 + r/3(...)))), then scaled by 2^k exactly.
    const double k = std::floor(x / kLn2 + 0.5);
    const double r = (x - k * kLn2Hi) - k * kLn2Lo;
    double sum = 1;
    for (int n = 18; n >= 1; --n)
        sum = 1 + r * sum / n;
    return std::ldexp(sum, static_cast<int>(k));
}

double NormalDistribution(double z) {
    // Beyond 38 standard deviations Φ is 0 or 1 in double precision.
    constexpr double kBeyond = 38;
    constexpr double kInverseSqrt2Pi = 0.398942280401432677940;
    if (std::isnan(z))
        return z;
    if (std::fabs(z) > kBeyond)
        return z < 0 ? 0.0 : 1.0;
    // Marsaglia, "Evaluating the Normal Distribution", J. Stat. Software 11
    // (2004): Φ(z) = 1/2 + φ(z)·(z + z³/3 + z⁵/(3·5) + ...); every term has
    // the sign of z, so nothing cancels in the sum.
    const double z2 = z * z;
    double term = z, sum = z;
    for (int n = 3; n < 4000; n += 2) {
        term *= z2 / n;
        const double next = sum + term;
        if (next == sum)
            break;
        sum = next;
    }
    return 0.5 + kInverseSqrt2Pi * PortableExp(-z2 / 2) * sum;
}

double NormalQuantile(double p) {
    double q = p - 0.5;
    if (std::fabs(q) <= 0.425) {
        double r = 0.180625 - q * q;
        return q * polynomial(kCentreA, r) / polynomial(kCentreB, r);
    }
    double r = std::sqrt(-PortableLog(q < 0 ? p : 1 - p));
    double value = r <= 5 ? polynomial(kNearC, r - 1.6) / polynomial(kNearD, r - 1.6)
                          : polynomial(kFarE, r - 5) / polynomial(kFarF, r - 5);
    return q < 0 ? -value : value;
}

double Sampler::draw(const Distribution& d, double& u) {
    u = open01();
    return ValueAtProbability(d, u);
}

double ValueAtProbability(const Distribution& d, double u) {
    switch (d.shape) {
    case Distribution::Shape::Normal:
        return d.mean + d.sd * NormalQuantile(u);
    case Distribution::Shape::Triangular: {
        double width = d.high - d.low;
        if (width == 0)
            return d.low;
        double below = d.mode - d.low;
        if (u * width < below)
            return d.low + std::sqrt(u * width * below);
        return d.high - std::sqrt((1 - u) * width * (d.high - d.mode));
    }
    case Distribution::Shape::Uniform:
        break;
    }
    return d.low + (d.high - d.low) * u;
}

} // namespace velquor::uncertainty

#pragma once

#include "uncertainty/Distribution.h"

#include <cstdint>
#include <random>

namespace velquor::uncertainty {

// Draws for Monte Carlo that are the same on every machine: the sequence of
// std::mt19937_64 is fixed by the C++ standard, while the standard library's
// distributions are not (each library turns the bits into numbers its own
// way). So the transforms are ours, built only from +, −, ×, ÷ and √, which
// IEEE arithmetic rounds the same everywhere; the logarithm the normal tail
// needs is our own series for the same reason.
class Sampler {
public:
    explicit Sampler(std::uint64_t seed) : engine_(seed) {}

    // Uniform in (0, 1), never 0 or 1: the top 53 bits, centred in their step.
    double open01() { return (static_cast<double>(engine_() >> 11) + 0.5) * 0x1.0p-53; }
    double draw(const Distribution& d) {
        double u;
        return draw(d, u);
    }
    // Also gives the uniform draw u the value comes from (its probability).
    double draw(const Distribution& d, double& u);

private:
    std::mt19937_64 engine_;
};

// The value of `d` whose probability is u, 0 < u < 1: the transform every
// draw goes through, for callers that bring their own uniform draws.
double ValueAtProbability(const Distribution& d, double u);

// The natural logarithm of a positive finite x from basic operations only.
double PortableLog(double x);
// e^x from basic operations and an exact scaling by a power of 2 only.
double PortableExp(double x);
// The standard normal distribution function Φ(z), to about 1E-15 absolute,
// from basic operations and PortableExp only.
double NormalDistribution(double z);
// The standard normal quantile (Wichura's algorithm AS 241, about 16 digits).
double NormalQuantile(double p);

} // namespace velquor::uncertainty

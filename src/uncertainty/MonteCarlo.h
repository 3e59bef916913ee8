#pragma once

#include "uncertainty/Analysis.h"
#include "uncertainty/Program.h"

#include <vector>

namespace velquor::uncertainty {

// The samples of one run, one vector per output of the program, in draw order;
// a sample without an answer is counted, never dropped silently.
struct SampleSet {
    std::vector<std::vector<double>> values;
    long long withoutAnswer = 0;
};

// Draws settings.samples combinations (each input once per sample, in the
// order given) and evaluates the program for each.
SampleSet DrawSamples(const Program& program, const std::array<double, kSlots>& fixed,
                      const std::vector<int>& variedSlots,
                      const std::vector<Distribution>& distributions,
                      const MonteCarloSettings& settings);

// Percentiles, moments, extremes, the threshold probability and the histogram
// of one output's samples (which it reorders).
MonteCarloResult Summarise(std::vector<double>& samples, long long withoutAnswer,
                           const MonteCarloSettings& settings);

// The Wilson score interval of k successes in n trials at 95%.
std::pair<double, double> WilsonInterval(long long k, long long n);

} // namespace velquor::uncertainty

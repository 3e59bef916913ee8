#pragma once

#include "uncertainty/Analysis.h"
#include "uncertainty/Program.h"

#include <optional>
#include <vector>

namespace velquor::uncertainty {

// The samples of one run, one vector per output of the program, in draw order;
// a sample without an answer is counted, never dropped silently.
struct SampleSet {
    std::vector<std::vector<double>> values;
    long long withoutAnswer = 0;
    // For the first-order shares: the samples with an answer counted in bins
    // of equal probability of each input (by the uniform draw behind it), with
    // the sums of each output, taken from the output's first value (shift).
    struct Bin {
        long long count = 0;
        double sum = 0, squares = 0;
    };
    int bins = 0;
    std::vector<double> shift;                        // per output
    std::vector<std::vector<std::vector<Bin>>> byBin; // [output][input][bin]
};

// The number of bins of equal probability for the first-order shares of a
// run of this many samples.
int FirstOrderBins(long long samples);

// The first-order share of input k in output j: the variance between the
// bins' means, less what chance alone puts there, over the whole variance,
// within 0..1; none when the output does not vary or there are too few samples.
std::optional<double> FirstOrderShare(const SampleSet& set, int output, int input);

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

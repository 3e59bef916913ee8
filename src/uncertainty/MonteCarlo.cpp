/*
 * Runs a compiled program on random inputs and condenses the outcomes into statistics. DrawSamples
 * fills a SampleSet with each output's values and, in the same pass, with sums per input bin.
 * FirstOrderShare later works from those bin sums alone, while Summarise takes one output's values
 * and reorders them. Samples without an answer are left out of both, so the statistics describe
 * the answered samples and the failures are reported as a separate count.
 */
#include "uncertainty/MonteCarlo.h"

#include "uncertainty/Random.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velquor::uncertainty {

namespace {

// Must stay in ascending order, because percentile resumes its partial sort where the previous
// call ended.
constexpr double kPercentiles[] = {0.5, 2.5, 5, 50, 95, 97.5, 99.5};
constexpr double kZ95 = 1.959963984540054; // the two-sided 95% normal quantile

// Linear interpolation between the order statistics around (n − 1)·p/100;
// `from` is where the still unsorted part of the samples begins.
double percentile(std::vector<double>& v, double percent, std::size_t& from) {
    // With 5 samples and 95 percent, h is 3.8: the result lies 0.8 of the way from the fourth
    // smallest value to the fifth. The vector must not be empty.
    double h = (v.size() - 1) * percent / 100;
    auto below = static_cast<std::size_t>(std::floor(h));
    std::nth_element(v.begin() + from, v.begin() + below, v.end());
    from = below;
    double low = v[below];
    if (below + 1 >= v.size())
        return low;
    // After nth_element everything behind `below` is at least v[below], so the smallest of that
    // tail is the next order statistic.
    double high = *std::min_element(v.begin() + below + 1, v.end());
    return low + (h - below) * (high - low);
}

} // namespace

int FirstOrderBins(long long samples) {
    // 10,000 samples give 100 / 4 = 25 bins; 100,000 would give 79 and are held at 50.
    return std::clamp(static_cast<int>(std::sqrt(static_cast<double>(samples)) / 4), 2, 50);
}

std::optional<double> FirstOrderShare(const SampleSet& set, int output, int input) {
    const auto& bins = set.byBin.at(output).at(input);
    long long n = 0;
    double sum = 0, squares = 0;
    int filled = 0;
    for (const SampleSet::Bin& b : bins) {
        n += b.count, sum += b.sum, squares += b.squares;
        filled += b.count > 0;
    }
    // Asks for two samples per bin on average and at least two filled bins. This also keeps n -
    // filled above zero for the division below.
    if (n < 2 * static_cast<long long>(bins.size()) || filled < 2)
        return std::nullopt;
    const double mean = sum / n;
    const double total = squares - n * mean * mean;
    // Written as a negation so that NaN is turned away too.
    if (!(total > 0) || !std::isfinite(total))
        return std::nullopt;
    double between = 0;
    for (const SampleSet::Bin& b : bins)
        if (b.count > 0) {
            const double d = b.sum / b.count - mean;
            between += b.count * d * d;
        }
    // The bins' means scatter by chance too: their expected share of the
    // within-bin variance is taken off (an unbiased estimate).
    const double within = std::max(total - between, 0.0) / static_cast<double>(n - filled);
    // With n = 72, two filled bins, total 100 and between 30, within is 70 / 70 = 1 and the share
    // is (30 - 1) / 100 = 0.29. The correction can push a weak input below 0, hence the clamp.
    const double share = (between - (filled - 1) * within) / total;
    return std::clamp(share, 0.0, 1.0);
}

// distributions[k] belongs to variedSlots[k], and there may be at most kMaxVariables of them, the
// size of the bin array.
SampleSet DrawSamples(const Program& program, const std::array<double, kSlots>& fixed,
                      const std::vector<int>& variedSlots,
                      const std::vector<Distribution>& distributions,
                      const MonteCarloSettings& settings) {
    SampleSet set;
    set.values.resize(program.outputSlots.size());
    for (auto& v : set.values)
        v.reserve(static_cast<std::size_t>(settings.samples));
    Sampler sampler(settings.seed);
    PointEvaluator evaluator(program);
    const std::size_t inputs = variedSlots.size();
    const std::size_t outputs = set.values.size();
    set.bins = FirstOrderBins(settings.samples);
    // NaN marks an output that has no first value yet.
    set.shift.assign(outputs, std::nan(""));
    set.byBin.assign(outputs, std::vector<std::vector<SampleSet::Bin>>(
                                  inputs, std::vector<SampleSet::Bin>(set.bins)));
    std::array<double, kSlots> slots;
    std::array<int, kMaxVariables> bin{};
    for (long long i = 0; i < settings.samples; ++i) {
        // The evaluator writes into the array, so each sample must start again from the fixed
        // values.
        slots = fixed;
        for (std::size_t k = 0; k < inputs; ++k) {
            double u = 0;
            slots[variedSlots[k]] = sampler.draw(distributions[k], u);
            // u is the uniform number behind the draw: with 25 bins, 0.5 falls in bin 12. The
            // limit keeps a u of 1 inside the last bin.
            bin[k] = std::min(static_cast<int>(u * set.bins), set.bins - 1);
        }
        if (!evaluator.run(slots).ok()) {
            ++set.withoutAnswer;
            continue;
        }
        for (std::size_t j = 0; j < outputs; ++j) {
            const double y = evaluator.output(static_cast<int>(j));
            set.values[j].push_back(y);
            if (std::isnan(set.shift[j]))
                set.shift[j] = y;
            // Deviations from a nearby value keep the squares small, so that subtracting the
            // squared mean later loses fewer digits. A constant shift leaves the variance as it
            // is.
            const double d = y - set.shift[j];
            for (std::size_t k = 0; k < inputs; ++k) {
                SampleSet::Bin& b = set.byBin[j][k][bin[k]];
                ++b.count, b.sum += d, b.squares += d * d;
            }
        }
    }
    return set;
}

// Zero hits in 100 trials give about 0 to 0.037, not a width of zero; no trials at all give the
// whole range 0..1.
std::pair<double, double> WilsonInterval(long long k, long long n) {
    if (n == 0)
        return {0, 1};
    double p = static_cast<double>(k) / n;
    double z2 = kZ95 * kZ95;
    double denominator = 1 + z2 / n;
    double centre = (p + z2 / (2.0 * n)) / denominator;
    double half = kZ95 * std::sqrt(p * (1 - p) / n + z2 / (4.0 * n * n)) / denominator;
    return {std::max(0.0, centre - half), std::min(1.0, centre + half)};
}

MonteCarloResult Summarise(std::vector<double>& samples, long long withoutAnswer,
                           const MonteCarloSettings& settings) {
    MonteCarloResult r;
    r.samples = settings.samples;
    r.seed = settings.seed;
    r.withoutAnswer = withoutAnswer;
    const auto n = static_cast<long long>(samples.size());
    // Without any answer just the sample count, seed and failure count are filled in.
    if (n == 0)
        return r;

    double sum = 0;
    r.min = r.max = samples[0];
    long long beyond = 0;
    for (double x : samples) {
        sum += x;
        r.min = std::min(r.min, x);
        r.max = std::max(r.max, x);
        if (settings.threshold)
            beyond += settings.threshold->atOrAbove ? x >= settings.threshold->value
                                                    : x <= settings.threshold->value;
    }
    r.mean = sum / n;
    if (!std::isfinite(r.mean)) { // the sum overflowed: add the values scaled down
        // A power of two changes the exponent and not the digits, and the scaled sum has room for
        // any long long count of finite values.
        constexpr double kScale = 0x1.0p-64;
        double scaled = 0;
        for (double x : samples)
            scaled += x * kScale;
        r.mean = scaled / n / kScale;
        if (!std::isfinite(r.mean))
            r.mean = std::clamp(scaled / n, -1.0, 1.0) * std::numeric_limits<double>::max();
    }
    double squares = 0;
    for (double x : samples)
        squares += (x - r.mean) * (x - r.mean);
    r.sd = n > 1 ? std::sqrt(squares / (n - 1)) : 0;
    if (!std::isfinite(r.sd)) { // the squares overflowed: scale by the largest deviation
        double largest = 0;
        // Halving before subtracting keeps the difference of two huge values of opposite sign
        // finite; the factor 2 in r.sd restores it. Only n > 1 gets here, since a single sample
        // has sd 0.
        for (double x : samples)
            largest = std::max(largest, std::fabs(x / 2 - r.mean / 2));
        double scaled = 0;
        for (double x : samples) {
            const double d = (x / 2 - r.mean / 2) / largest;
            scaled += d * d;
        }
        r.sd = 2 * largest * std::sqrt(scaled / (n - 1));
    }

    if (settings.threshold) {
        auto [low, high] = WilsonInterval(beyond, n);
        r.threshold =
            ThresholdResult{*settings.threshold, static_cast<double>(beyond) / n, low, high};
    }

    r.histogramLow = r.min;
    r.histogramHigh = r.max;
    r.histogram.assign(kHistogramBins, 0);
    double width = (r.max - r.min) / kHistogramBins;
    for (double x : samples) {
        // The maximum itself computes to kHistogramBins, one past the end, and is clamped into the
        // last bin. When all samples are equal the width is 0 and they go into bin 0.
        int bin = width > 0 ? static_cast<int>((x - r.min) / width) : 0;
        ++r.histogram[std::clamp(bin, 0, kHistogramBins - 1)];
    }

    std::size_t from = 0;
    for (double p : kPercentiles)
        r.percentiles.push_back({p, percentile(samples, p, from)});
    return r;
}

} // namespace velquor::uncertainty

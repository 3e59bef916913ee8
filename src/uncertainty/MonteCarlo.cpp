#include "uncertainty/MonteCarlo.h"

#include "uncertainty/Random.h"

#include <algorithm>
#include <cmath>

namespace velquor::uncertainty {

namespace {

constexpr double kPercentiles[] = {0.5, 2.5, 5, 50, 95, 97.5, 99.5};
constexpr double kZ95 = 1.959963984540054; // the two-sided 95% normal quantile

// Linear interpolation between the order statistics around (n − 1)·p/100;
// `from` is where the still unsorted part of the samples begins.
double percentile(std::vector<double>& v, double percent, std::size_t& from) {
    double h = (v.size() - 1) * percent / 100;
    auto below = static_cast<std::size_t>(std::floor(h));
    std::nth_element(v.begin() + from, v.begin() + below, v.end());
    from = below;
    double low = v[below];
    if (below + 1 >= v.size())
        return low;
    double high = *std::min_element(v.begin() + below + 1, v.end());
    return low + (h - below) * (high - low);
}

} // namespace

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
    std::array<double, kSlots> slots;
    for (long long i = 0; i < settings.samples; ++i) {
        slots = fixed;
        for (std::size_t k = 0; k < inputs; ++k)
            slots[variedSlots[k]] = sampler.draw(distributions[k]);
        if (!evaluator.run(slots).ok()) {
            ++set.withoutAnswer;
            continue;
        }
        for (std::size_t j = 0; j < outputs; ++j)
            set.values[j].push_back(evaluator.output(static_cast<int>(j)));
    }
    return set;
}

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
    double squares = 0;
    for (double x : samples)
        squares += (x - r.mean) * (x - r.mean);
    r.sd = n > 1 ? std::sqrt(squares / (n - 1)) : 0;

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
        int bin = width > 0 ? static_cast<int>((x - r.min) / width) : 0;
        ++r.histogram[std::clamp(bin, 0, kHistogramBins - 1)];
    }

    std::size_t from = 0;
    for (double p : kPercentiles)
        r.percentiles.push_back({p, percentile(samples, p, from)});
    return r;
}

} // namespace velquor::uncertainty

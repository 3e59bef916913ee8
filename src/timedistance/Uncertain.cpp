/*
 * Reworks a scenario many times with its uncertain numbers drawn at random and sums up how the
 * answers spread. One working copy is overwritten in place for each draw; its results go into
 * sample lists, bins per input and a limited set of kept motions. Once the nominal values are
 * back, each input is moved alone to its low and high ends to compare their effects. The kept
 * motions become bands of position and speed, and the alternative speed's outcomes become
 * probabilities.
 */
#include "timedistance/Uncertain.h"

#include "uncertainty/MonteCarlo.h"
#include "uncertainty/Random.h"

#include <algorithm>
#include <cmath>

namespace velquor::timedistance {

namespace unc = velquor::uncertainty;

// An entry's function returns nullopt when a scenario has no such answer. Its place in the list is
// the output index j in RunMonteCarlo. perceptionTime is negated because times before the impact
// are negative.
const std::vector<AnswerKind>& NumericAnswers() {
    static const std::vector<AnswerKind> kinds = {
        {"perception_distance", [](const Answers& a) -> std::optional<double> { return a.available; }},
        {"perception_time", [](const Answers& a) -> std::optional<double> { return -a.perceptionTime; }},
        {"speed_at_perception", [](const Answers& a) -> std::optional<double> { return a.perceptionSpeed; }},
        {"stopping_distance", [](const Answers& a) -> std::optional<double> {
             return a.asFound.stoppingDistance;
         }},
        {"alternative_margin", [](const Answers& a) -> std::optional<double> {
             if (!a.alternative)
                 return std::nullopt;
             return a.alternative->margin;
         }},
        {"highest_stopping_speed",
         [](const Answers& a) -> std::optional<double> { return a.highestStoppingSpeed; }},
        {"highest_clearing_speed",
         [](const Answers& a) -> std::optional<double> { return a.highestClearingSpeed; }},
    };
    return kinds;
}

namespace {

// The pointer reaches into the scenario the list was built from, which must outlive it; the spread
// is a copy.
struct Uncertain {
    Parameter* parameter;
    unc::Distribution spread;
};

std::vector<Uncertain> UncertainParameters(Scenario& scenario) {
    std::vector<Uncertain> list;
    for (Parameter* p : Parameters(scenario))
        if (p->spread)
            list.push_back({p, *p->spread});
    return list;
}

// A draw can make a workable description unworkable, say by braking to rest before a given
// distance is covered. Only that ModelError becomes an empty result; other exceptions pass
// through.
std::optional<Analysis> TryAnalyse(const Scenario& scenario) {
    try {
        return Analyse(scenario);
    } catch (const ModelError&) {
        return std::nullopt;
    }
}

std::optional<Answers> TryAnswers(const Scenario& scenario) {
    std::optional<Analysis> analysis = TryAnalyse(scenario);
    return analysis ? std::optional<Answers>(analysis->answers) : std::nullopt;
}

// The grid of times the bands are taken at: from the earliest nominal start
// (the diagram's own left end; a draw that starts earlier is shown from
// there) to past the impact as far as the alternative speed's track goes
// (at least a second).
std::vector<double> BandTimes(const Analysis& nominal) {
    double earliest = 0, latest = 1;
    for (const Motion& m : nominal.motions)
        earliest = std::min(earliest, m.startTime());
    if (const auto& alt = nominal.answers.alternative)
        if (!alt->drive.track.empty())
            latest = std::max(latest, alt->drive.track.back().time);
    std::vector<double> times;
    // Both ends are on the grid, hence the division by one less than the count. From -4 to 1 s the
    // middle of the grid lies at -1.5 s.
    for (int i = 0; i < kBandTimes; ++i)
        times.push_back(earliest + (latest - earliest) * i / (kBandTimes - 1));
    return times;
}

// The value at a share p of sorted values (the nearest rank).
double AtShare(std::vector<double>& values, double p) {
    // The rank counts from 0: of 1000 values, 0.025 gives 24.975, so 25, and 0.975 gives 974.025,
    // so 974. nth_element reorders the list but needs no sorting beforehand. The list must not be
    // empty, or size() - 1 wraps; Bands sees to that by returning early without runs.
    const std::size_t k = static_cast<std::size_t>(std::lround(p * static_cast<double>(values.size() - 1)));
    std::nth_element(values.begin(), values.begin() + static_cast<std::ptrdiff_t>(k), values.end());
    return values[k];
}

std::vector<Band> Bands(const std::vector<double>& times, const std::vector<std::vector<Motion>>& runs) {
    std::vector<Band> bands;
    if (runs.empty())
        return bands;
    for (std::size_t user = 0; user < runs.front().size(); ++user) {
        Band band;
        band.times = times;
        // Each time is ranked on its own, and positions apart from speeds, so a band's edge need
        // not follow a single run.
        for (double t : times) {
            std::vector<double> positions, speeds;
            for (const std::vector<Motion>& run : runs) {
                const TrackPoint at = StateAt(run[user], t);
                positions.push_back(at.position), speeds.push_back(at.speed);
            }
            band.positionLow.push_back(AtShare(positions, 0.025));
            band.positionHigh.push_back(AtShare(positions, 0.975));
            band.speedLow.push_back(AtShare(speeds, 0.025));
            band.speedHigh.push_back(AtShare(speeds, 0.975));
        }
        bands.push_back(std::move(band));
    }
    return bands;
}

Probability Count(long long count, long long samples) {
    Probability p;
    p.count = count, p.samples = samples;
    p.value = samples ? static_cast<double>(count) / samples : 0;
    std::tie(p.low95, p.high95) = unc::WilsonInterval(count, samples);
    return p;
}

// The answers with one parameter at a value, the others nominal.
std::optional<double> AnswerWith(Scenario& scenario, Parameter& p, double typed, const AnswerKind& kind) {
    // The parameter must belong to the scenario, as that is how the change reaches the analysis.
    // Its old value is put back so that the next input is again moved alone.
    const double nominal = p.value;
    p.value = typed * p.scale;
    const std::optional<Answers> a = TryAnswers(scenario);
    p.value = nominal;
    return a ? kind.of(*a) : std::nullopt;
}

void AddSwingShares(Scenario& scenario, const std::vector<Uncertain>& inputs, AnswerSpread& spread,
                    const AnswerKind& kind) {
    double total = 0;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        Share& share = spread.shares[k];
        share.atLow = AnswerWith(scenario, *inputs[k].parameter, inputs[k].spread.low, kind);
        share.atHigh = AnswerWith(scenario, *inputs[k].parameter, inputs[k].spread.high, kind);
        // An input with no answer at one end adds nothing to the total and gets no share. Swings
        // of 3 and 4 give 9 / 25 = 0.36 and 16 / 25 = 0.64.
        if (share.atLow && share.atHigh)
            total += std::pow(*share.atHigh - *share.atLow, 2);
    }
    for (Share& share : spread.shares)
        if (share.atLow && share.atHigh && total > 0)
            share.swingShare = std::pow(*share.atHigh - *share.atLow, 2) / total;
    // Sorting has to wait until here, because the loop above matches shares to inputs by index.
    // Equal shares keep the order of the inputs.
    std::stable_sort(spread.shares.begin(), spread.shares.end(),
                     [](const Share& a, const Share& b) { return a.swingShare > b.swingShare; });
}

} // namespace

UncertainAnalysis RunMonteCarlo(const Scenario& nominal, long long samples, std::uint64_t seed) {
    Scenario scenario = nominal;
    const std::vector<Uncertain> inputs = UncertainParameters(scenario);
    const std::vector<AnswerKind>& kinds = NumericAnswers();
    const std::size_t outputs = kinds.size();

    // The samples laid out as the single-formula analysis keeps them, so
    // that the first-order shares are worked the same way.
    unc::SampleSet set;
    set.values.assign(outputs, {});
    set.bins = unc::FirstOrderBins(samples);
    // NaN marks a shift not yet set; the first value of each output replaces it.
    set.shift.assign(outputs, std::nan(""));
    set.byBin.assign(outputs, std::vector<std::vector<unc::SampleSet::Bin>>(
                                  inputs.size(), std::vector<unc::SampleSet::Bin>(set.bins)));
    std::vector<long long> withoutOutput(outputs, 0);
    long long stops = 0, clears = 0, alternatives = 0;

    std::vector<std::vector<Motion>> runs; // the first ones, for the bands
    unc::Sampler sampler(seed);
    std::vector<int> bin(inputs.size());
    std::vector<double> nominalValues;
    for (const Uncertain& in : inputs)
        nominalValues.push_back(in.parameter->value);
    for (long long i = 0; i < samples; ++i) {
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            double u = 0;
            inputs[k].parameter->value = sampler.draw(inputs[k].spread, u) * inputs[k].parameter->scale;
            // With 20 bins, u = 0.37 gives 7.4 and so bin 7; min keeps a u of 1 in the last bin.
            bin[k] = std::min(static_cast<int>(u * set.bins), set.bins - 1);
        }
        std::optional<Analysis> analysis = TryAnalyse(scenario);
        if (!analysis) {
            ++set.withoutAnswer;
            continue;
        }
        // Only the first runs that could be worked are kept, which bounds the memory the motions
        // take.
        if (static_cast<long long>(runs.size()) < kBandSamples)
            runs.push_back(analysis->motions);
        const std::optional<Answers> answers = analysis->answers;
        if (const auto& alt = answers->alternative) {
            ++alternatives;
            stops += alt->stops;
            clears += alt->otherClears.value_or(false);
        }
        for (std::size_t j = 0; j < outputs; ++j) {
            const std::optional<double> y = kinds[j].of(*answers);
            if (!y) {
                ++withoutOutput[j];
                continue;
            }
            set.values[j].push_back(*y);
            if (std::isnan(set.shift[j]))
                set.shift[j] = *y;
            // Sums are kept relative to the first value so that squares of large, nearly equal
            // answers do not lose the small differences: 50.1 and 50.3 enter as 0 and 0.2.
            const double d = *y - set.shift[j];
            for (std::size_t k = 0; k < inputs.size(); ++k) {
                unc::SampleSet::Bin& b = set.byBin[j][k][bin[k]];
                ++b.count, b.sum += d, b.squares += d * d;
            }
        }
    }
    // The swing shares and the nominal analysis below read this same copy, so the last draw must
    // be gone first.
    for (std::size_t k = 0; k < inputs.size(); ++k)
        inputs[k].parameter->value = nominalValues[k];

    UncertainAnalysis result;
    result.samples = samples;
    result.seed = seed;
    result.withoutAnswer = set.withoutAnswer;
    unc::MonteCarloSettings settings;
    settings.samples = samples;
    settings.seed = seed;
    for (std::size_t j = 0; j < outputs; ++j) {
        // An answer that no run gave, such as the margin without an alternative speed, is left out
        // of the result.
        if (set.values[j].empty())
            continue;
        AnswerSpread spread;
        spread.name = kinds[j].name;
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            Share share;
            share.member = inputs[k].parameter->member;
            share.firstOrderShare = unc::FirstOrderShare(set, static_cast<int>(j), static_cast<int>(k));
            spread.shares.push_back(share);
        }
        // Runs that could not be worked and runs that lacked just this answer both count as
        // without it.
        spread.monteCarlo =
            unc::Summarise(set.values[j], set.withoutAnswer + withoutOutput[j], settings);
        AddSwingShares(scenario, inputs, spread, kinds[j]);
        result.answers.push_back(std::move(spread));
    }
    if (const std::optional<Analysis> nominalAnalysis = TryAnalyse(scenario))
        result.bands = Bands(BandTimes(*nominalAnalysis), runs);
    // The shares are of the runs that had an alternative, not of all samples. Adding stops and
    // clears counts no run twice as long as otherClears stays unset for a drive that stops.
    if (alternatives > 0) {
        result.stops = Count(stops, alternatives);
        result.otherClears = Count(clears, alternatives);
        result.avoided = Count(stops + clears, alternatives);
    }
    return result;
}

} // namespace velquor::timedistance

#include "timedistance/Uncertain.h"

#include "uncertainty/MonteCarlo.h"
#include "uncertainty/Random.h"

#include <algorithm>
#include <cmath>

namespace velquor::timedistance {

namespace unc = velquor::uncertainty;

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

std::optional<Answers> TryAnswers(const Scenario& scenario) {
    try {
        return Analyse(scenario).answers;
    } catch (const ModelError&) {
        return std::nullopt;
    }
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
        if (share.atLow && share.atHigh)
            total += std::pow(*share.atHigh - *share.atLow, 2);
    }
    for (Share& share : spread.shares)
        if (share.atLow && share.atHigh && total > 0)
            share.swingShare = std::pow(*share.atHigh - *share.atLow, 2) / total;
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
    set.shift.assign(outputs, std::nan(""));
    set.byBin.assign(outputs, std::vector<std::vector<unc::SampleSet::Bin>>(
                                  inputs.size(), std::vector<unc::SampleSet::Bin>(set.bins)));
    std::vector<long long> withoutOutput(outputs, 0);
    long long stops = 0, clears = 0, alternatives = 0;

    unc::Sampler sampler(seed);
    std::vector<int> bin(inputs.size());
    std::vector<double> nominalValues;
    for (const Uncertain& in : inputs)
        nominalValues.push_back(in.parameter->value);
    for (long long i = 0; i < samples; ++i) {
        for (std::size_t k = 0; k < inputs.size(); ++k) {
            double u = 0;
            inputs[k].parameter->value = sampler.draw(inputs[k].spread, u) * inputs[k].parameter->scale;
            bin[k] = std::min(static_cast<int>(u * set.bins), set.bins - 1);
        }
        const std::optional<Answers> answers = TryAnswers(scenario);
        if (!answers) {
            ++set.withoutAnswer;
            continue;
        }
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
            const double d = *y - set.shift[j];
            for (std::size_t k = 0; k < inputs.size(); ++k) {
                unc::SampleSet::Bin& b = set.byBin[j][k][bin[k]];
                ++b.count, b.sum += d, b.squares += d * d;
            }
        }
    }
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
        spread.monteCarlo =
            unc::Summarise(set.values[j], set.withoutAnswer + withoutOutput[j], settings);
        AddSwingShares(scenario, inputs, spread, kinds[j]);
        result.answers.push_back(std::move(spread));
    }
    if (alternatives > 0) {
        result.stops = Count(stops, alternatives);
        result.otherClears = Count(clears, alternatives);
        result.avoided = Count(stops + clears, alternatives);
    }
    return result;
}

} // namespace velquor::timedistance

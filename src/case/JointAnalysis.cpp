/*
 * Analyses a chain of calculations whose uncertain inputs are drawn together. AnalyseCase works
 * out every output at the inputs' own values, draws the samples, summarises each output and, if a
 * result was asked for, searches its range and sensitivity. Outcomes are numbered step by step
 * and, within a step, output by output; the sampled columns rely on that same numbering.
 * JointDraws makes each sample, taking independent inputs straight from a uniform and correlated
 * ones through the factor of their correlation matrix. It carries the generator's state, so the
 * sequence of calls to next decides the values.
 */
#include "case/JointAnalysis.h"

#include "uncertainty/RangeSearch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velquor::cases {

namespace {

using uncertainty::Distribution;

// Standard normals as far out as the generator's uniforms reach (about
// 8.3 SD) map back inside (0, 1).
double probabilityOf(double y) {
    const double p = uncertainty::NormalDistribution(y);
    return std::clamp(p, 0x1.0p-54, 1 - 0x1.0p-54);
}

std::vector<double> nominalInputs(const CaseChain& chain) {
    std::vector<double> values;
    for (const ChainInput& input : chain.inputs)
        values.push_back(input.value);
    return values;
}

uncertainty::RangeEndResult endOf(const uncertainty::FoundEnd& end) {
    return {end.value, end.at, end.proven, end.bound, end.unbounded, end.stopped};
}

// Composes the chain up to the step into one program, searches its lowest and highest value over
// the box of uncertain inputs, then repeats the work for each input alone. The outcome index is
// only stored, for the caller to find the matching summary.
ChosenOutcome chooseResult(const CaseChain& chain, int step, int outcome) {
    ChosenOutcome chosen;
    chosen.record = chain.steps[static_cast<std::size_t>(step)].record;
    chosen.outcome = outcome;
    const ComposedChain composed = ComposeChain(chain, step);

    // The search holds a pointer to composed.program, so composed has to outlive both this problem
    // and the one-variable problems below.
    uncertainty::RangeProblem problem;
    problem.program = &composed.program;
    for (std::size_t slot = 0; slot < composed.inputs.size(); ++slot) {
        const ChainInput& input = chain.inputs[static_cast<std::size_t>(composed.inputs[slot])];
        // Every slot gets its input's own value, the varied ones too: the sensitivity part reads
        // its nominal point from here.
        problem.fixed[slot] = input.value;
        if (!input.distribution)
            continue;
        // variedSlots, box and rangeInputs grow together, so index k means the same input in all
        // three. An exact input stays in fixed alone.
        problem.variedSlots.push_back(static_cast<int>(slot));
        problem.box.push_back({input.distribution->low, input.distribution->high});
        chosen.rangeInputs.push_back(composed.inputs[slot]);
    }
    if (problem.variedSlots.size() > static_cast<std::size_t>(uncertainty::kMaxVariables))
        throw std::length_error("the result depends on more than " +
                                std::to_string(uncertainty::kMaxVariables) +
                                " uncertain case variables");

    uncertainty::RangeSearch search(problem);
    const int output = composed.firstOutput;
    const uncertainty::FoundEnd low = search.lowest(output);
    const uncertainty::FoundEnd high = search.highest(output);
    chosen.range.hasAnswer = low.found;
    chosen.range.low = endOf(low);
    chosen.range.high = endOf(high);

    // Each uncertain input alone, the others at their values.
    std::vector<double> outputs(composed.program.outputSlots.size());
    uncertainty::InputPoint nominal;
    for (int slot : problem.variedSlots)
        nominal.push_back(problem.fixed[static_cast<std::size_t>(slot)]);
    double total = 0;
    for (std::size_t k = 0; k < problem.variedSlots.size(); ++k) {
        VariableSensitivity row;
        row.input = chosen.rangeInputs[k];
        // Starts again from the nominal point for each input, so that only coordinate k moves. An
        // end where the program has no answer leaves atLow or atHigh empty.
        uncertainty::InputPoint point = nominal;
        point[k] = problem.box[k].lo;
        if (search.evaluate(point, outputs).ok())
            row.atLow = outputs[static_cast<std::size_t>(output)];
        point[k] = problem.box[k].hi;
        if (search.evaluate(point, outputs).ok())
            row.atHigh = outputs[static_cast<std::size_t>(output)];
        // Sums the squared swings, leaving out an input that lacks an answer at either end.
        if (row.atLow && row.atHigh)
            total += (*row.atHigh - *row.atLow) * (*row.atHigh - *row.atLow);
        // The ends of an input need not give the extremes of the result: for x * x over -1..2 the
        // ends give 1 and 4, but the lowest value is 0. Hence a search over this one input, the
        // others fixed.
        uncertainty::RangeProblem one{
            &composed.program, problem.fixed, {problem.variedSlots[k]}, {problem.box[k]}};
        uncertainty::RangeSearch alone(one);
        const uncertainty::FoundEnd lowest = alone.lowest(output);
        if (lowest.found) {
            row.lowest = lowest.value;
            row.highest = alone.highest(output).value;
        }
        chosen.sensitivity.push_back(row);
    }
    // Needs a second pass because the total is complete only now. Swings of 3 and 4 give a total
    // of 25 and shares of 0.36 and 0.64. With no swing at all, or a total that overflowed, the
    // shares stay empty.
    for (VariableSensitivity& row : chosen.sensitivity)
        if (row.atLow && row.atHigh && total > 0 && std::isfinite(total))
            row.share = (*row.atHigh - *row.atLow) * (*row.atHigh - *row.atLow) / total;
    return chosen;
}

// The stated correlations between variables the chain draws.
std::vector<CaseCorrelation> correlationsUsed(const CaseChain& chain, const CaseData& data) {
    // Both variables must be inputs of the chain for a correlation to be listed.
    auto used = [&](const std::string& name) {
        return std::any_of(chain.inputs.begin(), chain.inputs.end(),
                           [&](const ChainInput& i) { return i.name == name; });
    };
    std::vector<CaseCorrelation> correlations;
    for (const CaseCorrelation& c : data.currentCorrelations())
        if (used(c.first) && used(c.second))
            correlations.push_back(c);
    return correlations;
}

// Every output of every step, with its value at the variables' own values.
std::vector<RecordOutcome> nominalOutcomes(const CaseChain& chain) {
    ChainEvaluator evaluator(chain);
    evaluator.run(nominalInputs(chain));
    std::vector<RecordOutcome> outcomes;
    for (std::size_t s = 0; s < chain.steps.size(); ++s) {
        const ChainStep& step = chain.steps[s];
        for (std::size_t k = 0; k < step.outputSlots.size(); ++k) {
            RecordOutcome outcome;
            outcome.record = step.record;
            outcome.key = step.key;
            outcome.slot = step.outputSlots[k];
            outcome.symbol = step.symbols[k];
            outcome.unit = step.units[k];
            // A step without an answer still gets its outcome, with the nominal value empty, so
            // the numbering does not shift.
            if (evaluator.ok(static_cast<int>(s)))
                outcome.nominal = evaluator.output(static_cast<int>(s), static_cast<int>(k));
            outcomes.push_back(outcome);
        }
    }
    return outcomes;
}

// The answers of every output over the samples, in the order of the
// outcomes; a sample without an answer is counted, never dropped silently.
struct SampledOutcomes {
    std::vector<std::vector<double>> values;
    std::vector<long long> withoutAnswer;
};

SampledOutcomes drawChain(const CaseChain& chain, const CaseData& data,
                          const uncertainty::MonteCarloSettings& settings, std::size_t outputs) {
    SampledOutcomes sampled{std::vector<std::vector<double>>(outputs),
                            std::vector<long long>(outputs, 0)};
    for (auto& v : sampled.values)
        v.reserve(static_cast<std::size_t>(settings.samples));
    // One generator serves the whole run, so the same chain, data and seed give the same samples.
    JointDraws draws(chain, data, settings.seed);
    ChainEvaluator evaluator(chain);
    std::vector<double> values;
    for (long long n = 0; n < settings.samples; ++n) {
        draws.next(values);
        evaluator.run(values);
        // Runs through the outputs in the order of nominalOutcomes and must advance for failed
        // steps too, or later answers would land in another output's column.
        std::size_t o = 0;
        for (std::size_t s = 0; s < chain.steps.size(); ++s) {
            // Success is judged per step, so a failed step does not cost the other steps their
            // answers. For each output, the values and the count without an answer add up to the
            // number of samples.
            const bool ok = evaluator.ok(static_cast<int>(s));
            for (std::size_t k = 0; k < chain.steps[s].outputSlots.size(); ++k, ++o) {
                if (ok)
                    sampled.values[o].push_back(
                        evaluator.output(static_cast<int>(s), static_cast<int>(k)));
                else
                    ++sampled.withoutAnswer[o];
            }
        }
    }
    return sampled;
}

} // namespace

// Sorts the uncertain inputs into independent and correlated ones and factors the matrix of the
// latter. Correlations that cannot hold together throw CorrelationError here, before any sample is
// drawn.
JointDraws::JointDraws(const CaseChain& chain, const CaseData& data, std::uint64_t seed)
    : sampler_(seed), nominal_(nominalInputs(chain)) {
    std::vector<int> correlated;
    for (std::size_t i = 0; i < chain.inputs.size(); ++i) {
        const ChainInput& input = chain.inputs[i];
        if (!input.distribution)
            continue;
        // The -1 marks an independent input; otherwise the field is the input's row in the matrix,
        // and its place in z_ and y_.
        Drawn d{static_cast<int>(i), *input.distribution, -1};
        // One nonzero correlation with another uncertain input is enough to join the matrix, and
        // the break keeps the input from being added twice. A correlation with an exact input does
        // not count, as that one never varies.
        for (std::size_t j = 0; j < chain.inputs.size(); ++j)
            if (j != i && chain.inputs[j].distribution &&
                data.correlation(input.name, chain.inputs[j].name) != 0) {
                d.correlated = static_cast<int>(correlated.size());
                correlated.push_back(static_cast<int>(i));
                break;
            }
        drawn_.push_back(d);
    }
    // Without a factor, next returns after its first loop.
    if (correlated.empty())
        return;
    std::vector<std::vector<double>> matrix(correlated.size(),
                                            std::vector<double>(correlated.size(), 0.0));
    std::vector<std::string> names;
    for (std::size_t a = 0; a < correlated.size(); ++a) {
        const std::string& name = chain.inputs[static_cast<std::size_t>(correlated[a])].name;
        names.push_back(name);
        for (std::size_t b = 0; b < correlated.size(); ++b)
            matrix[a][b] =
                a == b ? 1.0
                       : data.correlation(
                             name, chain.inputs[static_cast<std::size_t>(correlated[b])].name);
    }
    // For two inputs with ρ = 0.8 the factor's rows are (1, 0) and (0.8, 0.6), so the second
    // normal becomes 0.8 of the first draw plus 0.6 of its own.
    factor_.emplace(matrix, names);
    z_.resize(correlated.size());
    y_.resize(correlated.size());
}

// Takes exactly one uniform per uncertain input, in chain order, correlated or not. Adding,
// removing or reordering uncertain inputs therefore changes the samples a seed gives.
void JointDraws::next(std::vector<double>& values) {
    // Sets the exact inputs as well; the loops below overwrite only the uncertain ones.
    values = nominal_;
    for (const Drawn& d : drawn_) {
        const double u = sampler_.open01();
        if (d.correlated < 0)
            values[static_cast<std::size_t>(d.input)] =
                uncertainty::ValueAtProbability(d.distribution, u);
        else
            z_[static_cast<std::size_t>(d.correlated)] = uncertainty::NormalQuantile(u);
    }
    if (!factor_)
        return;
    // Has to wait until the first loop has filled all of z_, since a correlated value can depend
    // on several draws.
    factor_->apply(z_, y_);
    for (const Drawn& d : drawn_) {
        if (d.correlated < 0)
            continue;
        // y is a standard normal that carries the correlation. A normal input only scales it: mean
        // 5, SD 0.1 and y = 1.5 give 5.15. Other shapes go through its probability, which keeps
        // their own distribution: y = 0 is probability 0.5, the middle 0.7 of a uniform
        // 0.65..0.75.
        const double y = y_[static_cast<std::size_t>(d.correlated)];
        values[static_cast<std::size_t>(d.input)] =
            d.distribution.shape == Distribution::Shape::Normal
                ? d.distribution.mean + d.distribution.sd * y
                : uncertainty::ValueAtProbability(d.distribution, probabilityOf(y));
    }
}

JointResult AnalyseCase(const CaseChain& chain, const CaseData& data,
                        const JointSettings& settings) {
    JointResult result;
    result.samples = settings.monteCarlo.samples;
    result.seed = settings.monteCarlo.seed;
    result.inputs = chain.inputs;
    result.notes = chain.notes;
    result.correlations = correlationsUsed(chain, data);
    int chosenStep = -1;
    if (settings.result) {
        // An unknown record is refused before the sampling, which is the long part of the work.
        chosenStep = chain.stepOf(*settings.result);
        if (chosenStep < 0)
            throw std::invalid_argument("record " + std::to_string(*settings.result) +
                                        " is not in the case's analysis");
    }
    result.outcomes = nominalOutcomes(chain);
    SampledOutcomes sampled = drawChain(chain, data, settings.monteCarlo, result.outcomes.size());

    // The threshold belongs to the chosen result: its record's first output.
    int chosenOutcome = -1;
    for (std::size_t o = 0; o < result.outcomes.size(); ++o) {
        uncertainty::MonteCarloSettings own = settings.monteCarlo;
        // Takes only the first outcome of the chosen record. All the others, later outputs of the
        // same record included, are summarised with the threshold cleared in their own copy of the
        // settings.
        if (chosenOutcome < 0 && chosenStep >= 0 &&
            result.outcomes[o].record == chain.steps[static_cast<std::size_t>(chosenStep)].record)
            chosenOutcome = static_cast<int>(o);
        else
            own.threshold.reset();
        result.outcomes[o].monteCarlo =
            uncertainty::Summarise(sampled.values[o], sampled.withoutAnswer[o], own);
    }
    if (chosenStep >= 0)
        result.chosen = chooseResult(chain, chosenStep, chosenOutcome);
    return result;
}

} // namespace velquor::cases

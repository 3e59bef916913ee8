/*
 * Carries ranges of input values through a compiled formula and reports for each output its lowest
 * and highest value, an optional Monte Carlo summary, its sensitivity to each input and warnings
 * about steep dependence. The panel is first completed with nominal values and checked, then
 * compiled into a model that the range search, the sampling and the warnings share. Lists of
 * varied inputs keep the request's order throughout, so one index k links slot, range,
 * distribution and sensitivity row. A model that solves nothing or carries a message ends the
 * analysis before any search.
 */
#include "uncertainty/Analysis.h"

#include "base/LocaleFreeNumber.h"
#include "uncertainty/InputKinds.h"
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/NumberFormat.h"
#include "uncertainty/RangeSearch.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace velquor::uncertainty {

namespace {

constexpr std::size_t kBoxCharacters = 9;
constexpr double kPercentStep = 0.01;  // "a 1% change of an input"
constexpr double kPercentLimit = 0.05; // "moves the result by more than 5%"
constexpr double kDegreeStep = 1;      // "one degree of an angle"
constexpr double kDegreeLimit = 0.02;  // "moves the result by more than 2%"

std::string describeBox(const FormulaState& state, int slot) {
    return "box " + std::to_string(slot) + " (" + state.boxes[slot].symbol + ")";
}

// Why a point has no answer when the solver itself shows nothing for it
// (it reads back a rounded box where the model keeps full precision).
std::string faultText(const PointOutcome& outcome, const Program& program) {
    // Only a refused point has a message of its own, looked up by the number of the check that
    // refused it; the other faults get fixed texts.
    switch (outcome.fault) {
    case Fault::NegativeRoot:
    case Fault::NotANumber:
        return "no answer: square root of a negative number";
    case Fault::DivisionByZero:
        return "no answer: division by 0";
    case Fault::Overflow:
        return "no answer: overflow";
    case Fault::Refused:
        return program.checkMessages.at(outcome.check);
    case Fault::None:
        break;
    }
    return "no answer";
}

// Evaluates points through the range search into one reused buffer. The next call to at()
// overwrites outputs, so a caller that needs them longer must copy them, and they count only when
// at() returned true.
struct Evaluation {
    const FormulaModel& model;
    RangeSearch& search;
    std::vector<double> outputs;

    // The outputs at a point; false when it has no answer.
    bool at(const InputValues& point) {
        outputs.resize(model.program.outputSlots.size());
        return search.evaluate(point, outputs).ok();
    }
};

std::string signedPercent(double fraction) {
    // Adds the plus sign that a plain number lacks: 0.0734 becomes "+7.34%", -0.0734 becomes
    // "-7.34%".
    const std::string text = FormatNumber(100 * fraction, 'f', 2);
    return (text[0] == '-' ? text : "+" + text) + "%";
}

// The relative move of an output when one slot changes by ±step (a degree,
// or a percent of its value); warns in plain words beyond the limit.
void warnIfIllConditioned(const FormulaState& state, const FormulaModel& model, int slot,
                          OutputResult& output, int outputIndex, double nominal) {
    // The nominal must not be 0, because the moves are divided by it; run() sees to that before it
    // asks for warnings.
    const PanelSlot& input = state.boxes[slot];
    bool angle = IsAngleInput(state, slot);
    double x = model.values[slot];
    if (!angle && x == 0)
        return; // a percent of nothing is no change
    // The step for a percent uses the magnitude of x, so that side 0 is the higher value for a
    // negative input too: x = -50 gives a step of 0.5 and the points -49.5 and -50.5.
    double step = angle ? kDegreeStep : std::fabs(x) * kPercentStep;
    double limit = angle ? kDegreeLimit : kPercentLimit;
    PointEvaluator evaluator(model.program);
    std::string moves[2];
    bool beyond = false;
    for (int side = 0; side < 2; ++side) {
        // A fresh copy for each side, so that the lower step starts from the nominal values and
        // not from the raised ones.
        std::array<double, kSlots> values = model.values;
        values[slot] = x + (side == 0 ? step : -step);
        if (!evaluator.run(values).ok()) {
            // A side without an answer is mentioned in the text but does not itself set off a
            // warning; the other side has to move beyond the limit.
            moves[side] = "leaves no answer";
            continue;
        }
        // Dividing by the magnitude keeps the sign as the direction of the move: from -10 to -9 is
        // +0.1. With a nominal of 10 and a 1% step, a result of 10.7 moves by 0.07, which exceeds
        // 0.05 and warns.
        double move = (evaluator.output(outputIndex) - nominal) / std::fabs(nominal);
        moves[side] = "moves " + output.symbol + " by " + signedPercent(move);
        beyond = beyond || std::fabs(move) > limit;
    }
    if (!beyond)
        return;
    std::string change = angle ? std::string("one degree") : std::string("1%");
    output.warnings.push_back(output.symbol + " depends very strongly on " + input.symbol + ": " +
                              input.symbol + " " + change + " higher " + moves[0] + ", " + change +
                              " lower " + moves[1] + " (more than " +
                              (angle ? "2% per degree" : "5% per 1%") + ")");
}

// Each input alone, the others at their nominal values: the result at the
// input's two ends (the swing and its share, as ever), and the lowest and
// highest result over the input's whole range, proven as a range is, so that
// a result that peaks inside the range (or has no answer at one end) cannot
// hide the input that moves it.
void addSensitivity(OutputResult& output, int outputIndex, const UncertaintyResult& result,
                    Evaluation& evaluation, std::vector<RangeSearch>& alone,
                    const SampleSet* samples) {
    // The rows are filled in one pass and the shares in a second, because a share needs the total
    // of all squared swings. The entries of alone must be in the order of result.inputs, since
    // both are read with the same k.
    InputValues nominal;
    for (const InputSummary& input : result.inputs)
        nominal.push_back(input.nominal);
    double total = 0;
    for (std::size_t k = 0; k < result.inputs.size(); ++k) {
        SensitivityRow row;
        row.input = static_cast<int>(k);
        // Starting again from the nominal point puts the previous input back to its own value, so
        // that each row moves one input only.
        InputValues point = nominal;
        point[k] = result.inputs[k].distribution.low;
        if (evaluation.at(point))
            row.atLow = evaluation.outputs[outputIndex];
        point[k] = result.inputs[k].distribution.high;
        if (evaluation.at(point))
            row.atHigh = evaluation.outputs[outputIndex];
        // An input lacking an answer at either end adds nothing to the total, and its share stays
        // 0.
        if (row.atLow && row.atHigh)
            total += (*row.atHigh - *row.atLow) * (*row.atHigh - *row.atLow);

        const FoundEnd low = alone[k].lowest(outputIndex);
        const FoundEnd high = alone[k].highest(outputIndex);
        if (low.found) {
            row.lowest = low.value;
            row.highest = high.value;
            row.changeUnbounded = low.unbounded || high.unbounded;
            // An unbounded end needs no proof to count as settled, so a pole on one side does not
            // by itself make the row unproven.
            row.changeProven = (low.proven || low.unbounded) && (high.proven || high.unbounded);
            if (!row.changeUnbounded)
                row.largestChange = high.value - low.value;
        }
        if (samples)
            row.firstOrderShare = FirstOrderShare(*samples, outputIndex, static_cast<int>(k));
        output.sensitivity.push_back(row);
    }
    // Swings of 3 and 4 give squares of 9 and 16, a total of 25 and shares of 0.36 and 0.64. The
    // test on total avoids dividing by 0 when no input moves the result, and leaves the shares at
    // 0 when the squares overflow.
    for (SensitivityRow& row : output.sensitivity)
        if (row.atLow && row.atHigh && total > 0 && std::isfinite(total))
            row.share = (*row.atHigh - *row.atLow) * (*row.atHigh - *row.atLow) / total;
}

} // namespace

std::string NominalText(double value) {
    std::string text;
    // Gives up one digit at a time until the text fits, so the box gets as much precision as it
    // can hold: a third is cut to 0.3333333, seven digits in nine characters. The comparison with
    // 0 also turns a negative zero into a plain one.
    for (int digits = 15; digits > 0; --digits) {
        text = FormatNumber(value == 0 ? 0.0 : value, 'g', digits);
        if (text.size() <= kBoxCharacters)
            return text;
    }
    return text;
}

FormulaState PrepareVariedPanel(const FormulaState& state, const std::vector<VariedInput>& varied) {
    FormulaState prepared = state;
    std::vector<int> seen;
    for (const VariedInput& v : varied) {
        // The slot must be checked first, because the tests after it index the boxes with it and
        // describeBox does so too.
        if (v.slot < 0 || v.slot >= static_cast<int>(state.boxes.size()))
            throw std::invalid_argument("box " + std::to_string(v.slot) + " does not exist for " +
                                        state.key);
        if (state.boxes[v.slot].resultBox)
            throw std::invalid_argument(describeBox(state, v.slot) +
                                        " is a result box: Calculate always computes it, so it "
                                        "cannot be varied");
        if (std::count(seen.begin(), seen.end(), v.slot))
            throw std::invalid_argument(describeBox(state, v.slot) + " is varied twice");
        seen.push_back(v.slot);
        // Only an empty box is filled; a typed value stays the nominal even where it differs from
        // the middle of the range.
        if (prepared.boxes[v.slot].text.empty())
            prepared.boxes[v.slot].text = NominalText(v.distribution.naturalNominal());
    }
    // Filling a box can change which one is solved, so the choice is looked up on both panels. If
    // the only empty box is varied, the prepared panel may have none left to solve; the choice
    // from before then names the box that was filled, and the request is refused.
    std::optional<int> before = ChosenRuleSlot(state);
    std::optional<int> after = ChosenRuleSlot(prepared);
    std::optional<int> solved = after ? after : before;
    if (solved && std::count(seen.begin(), seen.end(), *solved))
        throw std::invalid_argument(describeBox(state, *solved) +
                                    " is the box Calculate solves, so it cannot be varied; "
                                    "leave the box to solve empty");
    return prepared;
}

namespace {

// One analysis: the panel, its compiled rule and the varied inputs.
class Analysis {
public:
    // The slots were checked while state_ was prepared, so the loop can index the boxes directly.
    // A bad request therefore throws from here, before any search has begun.
    Analysis(const UncertaintyRequest& request)
        : state_(PrepareVariedPanel(request.formula, request.varied)),
          model_(BuildFormulaModel(state_)), monteCarlo_(request.monteCarlo) {
        // This stores a pointer into model_, a member of the same object. A copied or moved
        // Analysis would still point at the model of the old one.
        problem_ = {&model_.program, model_.values, {}, {}};
        for (const VariedInput& v : request.varied) {
            const PanelSlot& s = state_.boxes[v.slot];
            result_.inputs.push_back({v.slot, s.symbol, s.unit, v.distribution,
                                      model_.values[v.slot], IsAngleInput(state_, v.slot)});
            problem_.variedSlots.push_back(v.slot);
            problem_.box.push_back({v.distribution.low, v.distribution.high});
            distributions_.push_back(v.distribution);
        }
        result_.key = state_.key;
        result_.notes = model_.notes;
        for (const InputSummary& input : result_.inputs) {
            const Distribution& d = input.distribution;
            // Only a warning, as the range search does not need the nominal inside the range: a
            // box holding 10 with a range of 12..15 is still analysed, with the sensitivity taken
            // around 10.
            if (input.nominal < d.low || input.nominal > d.high)
                result_.warnings.push_back(
                    "the value of " + input.symbol + " in its box, " + FormatInput(input.nominal) +
                    ", lies outside its range " + FormatInput(d.low) + ".." + FormatInput(d.high) +
                    ": the nominal result and the sensitivity are taken at " +
                    FormatInput(input.nominal));
        }
    }

    UncertaintyResult run() {
        if (model_.solvesNothing)
            result_.notes.push_back("Calculate solves no box here: every box this formula can "
                                    "solve is filled");
        // The message is set before the early return, so the caller receives it along with the
        // notes and an empty list of outputs.
        result_.message = model_.message;
        if (model_.solvesNothing || model_.message)
            return result_;

        RangeSearch search(problem_);
        Evaluation evaluation{model_, search, {}};
        InputValues nominal;
        for (const InputSummary& input : result_.inputs)
            nominal.push_back(input.nominal);
        const bool nominalOk = evaluation.at(nominal);
        // Copied because addSensitivity evaluates further points through the same Evaluation and
        // overwrites its buffer.
        const std::vector<double> nominalOutputs = evaluation.outputs;
        std::optional<SampleSet> samples;
        if (monteCarlo_)
            samples = DrawSamples(model_.program, model_.values, problem_.variedSlots,
                                  distributions_, *monteCarlo_);
        // Looked up once and given to each output below, since a combination fails for the formula
        // as a whole and not for one output.
        const auto withoutAnswer = combinationWithoutAnswer(search);
        // One input at a time over its range, the others at their values.
        std::vector<RangeSearch> alone;
        alone.reserve(problem_.variedSlots.size());
        for (std::size_t k = 0; k < problem_.variedSlots.size(); ++k) {
            // A problem with a single varied slot; the other inputs stay fixed at model_.values,
            // their nominal values.
            RangeProblem one{
                &model_.program, model_.values, {problem_.variedSlots[k]}, {problem_.box[k]}};
            alone.emplace_back(one);
        }

        for (int j = 0; j < static_cast<int>(model_.program.outputSlots.size()); ++j) {
            const int slot = model_.program.outputSlots[j];
            OutputResult output;
            output.slot = slot;
            output.symbol = state_.boxes[slot].symbol;
            output.unit = state_.boxes[slot].unit;
            if (nominalOk)
                output.nominal = nominalOutputs[j];
            output.range = range(search, j);
            output.range.withoutAnswer = withoutAnswer;
            if (samples)
                output.monteCarlo =
                    Summarise(samples->values[j], samples->withoutAnswer, *monteCarlo_);
            // With a pole inside the ranges the variance has no bound: no
            // share of it means anything.
            const bool pole = output.range.low.unbounded || output.range.high.unbounded;
            addSensitivity(output, j, result_, evaluation, alone,
                           samples && !pole ? &*samples : nullptr);
            // Relative moves have no meaning around a result of 0, and without a nominal there is
            // nothing to compare with.
            if (output.nominal && *output.nominal != 0)
                addWarnings(output, j);
            result_.outputs.push_back(std::move(output));
        }
        // The first output speaks for them all here, which relies on a model that gets this far
        // having at least one output slot.
        if (!result_.outputs.front().range.hasAnswer)
            result_.message = messageWithoutAnswer(withoutAnswer);
        return result_;
    }

private:
    static RangeResult range(RangeSearch& search, int output) {
        FoundEnd low = search.lowest(output);
        FoundEnd high = search.highest(output);
        RangeResult r;
        r.hasAnswer = low.found;
        // The values are listed by position and must follow the field order of RangeEndResult,
        // where proven, unbounded and stopped are all bool and a swap would still compile.
        r.low = {low.value, low.at, low.proven, low.bound, low.unbounded, low.stopped};
        r.high = {high.value, high.at, high.proven, high.bound, high.unbounded, high.stopped};
        return r;
    }

    // One combination of the ranges without an answer, with the message
    // Calculate shows for it.
    std::optional<std::pair<InputValues, std::string>>
    combinationWithoutAnswer(RangeSearch& search) {
        const auto& failing = search.failingPoint();
        if (!failing)
            return std::nullopt;
        std::array<double, kSlots> values = model_.values;
        for (std::size_t k = 0; k < problem_.variedSlots.size(); ++k)
            values[problem_.variedSlots[k]] = failing->at[k];
        // The solver's own message comes first, so the report matches what the user would see; the
        // fault recorded by the search is used only where the solver shows nothing.
        std::vector<std::string> shown = SolverMessagesAt(state_, values, problem_.variedSlots);
        return std::make_pair(failing->at, shown.empty()
                                               ? faultText(failing->outcome, model_.program)
                                               : shown.front());
    }

    // No answer anywhere: the nominal case's message.
    std::optional<std::string>
    messageWithoutAnswer(const std::optional<std::pair<InputValues, std::string>>& withoutAnswer) {
        // The nominal case is asked first, then the failing combination found by the search; when
        // neither has a message, none is given.
        std::vector<std::string> shown = SolverMessagesAt(state_, model_.values, {});
        if (!shown.empty())
            return shown.front();
        if (withoutAnswer)
            return withoutAnswer->second;
        return std::nullopt;
    }

    // Every input box that is not a result, varied or not.
    void addWarnings(OutputResult& output, int j) {
        const auto& outputs = model_.program.outputSlots;
        // Both tests are needed: the box being solved is an output of the model without having to
        // be marked as a result box.
        for (int s = 0; s < static_cast<int>(state_.boxes.size()); ++s)
            if (!state_.boxes[s].resultBox && std::count(outputs.begin(), outputs.end(), s) == 0)
                warnIfIllConditioned(state_, model_, s, output, j, *output.nominal);
    }

    // The order of these members matters: model_ is built from state_ in the initialiser list, and
    // members are initialised in the order they are declared.
    const FormulaState state_;
    const FormulaModel model_;
    const std::optional<MonteCarloSettings> monteCarlo_;
    RangeProblem problem_;
    std::vector<Distribution> distributions_;
    UncertaintyResult result_;
};

} // namespace

UncertaintyResult Analyse(const UncertaintyRequest& request) {
    return Analysis(request).run();
}

std::optional<std::vector<double>> OutputsAt(const UncertaintyRequest& request,
                                             const InputValues& at) {
    // Preparing the panel just as Analyse does gives both the same nominal values and the same
    // rule. It also means that a request refused there throws here too, instead of returning none.
    const FormulaModel model =
        BuildFormulaModel(PrepareVariedPanel(request.formula, request.varied));
    // The size test keeps the loop below within request.varied and makes sure that no varied input
    // is silently left at its nominal value.
    if (model.solvesNothing || model.message || at.size() != request.varied.size())
        return std::nullopt;
    std::array<double, kSlots> values = model.values;
    for (std::size_t k = 0; k < at.size(); ++k)
        values[request.varied[k].slot] = at[k];
    PointEvaluator evaluator(model.program);
    if (!evaluator.run(values).ok())
        return std::nullopt;
    std::vector<double> outputs;
    for (std::size_t j = 0; j < model.program.outputSlots.size(); ++j)
        outputs.push_back(evaluator.output(static_cast<int>(j)));
    return outputs;
}

} // namespace velquor::uncertainty

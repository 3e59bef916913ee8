/*
 * Turns the ranges typed for a formula's boxes into an analysis request, and the analysis result
 * back into texts for the window. ask() takes the panel as it stood before "Calculate", builds a
 * distribution text for each editable row, has the engine parse it, and adds the seed and
 * threshold; the first fault ends it with a message in place of a request. RequestSignature()
 * flattens a request into one comparable string, and ViewOf() formats the answer. follow() has to
 * run when the formula changes, since rows are kept by slot number alone.
 */
#include "app/logic/Ranges.h"

#include "app/logic/FormulasController.h"
#include "app/logic/PanelState.h"
#include "base/Json.h"
#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"
#include "base/StoredSeed.h"
#include "settings/SettingsStore.h"
#include "uncertainty/NumberFormat.h"

#include <cmath>

namespace velquor {

using namespace uncertainty;

namespace {

const char* const kRangesSetting = "Ranges";

// A number the user typed into a range field, seed or threshold: the whole
// text, finite; nullopt otherwise.
std::optional<double> typedNumber(const std::string& text) {
    if (text.empty())
        return std::nullopt;
    const NumberPrefix read = ReadNumberPrefix(text);
    const double value = read.value;
    // The number must span the whole text, so "12a" fails. The letters x and n are refused by
    // themselves, which keeps out hexadecimal and the spellings of infinity and not-a-number.
    if (read.length != text.size() || !std::isfinite(value) ||
        text.find_first_of("xXnN") != std::string::npos)
        return std::nullopt;
    return value;
}

// A number for a distribution text: fifteen significant digits, so that a
// typed 0.7 less 0.05 reads 0.65 rather than its binary neighbour.
std::string distributionNumber(double x) {
    return FormatNumber(x, 'g', 15);
}

// A figure with its unit after a blank ("62.7432 KPH"); a unit label of
// blanks is none.
std::string withUnit(const std::string& figure, const std::string& unit) {
    return unit.find_first_not_of(' ') == std::string::npos ? figure : figure + " " + unit;
}

std::string whereReached(const UncertaintyResult& result, const InputValues& at) {
    std::string text;
    // Values and inputs are paired by position, stopping at the shorter list.
    for (std::size_t k = 0; k < at.size() && k < result.inputs.size(); ++k)
        text += (k ? ", " : "") + result.inputs[k].symbol + " = " +
                withUnit(FormatInput(at[k]), result.inputs[k].unit);
    return text;
}

std::string percentileValue(const MonteCarloResult& mc, double percent) {
    // Comparing doubles exactly works here because the percents asked for, 2.5, 50 and 97.5, have
    // exact binary forms; a percent missing from the list reads as "?".
    for (const Percentile& p : mc.percentiles)
        if (p.percent == percent)
            return FormatValue(p.value);
    return "?";
}

// "P(s ≥ 65 KPH) = 23.45% (95% confidence 23.19% – 23.71%, 100000 samples)":
// the share of the samples with an answer, how far chance alone may have
// moved it, and how many samples it counts.
std::string probabilityText(const OutputResult& output, const MonteCarloResult& mc) {
    const ThresholdResult& t = *mc.threshold;
    // The count shown leaves out samples without an answer: 100000 samples of which 400 have none
    // read as 99600.
    const auto [low, high] = FormatPercentInterval(t.low95, t.high95);
    return "P(" + output.symbol + (t.threshold.atOrAbove ? " ≥ " : " ≤ ") +
           withUnit(FormatInput(t.threshold.value), output.unit) + ") = " +
           FormatPercent(t.probability) + " (95% confidence " + low + " – " + high + ", " +
           std::to_string(mc.samples - mc.withoutAnswer) + " samples)";
}

OutputView outputView(const UncertaintyResult& result, const OutputResult& output) {
    OutputView view;
    view.slot = output.slot;
    const RangeResult& range = output.range;
    // Without an answer both range texts stay empty, and the clipboard text then leaves out the
    // range line.
    if (range.hasAnswer) {
        auto endText = [&output](const RangeEndResult& end) {
            return end.unbounded ? std::string("unbounded")
                                 : withUnit(FormatValue(end.value), output.unit);
        };
        auto whereText = [&](const RangeEndResult& end) {
            return end.unbounded ? "towards " + whereReached(result, end.at) + " (a pole)"
                                 : "at " + whereReached(result, end.at);
        };
        // The unit once after both figures, or after the one that has a bound.
        view.range =
            range.low.unbounded || range.high.unbounded
                ? endText(range.low) + " – " + endText(range.high)
                : withUnit(FormatValue(range.low.value) + " – " + FormatValue(range.high.value),
                           output.unit);
        view.rangeWhere = "lowest " + endText(range.low) + " " + whereText(range.low) +
                          "\nhighest " + endText(range.high) + " " + whereText(range.high);
    }
    // The probability hangs on the percentiles too: with none, neither text is filled in, even
    // where a threshold was given.
    if (output.monteCarlo && !output.monteCarlo->percentiles.empty()) {
        const MonteCarloResult& mc = *output.monteCarlo;
        view.monteCarlo = output.symbol + ": median " +
                          withUnit(percentileValue(mc, 50), output.unit) + ", 95% " +
                          percentileValue(mc, 2.5) + " – " +
                          withUnit(percentileValue(mc, 97.5), output.unit);
        if (mc.threshold)
            view.probability = probabilityText(output, mc);
    }
    return view;
}

void outputWarnings(std::vector<std::string>& warnings, const UncertaintyResult& result,
                    const OutputResult& output) {
    const RangeResult& range = output.range;
    if (range.hasAnswer) {
        // A stopped search leaves a gap. For the lowest end the true value may be below the one
        // found, so provenBound is written first; for the highest end the order turns round.
        if (range.low.stopped)
            warnings.push_back("The lowest " + output.symbol +
                               " is not proven: the search stopped at its limit; it lies between " +
                               FormatValue(range.low.provenBound) + " and " +
                               FormatValue(range.low.value) + ".");
        if (range.high.stopped)
            warnings.push_back("The highest " + output.symbol +
                               " is not proven: the search stopped at its limit; it lies between " +
                               FormatValue(range.high.value) + " and " +
                               FormatValue(range.high.provenBound) + ".");
        if (range.low.unbounded || range.high.unbounded)
            warnings.push_back(
                output.symbol + " has no " +
                (range.low.unbounded && range.high.unbounded ? "bound"
                 : range.low.unbounded                       ? "lower bound"
                                                             : "upper bound") +
                ": towards " +
                whereReached(result, range.low.unbounded ? range.low.at : range.high.at) +
                " it passes any value (a pole inside the ranges).");
    }
    if (output.range.withoutAnswer)
        warnings.push_back("Part of the ranges has no answer: at " +
                           whereReached(result, output.range.withoutAnswer->first) +
                           " \"Calculate\" would show \"" + output.range.withoutAnswer->second +
                           "\". The range covers only the values that have one.");
    if (output.monteCarlo && output.monteCarlo->withoutAnswer > 0)
        warnings.push_back(std::to_string(output.monteCarlo->withoutAnswer) + " of " +
                           std::to_string(output.monteCarlo->samples) +
                           " Monte Carlo samples have no answer and are left out.");
    for (const std::string& warning : output.warnings)
        warnings.push_back(warning);
}

} // namespace

const RangeKindInfo& InfoOf(RangeKind kind) {
    for (const RangeKindInfo& info : kRangeKinds)
        if (info.kind == kind)
            return info;
    // Reached only for a kind missing from the table; the first entry stands in, so that the
    // reference is valid for any argument.
    return kRangeKinds[0];
}

std::optional<std::string> DistributionText(const RowRange& range, const std::string& boxText) {
    // An empty second hint marks a one-field kind, so a leftover second text neither blocks nor
    // alters such a range.
    const bool twoFields = *InfoOf(range.kind).secondHint != '\0';
    if (boxText.empty() || range.first.empty() || (twoFields && range.second.empty()))
        return std::nullopt;
    // Only the triangular and normal texts contain this value; for the uniform kinds ask() hands
    // the box's value to ParseDistribution() separately.
    const std::string value = distributionNumber(TextValue(boxText));
    switch (range.kind) {
    case RangeKind::UniformLowHigh:
        return range.first + ".." + range.second;
    case RangeKind::UniformPlusMinus:
        return "±" + range.first;
    case RangeKind::TriangularLowHigh:
        return "tri:" + range.first + "," + value + "," + range.second;
    case RangeKind::TriangularPlusMinus: {
        // Both ends written out, so that the stored text reads back alone.
        const std::optional<double> t = typedNumber(range.first);
        if (!t)
            return "tri:" + range.first; // the engine names the fault
        // A box of 22 with ±2 gives "tri:20,22,24".
        const double v = TextValue(boxText);
        return "tri:" + distributionNumber(v - *t) + "," + value + "," + distributionNumber(v + *t);
    }
    case RangeKind::NormalSd:
        return "normal:" + value + "," + range.first;
    }
    return std::nullopt;
}

Ranges::Ranges(SettingsStore& settings) : settings_(settings) {
    // Any stored text other than exactly "1" reads as off.
    on_ = settings_.ReadSetting(settings::kSection, kRangesSetting, "0") == "1";
}

void Ranges::setOn(bool on) {
    on_ = on;
    settings_.WriteSetting(settings::kSection, kRangesSetting, on ? "1" : "0");
}

void Ranges::follow(const std::string& key) {
    // The same key returns early, so repeated calls keep what was typed. The seed survives even a
    // change of formula.
    if (key == key_)
        return;
    key_ = key;
    rows_.clear();
    // A threshold is a value of the formula's result (a speed limit, say):
    // another formula's result is another quantity.
    threshold_.clear();
}

const RowRange& Ranges::row(int slot) const {
    // Static, because a reference is returned: a slot never set reads as an empty uniform range,
    // which DistributionText() takes as no range. A reference to a stored row lasts only until
    // follow() clears the map.
    static const RowRange none;
    auto found = rows_.find(slot);
    return found == rows_.end() ? none : found->second;
}

void Ranges::setRow(int slot, const RowRange& range) {
    rows_[slot] = range;
}

std::vector<bool> Ranges::EditableRows(const FormulasController& controller) {
    const FormulaState state = PanelBeforeCalculate(controller);
    // Taken from the panel with its calculated boxes emptied, so a box that "Calculate" has just
    // filled can still be the unknown.
    const std::optional<int> solved = ChosenRuleSlot(state);
    std::vector<bool> editable;
    // An empty optional differs from every int, so when no slot is solved only the result boxes
    // are left out.
    for (std::size_t i = 0; i < state.boxes.size(); ++i)
        editable.push_back(!state.boxes[i].resultBox && solved != static_cast<int>(i));
    return editable;
}

std::string Ranges::ResultUnit(const FormulasController& controller) {
    if (controller.selectedKey().empty())
        return {};
    const FormulaState state = PanelBeforeCalculate(controller);
    const std::optional<int> solved = ChosenRuleSlot(state);
    // The bounds are checked before the cast, since a negative slot would turn into a huge index.
    if (!solved || *solved < 0 || *solved >= static_cast<int>(state.boxes.size()))
        return {};
    const std::string& unit = state.boxes[static_cast<std::size_t>(*solved)].unit;
    return unit.find_first_not_of(' ') == std::string::npos ? std::string() : unit;
}

RangesAsk Ranges::ask(const FormulasController& controller) const {
    RangesAsk ask;
    if (!on_ || controller.selectedKey().empty())
        return ask;
    const FormulaState state = PanelBeforeCalculate(controller);
    const std::vector<bool> editable = EditableRows(controller);
    std::vector<VariedInput> varied;
    // EditableRows() builds its list from the same panel state, so i indexes both lists and is
    // also the slot number.
    for (std::size_t i = 0; i < editable.size(); ++i) {
        if (!editable[i])
            continue;
        const std::optional<std::string> text =
            DistributionText(row(static_cast<int>(i)), state.boxes[i].text);
        if (!text)
            continue;
        // One unreadable range ends the whole request: the ranges already read are dropped with
        // it, and the problem names the row at fault.
        try {
            varied.push_back(
                {static_cast<int>(i), ParseDistribution(*text, TextValue(state.boxes[i].text))});
        } catch (const RangeTextError& e) {
            ask.problem = "The range of " + state.boxes[i].symbol + " cannot be read: " + e.what();
            return ask;
        }
    }
    // Giving no range is not a fault, so both members stay empty. This comes before the seed and
    // threshold checks, so a bad seed is reported only once some row has a range.
    if (varied.empty())
        return ask;
    MonteCarloSettings monteCarlo;
    // Read as an unsigned 64-bit number: every seed up to 2^64 - 1 exactly.
    const std::optional<std::uint64_t> seed = TypedSeed(seed_);
    if (!seed) {
        ask.problem = "The seed must be a whole number from 0 up.";
        return ask;
    }
    monteCarlo.seed = *seed;
    // An empty threshold field leaves the setting unset, and the request then carries no
    // threshold.
    if (!threshold_.empty()) {
        const std::optional<double> threshold = typedNumber(threshold_);
        if (!threshold) {
            ask.problem = "The threshold \"" + threshold_ + "\" is not a number.";
            return ask;
        }
        monteCarlo.threshold = Threshold{true, *threshold};
    }
    ask.request = UncertaintyRequest{state, varied, monteCarlo};
    return ask;
}

std::string RequestSignature(const UncertaintyRequest& request) {
    const FormulaState& f = request.formula;
    std::string text = f.key + "|" + std::to_string(static_cast<int>(f.units)) + "|" +
                       std::to_string(static_cast<int>(f.speedMode)) + "|" + f.surfaces;
    // Box texts carry the value that a "±2" distribution text omits, so changing the box from 22
    // to 23 still changes the signature. The "#" tells a result box from an entry box with the
    // same text.
    for (const PanelSlot& slot : f.boxes)
        text += "|" + slot.text + (slot.resultBox ? "#" : "");
    for (const VariedInput& v : request.varied)
        text += "|" + std::to_string(v.slot) + "=" + v.distribution.text;
    // The seed counts because another seed draws other samples; 100000 samples with seed 1 add
    // "|100000@1".
    if (const auto& mc = request.monteCarlo) {
        text += "|" + std::to_string(mc->samples) + "@" + std::to_string(mc->seed);
        if (mc->threshold)
            text += (mc->threshold->atOrAbove ? ">=" : "<=") + JsonNumber(mc->threshold->value);
    }
    return text;
}

RangesView ViewOf(const UncertaintyResult& result) {
    RangesView view;
    if (result.outputs.empty()) {
        if (result.message)
            view.warnings.push_back("\"Calculate\" would show \"" + *result.message +
                                    "\" for these values, not a result.");
        return view;
    }
    // Only the first output is tested. This branch returns before the notes and warnings are
    // added, so its one sentence stands alone.
    if (!result.outputs.front().range.hasAnswer) {
        view.warnings.push_back("No combination of the ranges has an answer" +
                                (result.message ? ": \"" + *result.message + "\"" : std::string()) +
                                ".");
        return view;
    }
    // Warnings keep a fixed order: those of each output first, then the result's notes, then its
    // own warnings.
    for (const OutputResult& output : result.outputs) {
        view.outputs.push_back(outputView(result, output));
        outputWarnings(view.warnings, result, output);
    }
    for (const std::string& note : result.notes)
        view.warnings.push_back(note);
    for (const std::string& warning : result.warnings)
        view.warnings.push_back(warning);
    return view;
}

} // namespace velquor

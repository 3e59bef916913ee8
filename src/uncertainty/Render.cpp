/*
 * Turns a finished UncertaintyResult into text: lines for a person to read, or JSON for a program.
 * Both forms walk the same data, from the varied inputs through each output's range, its Monte
 * Carlo figures if present and its sensitivity rows to the notes and warnings. The human helpers
 * append to one shared vector of lines, so their call order is the print order. The JSON helpers
 * return string pieces that their callers join, some being complete values and others bare members
 * without braces. Nothing is computed here beyond choosing wording, and the result is not changed.
 */
#include "uncertainty/Render.h"

#include "base/Json.h"
#include "uncertainty/NumberFormat.h"

#include <cmath>
#include <locale>
#include <sstream>
#include <utility>

namespace velquor::uncertainty {

namespace {

// Pairs values with symbols by position: at[k] belongs to result.inputs[k], so a point must list
// its values in the order of the inputs and hold no more of them. An empty point gives an empty
// text.
std::string where(const UncertaintyResult& result, const InputValues& at) {
    std::string text;
    for (std::size_t k = 0; k < at.size(); ++k)
        text += (k ? ", " : "") + result.inputs[k].symbol + " = " + FormatInput(at[k]);
    return text;
}

std::string optionalValue(const std::optional<double>& x) {
    return x ? FormatValue(*x) : std::string("no answer");
}

// ---------------------------------------------------------------- human

void rangeLines(std::vector<std::string>& lines, const UncertaintyResult& result,
                const OutputResult& output) {
    // Prints one summary line, then one line per end with the place where it is reached, then the
    // reservations: an end that is not proven, and combinations without an answer.
    const RangeResult& r = output.range;
    if (!r.hasAnswer) {
        lines.push_back("  range: no combination of the ranges has an answer");
        return;
    }
    // The claim of proof covers the whole line, so one unproven end is enough to drop it. The
    // reservations further down then say which end is open.
    bool proven = r.low.proven && r.high.proven;
    auto endText = [](const RangeEndResult& end) {
        return end.unbounded ? std::string("unbounded") : FormatValue(end.value);
    };
    lines.push_back("  range: " + endText(r.low) + " .. " + endText(r.high) +
                    (proven ? "  (each end reached and proven within 1E-6 relative)" : ""));
    // The two names are padded to the same length so that the values line up. Pointers are used so
    // that the ends are not copied into the list.
    for (const auto& [name, end] :
         {std::pair<const char*, const RangeEndResult*>{"lowest  ", &r.low},
          {"highest ", &r.high}}) {
        // For an unbounded end the value is just the one reached at the printed point, not a
        // limit, hence the wording "there".
        if (end->unbounded)
            lines.push_back(std::string("    ") + name +
                            "unbounded: a pole inside the ranges; towards " +
                            where(result, end->at) + " the result passes any value (" +
                            FormatValue(end->value) + " there)");
        else
            lines.push_back(std::string("    ") + name + FormatValue(end->value) + " at " +
                            where(result, end->at));
    }
    // An unbounded end is left out because its own line has already explained it, and an interval
    // would contradict that. For the lowest end the proven bound is the smaller figure and comes
    // first; for the highest end the order is swapped, so both intervals read from small to large.
    if (!r.low.proven && !r.low.unbounded)
        lines.push_back(
            "    not proven: the search stopped at its limit; the lowest lies between " +
            FormatValue(r.low.provenBound) + " and " + FormatValue(r.low.value));
    if (!r.high.proven && !r.high.unbounded)
        lines.push_back(
            "    not proven: the search stopped at its limit; the highest lies between " +
            FormatValue(r.high.value) + " and " + FormatValue(r.high.provenBound));
    if (r.withoutAnswer)
        lines.push_back("    the range covers only the combinations that have an answer; at " +
                        where(result, r.withoutAnswer->first) + " there is none: \"" +
                        r.withoutAnswer->second + "\"");
}

// The caller must have checked that output.monteCarlo is set, since it is dereferenced at once.
void monteCarloLines(std::vector<std::string>& lines, const OutputResult& output) {
    const MonteCarloResult& mc = *output.monteCarlo;
    lines.push_back("  Monte Carlo: " + std::to_string(mc.samples) + " samples, seed " +
                    std::to_string(mc.seed) + ", " + std::to_string(mc.withoutAnswer) +
                    " without an answer");
    // No percentiles is taken to mean that there are no statistics to show: the mean, the extremes
    // and the threshold probability are left out as well, and only the line with the counts
    // remains.
    if (mc.percentiles.empty())
        return;
    std::string percentiles = "    percentiles:";
    for (const Percentile& p : mc.percentiles)
        percentiles += " " + FormatInput(p.percent) + "% " + FormatValue(p.value) + ";";
    // Each entry ends in a semicolon, so the last one is removed: "5% a; 95% b;" becomes "5% a;
    // 95% b". The return above guarantees that there is an entry to trim.
    percentiles.pop_back();
    lines.push_back(percentiles);
    lines.push_back("    mean " + FormatValue(mc.mean) + ", SD " + FormatValue(mc.sd) +
                    ", sampled min " + FormatValue(mc.min) + ", max " + FormatValue(mc.max));
    if (mc.threshold) {
        const ThresholdResult& t = *mc.threshold;
        lines.push_back("    P(" + output.symbol + (t.threshold.atOrAbove ? " >= " : " <= ") +
                        FormatInput(t.threshold.value) + ") = " + FormatValue(t.probability) +
                        " (95% confidence " + FormatValue(t.low95) + " .. " +
                        FormatValue(t.high95) + ", Wilson)");
    }
}

// The largest change of the result over the input's whole range.
std::string largestChange(const SensitivityRow& row) {
    // An empty lowest stands for the whole group, and nothing else is read then. When it is set,
    // highest must be set too, and so must largestChange unless the change is unbounded, because
    // they are dereferenced without a further check.
    if (!row.lowest)
        return "; no answer over its range";
    std::string text =
        "; over its range " + FormatValue(*row.lowest) + " .. " + FormatValue(*row.highest) +
        ", largest change " +
        (row.changeUnbounded ? std::string("unbounded (a pole)") : FormatValue(*row.largestChange));
    if (!row.changeProven)
        text += " (not proven: the search stopped at its limit)";
    return text;
}

void sensitivityLines(std::vector<std::string>& lines, const UncertaintyResult& result,
                      const OutputResult& output) {
    lines.push_back("  sensitivity (each input at its ends, the others at their nominal values):");
    // The results at the two ends need not show the full effect of an input: x² over -1 .. 2 gives
    // 1 and 4 at the ends, yet falls to 0 in between. That is why each row also carries the lowest
    // and highest over the range.
    for (const SensitivityRow& row : output.sensitivity) {
        const InputSummary& input = result.inputs[row.input];
        // The first-order share appears just for outputs with a Monte Carlo run. If the run gave
        // no share, NaN is passed on and FormatPercent decides how it reads.
        lines.push_back(
            "    " + input.symbol + ": " + FormatInput(input.distribution.low) + " -> " +
            optionalValue(row.atLow) + ", " + FormatInput(input.distribution.high) + " -> " +
            optionalValue(row.atHigh) + "; share " + FormatPercent(row.share) + largestChange(row) +
            (output.monteCarlo
                 ? "; first-order share " + FormatPercent(row.firstOrderShare.value_or(NAN))
                 : std::string()));
    }
    // These warnings belong to this output; those about the analysis as a whole are printed near
    // the top by RenderHumanLines.
    for (const std::string& warning : output.warnings)
        lines.push_back("  warning: " + warning);
}

// ----------------------------------------------------------------- JSON

std::string jsonPoint(const UncertaintyResult& result, const InputValues& at) {
    std::string out = "[";
    // The separator is wrapped in std::string because the next operand is a literal too, and two
    // character pointers cannot be added.
    for (std::size_t k = 0; k < at.size(); ++k)
        out += std::string(k ? "," : "") + "{\"slot\":" + std::to_string(result.inputs[k].slot) +
               ",\"symbol\":" + JsonString(result.inputs[k].symbol) +
               ",\"value\":" + JsonNumber(at[k]) + "}";
    return out + "]";
}

std::string jsonEnd(const UncertaintyResult& result, const RangeEndResult& end) {
    return "{\"value\":" + JsonNumber(end.value) + ",\"at\":" + jsonPoint(result, end.at) +
           ",\"proven\":" + (end.proven ? "true" : "false") +
           ",\"proven_bound\":" + JsonNumber(end.provenBound) +
           ",\"unbounded\":" + (end.unbounded ? "true" : "false") + "}";
}

// When there is no answer, the keys "low" and "high" are absent rather than null, so a reader must
// look at "has_answer" first.
std::string jsonRange(const UncertaintyResult& result, const OutputResult& output) {
    const RangeResult& r = output.range;
    std::string out =
        "{\"slot\":" + std::to_string(output.slot) + ",\"symbol\":" + JsonString(output.symbol) +
        ",\"unit\":" + JsonString(output.unit) + ",\"nominal\":" + JsonNumber(output.nominal) +
        ",\"has_answer\":" + (r.hasAnswer ? "true" : "false");
    if (r.hasAnswer)
        out += ",\"low\":" + jsonEnd(result, r.low) + ",\"high\":" + jsonEnd(result, r.high);
    // The tolerance is fixed text, as is the "1E-6 relative" in rangeLines; the search itself
    // stops at the tighter kRelativeTolerance of 1e-7. If the promise changes, both texts must
    // change with it.
    out += ",\"relative_tolerance\":1e-06,\"without_answer\":";
    out += r.withoutAnswer ? "{\"at\":" + jsonPoint(result, r.withoutAnswer->first) +
                                 ",\"message\":" + JsonString(r.withoutAnswer->second) + "}"
                           : "null";
    return out + "}";
}

std::string jsonMonteCarlo(const MonteCarloResult& mc) {
    std::ostringstream out;
    out.imbue(std::locale::classic()); // no digit grouping in a count
    out << "{\"samples\":" << mc.samples << ",\"seed\":" << mc.seed
        << ",\"without_answer\":" << mc.withoutAnswer << ",\"percentiles\":[";
    for (std::size_t i = 0; i < mc.percentiles.size(); ++i)
        out << (i ? "," : "") << "{\"percent\":" << JsonNumber(mc.percentiles[i].percent)
            << ",\"value\":" << JsonNumber(mc.percentiles[i].value) << "}";
    // The same test as in monteCarloLines: without percentiles the mean, SD, extremes and
    // histogram limits become null, so that a reader does not take their stored numbers for
    // results. The counts of samples are still written.
    bool any = !mc.percentiles.empty();
    auto number = [any](double x) { return any ? JsonNumber(x) : std::string("null"); };
    out << "],\"mean\":" << number(mc.mean) << ",\"sd\":" << number(mc.sd)
        << ",\"min\":" << number(mc.min) << ",\"max\":" << number(mc.max) << ",\"threshold\":";
    if (mc.threshold) {
        const ThresholdResult& t = *mc.threshold;
        out << "{\"side\":\"" << (t.threshold.atOrAbove ? "above" : "below")
            << "\",\"value\":" << JsonNumber(t.threshold.value)
            << ",\"probability\":" << JsonNumber(t.probability)
            << ",\"ci95_low\":" << JsonNumber(t.low95) << ",\"ci95_high\":" << JsonNumber(t.high95)
            << "}";
    } else {
        out << "null";
    }
    out << ",\"histogram\":{\"low\":" << number(mc.histogramLow)
        << ",\"high\":" << number(mc.histogramHigh) << ",\"counts\":[";
    for (std::size_t i = 0; i < mc.histogram.size(); ++i)
        out << (i ? "," : "") << mc.histogram[i];
    // Closes, in order, the counts array, the histogram object and the Monte Carlo object.
    out << "]}}";
    return out.str();
}

std::string jsonSensitivity(const UncertaintyResult& result, const OutputResult& output) {
    std::string out = "{\"inputs\":[";
    for (std::size_t i = 0; i < output.sensitivity.size(); ++i) {
        const SensitivityRow& row = output.sensitivity[i];
        // A row names its input by index into result.inputs, so rows may come in another order
        // than the inputs. The slot written below is the input's own number, not this index.
        const InputSummary& input = result.inputs[row.input];
        out += std::string(i ? "," : "") + "{\"slot\":" + std::to_string(input.slot) +
               ",\"symbol\":" + JsonString(input.symbol) +
               ",\"low\":" + JsonNumber(input.distribution.low) +
               ",\"high\":" + JsonNumber(input.distribution.high) +
               ",\"result_at_low\":" + JsonNumber(row.atLow) +
               ",\"result_at_high\":" + JsonNumber(row.atHigh) +
               ",\"share\":" + JsonNumber(row.share) + ",\"lowest\":" + JsonNumber(row.lowest) +
               ",\"highest\":" + JsonNumber(row.highest) +
               ",\"largest_change\":" + JsonNumber(row.largestChange) +
               ",\"largest_change_unbounded\":" + (row.changeUnbounded ? "true" : "false") +
               ",\"largest_change_proven\":" + (row.changeProven ? "true" : "false") +
               ",\"first_order_share\":" + JsonNumber(row.firstOrderShare) + "}";
    }
    out += "],\"warnings\":[";
    for (std::size_t i = 0; i < output.warnings.size(); ++i)
        out += (i ? "," : "") + JsonString(output.warnings[i]);
    return out + "]}";
}

// Returns bare members without braces, so that RenderJsonMembers can place the first output's
// members at the top level and wrap those of the others in objects of their own.
std::string jsonResult(const UncertaintyResult& result, const OutputResult& output) {
    return "\"range\":" + jsonRange(result, output) + ",\"monte_carlo\":" +
           (output.monteCarlo ? jsonMonteCarlo(*output.monteCarlo) : std::string("null")) +
           ",\"sensitivity\":" + jsonSensitivity(result, output);
}

// What a reader of the stored analysis needs besides the text as typed: the
// box's unit and the shape's own figures (its mode, or its mean and SD).
std::string jsonInputDetails(const InputSummary& in) {
    const Distribution& d = in.distribution;
    // The text starts with a comma, so it must follow another member. A uniform shape adds just
    // the unit, since low and high already describe it.
    std::string out = ",\"unit\":" + JsonString(in.unit);
    if (d.shape == Distribution::Shape::Triangular)
        out += ",\"mode\":" + JsonNumber(d.mode);
    if (d.shape == Distribution::Shape::Normal)
        out += ",\"mean\":" + JsonNumber(d.mean) + ",\"sd\":" + JsonNumber(d.sd);
    return out;
}

std::string jsonVaried(const UncertaintyResult& result) {
    // Indexed by the numeric value of Distribution::Shape, so the names must stay in the order of
    // that enum. A shape added there needs a name here, or the lookup reads past the end of the
    // array.
    static const char* const shapes[] = {"uniform", "triangular", "normal"};
    std::string out = "[";
    for (std::size_t k = 0; k < result.inputs.size(); ++k) {
        const InputSummary& in = result.inputs[k];
        const Distribution& d = in.distribution;
        out += std::string(k ? "," : "") + "{\"slot\":" + std::to_string(in.slot) +
               ",\"symbol\":" + JsonString(in.symbol) + ",\"given\":" + JsonString(d.text) +
               ",\"shape\":\"" + shapes[static_cast<int>(d.shape)] +
               "\",\"low\":" + JsonNumber(d.low) + ",\"high\":" + JsonNumber(d.high) +
               ",\"nominal\":" + JsonNumber(in.nominal) +
               ",\"angle\":" + (in.angle ? "true" : "false") + jsonInputDetails(in) + "}";
    }
    return out + "]";
}

} // namespace

// The heading, notes and warnings are printed in every case. After them come three outcomes: no
// outputs at all, no answer anywhere in the ranges, or a full block for each output.
std::vector<std::string> RenderHumanLines(const UncertaintyResult& result) {
    std::vector<std::string> lines;
    std::string varied = "Uncertainty, in full precision: ";
    for (std::size_t k = 0; k < result.inputs.size(); ++k)
        varied += (k ? ", " : "") + result.inputs[k].symbol + " = " +
                  result.inputs[k].distribution.describe();
    lines.push_back(varied);
    for (const std::string& note : result.notes)
        lines.push_back("  note: " + note);
    for (const std::string& warning : result.warnings)
        lines.push_back("  warning: " + warning);
    if (result.outputs.empty()) {
        if (result.message)
            lines.push_back("  Calculate shows a message, not a result: \"" + *result.message +
                            "\"");
        return lines;
    }
    // The first output speaks for the rest here: RangeSearch::evaluate succeeds or fails for a
    // point as a whole, not for one output. One line then replaces a block per output.
    if (!result.outputs.front().range.hasAnswer) {
        lines.push_back("  no answer for any combination of the ranges" +
                        (result.message ? ": \"" + *result.message + "\"" : std::string()));
        return lines;
    }
    for (const OutputResult& output : result.outputs) {
        lines.push_back(output.symbol + (output.unit.empty() ? "" : " (" + output.unit + ")") +
                        ": nominal " + optionalValue(output.nominal));
        rangeLines(lines, result, output);
        if (output.monteCarlo)
            monteCarloLines(lines, output);
        sensitivityLines(lines, result, output);
    }
    return lines;
}

// Gives members without the outer braces, so a caller can splice them into a larger object;
// RenderJsonObject adds the braces for standalone use.
std::string RenderJsonMembers(const UncertaintyResult& result) {
    std::string out = "\"varied\":" + jsonVaried(result);
    if (result.outputs.empty()) {
        // The same three keys that jsonResult writes, as null, so that a reader finds them whether
        // or not there are outputs.
        out += ",\"range\":null,\"monte_carlo\":null,\"sensitivity\":null";
    } else {
        out += "," + jsonResult(result, result.outputs.front());
    }
    out += ",\"uncertainty_message\":" + (result.message ? JsonString(*result.message) : "null");
    out += ",\"uncertainty_notes\":[";
    for (std::size_t i = 0; i < result.notes.size(); ++i)
        out += (i ? "," : "") + JsonString(result.notes[i]);
    out += "],\"uncertainty_warnings\":[";
    for (std::size_t i = 0; i < result.warnings.size(); ++i)
        out += (i ? "," : "") + JsonString(result.warnings[i]);
    out += "]";
    // The first output is already at the top level, so the loop starts at 1: with three outputs
    // the array holds the second and third. With a single output the key is left out altogether.
    if (result.outputs.size() > 1) {
        out += ",\"more_results\":[";
        for (std::size_t j = 1; j < result.outputs.size(); ++j)
            out +=
                std::string(j > 1 ? "," : "") + "{" + jsonResult(result, result.outputs[j]) + "}";
        out += "]";
    }
    return out;
}

std::string RenderJsonObject(const UncertaintyResult& result) {
    return "{" + RenderJsonMembers(result) + "}";
}

} // namespace velquor::uncertainty

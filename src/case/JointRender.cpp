/*
 * Turns a finished joint analysis into JSON text by appending pieces in a fixed order, without
 * working any figure out anew. JointResultJson walks the result from its settings down to the
 * chosen record, calling monteCarloJson for each outcome and endJson for each end of the range.
 * The range and the sensitivity refer to variables by index, which becomes a name in the text, so
 * those indices must fit result.inputs. StoredAnalyses.cpp compares this text character by
 * character: renaming or reordering a field makes analyses stored earlier come out as different.
 */
#include "case/JointRender.h"

#include "base/Json.h"

#include <sstream>

namespace velquor::cases {

namespace {

std::string monteCarloJson(const uncertainty::MonteCarloResult& mc) {
    std::string s =
        "{\"without_answer\":" + std::to_string(mc.withoutAnswer) + ",\"percentiles\":[";
    // The comma goes before each element but the first, so an empty list gives [] and nothing
    // trails; the other loops here do the same.
    for (std::size_t i = 0; i < mc.percentiles.size(); ++i)
        s += std::string(i ? "," : "") + "{\"percent\":" + JsonNumber(mc.percentiles[i].percent) +
             ",\"value\":" + JsonNumber(mc.percentiles[i].value) + "}";
    s += "],\"mean\":" + JsonNumber(mc.mean) + ",\"sd\":" + JsonNumber(mc.sd) +
         ",\"min\":" + JsonNumber(mc.min) + ",\"max\":" + JsonNumber(mc.max) + ",\"threshold\":";
    // The threshold key is written in either case, as null when the result holds none, so a reader
    // need not handle a missing field.
    if (mc.threshold)
        s += std::string("{\"side\":\"") + (mc.threshold->threshold.atOrAbove ? "above" : "below") +
             "\",\"value\":" + JsonNumber(mc.threshold->threshold.value) +
             ",\"probability\":" + JsonNumber(mc.threshold->probability) +
             ",\"ci95_low\":" + JsonNumber(mc.threshold->low95) +
             ",\"ci95_high\":" + JsonNumber(mc.threshold->high95) + "}";
    else
        s += "null";
    s += ",\"histogram\":{\"low\":" + JsonNumber(mc.histogramLow) +
         ",\"high\":" + JsonNumber(mc.histogramHigh) + ",\"counts\":[";
    for (std::size_t i = 0; i < mc.histogram.size(); ++i)
        s += (i ? "," : "") + std::to_string(mc.histogram[i]);
    // Closes the counts, the histogram and the object opened at the top.
    return s + "]}}";
}

std::string endJson(const uncertainty::RangeEndResult& end, const ChosenOutcome& chosen,
                    const std::vector<ChainInput>& inputs) {
    std::string at;
    // The two lists run side by side: with rangeInputs {2, 5} and at {0.6, 30}, inputs[2] is named
    // with 0.6 and inputs[5] with 30. The loop stops at the shorter list, so an end without a
    // point gives an empty "at".
    for (std::size_t k = 0; k < end.at.size() && k < chosen.rangeInputs.size(); ++k)
        at += std::string(k ? "," : "") + "{\"variable\":" +
              JsonString(inputs[static_cast<std::size_t>(chosen.rangeInputs[k])].name) +
              ",\"value\":" + JsonNumber(end.at[k]) + "}";
    return "{\"value\":" + JsonNumber(end.value) + ",\"at\":[" + at +
           "],\"proven\":" + (end.proven ? "true" : "false") +
           ",\"unbounded\":" + (end.unbounded ? "true" : "false") + "}";
}

} // namespace

std::string JointResultJson(const JointResult& result) {
    std::ostringstream out;
    out << "{\"samples\":" << result.samples << ",\"seed\":" << result.seed << ",\"variables\":[";
    for (std::size_t i = 0; i < result.inputs.size(); ++i) {
        const ChainInput& v = result.inputs[i];
        // Doubles pass through JsonNumber because the stream's default of six significant digits
        // would turn 1234.5678 into 1234.57. An input without a distribution has null for both low
        // and high.
        out << (i ? "," : "") << "{\"name\":" << JsonString(v.name) << ",\"version\":" << v.version
            << ",\"value\":" << JsonNumber(v.value) << ",\"unit\":" << JsonString(v.unit)
            << ",\"low\":" << (v.distribution ? JsonNumber(v.distribution->low) : "null")
            << ",\"high\":" << (v.distribution ? JsonNumber(v.distribution->high) : "null")
            << ",\"source\":" << JsonString(v.source) << "}";
    }
    out << "],\"correlations\":[";
    for (std::size_t i = 0; i < result.correlations.size(); ++i)
        out << (i ? "," : "") << "{\"first\":" << JsonString(result.correlations[i].first)
            << ",\"second\":" << JsonString(result.correlations[i].second)
            << ",\"rho\":" << JsonNumber(result.correlations[i].rho) << "}";
    out << "],\"records\":[";
    for (std::size_t i = 0; i < result.outcomes.size(); ++i) {
        const RecordOutcome& o = result.outcomes[i];
        out << (i ? "," : "") << "{\"record\":" << o.record << ",\"key\":" << JsonString(o.key)
            << ",\"box\":" << o.slot << ",\"symbol\":" << JsonString(o.symbol)
            << ",\"unit\":" << JsonString(o.unit) << ",\"nominal\":" << JsonNumber(o.nominal)
            << ",\"monte_carlo\":" << monteCarloJson(o.monteCarlo) << "}";
    }
    out << "],\"notes\":[";
    for (std::size_t i = 0; i < result.notes.size(); ++i)
        out << (i ? "," : "") << JsonString(result.notes[i]);
    out << "],\"result\":";
    // Without a chosen record the brace after null closes the whole object; otherwise the last
    // write closes the sensitivity list, the result and the whole.
    if (!result.chosen) {
        out << "null}";
        return out.str();
    }
    const ChosenOutcome& c = *result.chosen;
    // Both ends are written even when has_answer is false, so a reader has to look at that flag
    // before using them.
    out << "{\"record\":" << c.record
        << ",\"has_answer\":" << (c.range.hasAnswer ? "true" : "false")
        << ",\"low\":" << endJson(c.range.low, c, result.inputs)
        << ",\"high\":" << endJson(c.range.high, c, result.inputs) << ",\"sensitivity\":[";
    for (std::size_t i = 0; i < c.sensitivity.size(); ++i) {
        const VariableSensitivity& s = c.sensitivity[i];
        out << (i ? "," : "")
            << "{\"variable\":" << JsonString(result.inputs[static_cast<std::size_t>(s.input)].name)
            << ",\"result_at_low\":" << JsonNumber(s.atLow)
            << ",\"result_at_high\":" << JsonNumber(s.atHigh)
            << ",\"share\":" << JsonNumber(s.share) << ",\"lowest\":" << JsonNumber(s.lowest)
            << ",\"highest\":" << JsonNumber(s.highest) << "}";
    }
    out << "]}}";
    return out.str();
}

} // namespace velquor::cases

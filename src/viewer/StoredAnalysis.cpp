/*
 * Turns the JSON of a stored uncertainty analysis into the text lines printed under a record, and
 * decides which charts follow them. ReadStoredAnalysis parses the text once and hands its
 * sub-objects to helpers that return a piece of text or append whole lines, so the order of the
 * calls is the order on the page. Missing or mistyped fields read as empty, zero or false instead
 * of failing, and the helpers rely on that. The JSON itself travels along in the result.
 */
#include "viewer/StoredAnalysis.h"

#include "base/Slots.h"
#include "base/StoredSeed.h"
#include "base/Utf8Text.h"
#include "uncertainty/NumberFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace velquor {

namespace {

using uncertainty::FormatInput;
using uncertainty::FormatPercent;
using uncertainty::FormatPercentInterval;
using uncertainty::FormatValue;

// A text of the stored analysis, bounded: the file may hold any length.
std::string str(const QJsonValue& value) {
    // A value that is not a string gives an empty text here, so callers need not test for the
    // field first.
    return ShownText(value.toString().toStdString());
}

std::string withUnit(const std::string& text, const std::string& unit) {
    return unit.empty() ? text : text + " " + unit;
}

// The stored value for one percentile, or nullopt when the list lacks it or holds something other
// than a number there.
std::optional<double> percentile(const QJsonObject& mc, double percent) {
    for (const QJsonValue& entry : mc["percentiles"].toArray()) {
        const QJsonObject p = entry.toObject();
        // Exact comparison works because the percentiles asked for (2.5, 50 and 97.5) have exact
        // binary forms.
        if (p["percent"].toDouble() == percent && p["value"].isDouble())
            return p["value"].toDouble();
    }
    return std::nullopt;
}

std::string rangeLine(const QJsonObject& range, const std::string& unit) {
    if (!range["has_answer"].toBool())
        return "Range: no answer for any combination of the inputs";
    // A pole inside the ranges leaves that end without a limit.
    const auto end = [](const QJsonObject& e) {
        // The flag is tested first, since an unbounded end has no number worth printing.
        return e["unbounded"].toBool() ? std::string("unbounded")
                                       : FormatValue(e["value"].toDouble());
    };
    return "Range: " + end(range["low"].toObject()) + " to " +
           withUnit(end(range["high"].toObject()), unit);
}

// "d = 20..24 m (uniform)": the text as typed, its unit and its shape, as far
// as the analysis stored them.
std::string variedInput(const QJsonObject& input) {
    // A blank unit counts as none; otherwise withUnit would leave stray spaces before the shape or
    // the comma.
    const std::string unit = str(input["unit"]) == " " ? "" : str(input["unit"]);
    const std::string shape = str(input["shape"]);
    return withUnit(str(input["symbol"]) + " = " + str(input["given"]), unit) +
           (shape.empty() ? "" : " (" + shape + ")");
}

// Joins the inputs of one point into a text such as "d = 20, h = 3"; an empty array gives an empty
// text.
std::string pointText(const QJsonArray& at) {
    std::string text;
    for (const QJsonValue& entry : at) {
        const QJsonObject input = entry.toObject();
        text += (text.empty() ? "" : ", ") + str(input["symbol"]) + " = " +
                FormatInput(input["value"].toDouble());
    }
    return text;
}

// What the range does not say by itself: an end not proven (with the bracket
// it lies in), combinations left out for having no answer, a nominal value
// outside it.
void rangeCaveats(const QJsonObject& range, std::vector<std::string>& lines) {
    // Without an answer rangeLine has already said so, and there are no ends to qualify.
    if (!range["has_answer"].toBool())
        return;
    const QJsonObject low = range["low"].toObject(), high = range["high"].toObject();
    // A missing "proven" flag reads as false, so such an end is reported as not proven. The value
    // found is the inner end of the bracket: it is named second here and first for the highest.
    if (!low["proven"].toBool() && !low["unbounded"].toBool())
        lines.push_back("Lowest not proven: it lies between " +
                        FormatValue(low["proven_bound"].toDouble()) + " and " +
                        FormatValue(low["value"].toDouble()));
    if (!high["proven"].toBool() && !high["unbounded"].toBool())
        lines.push_back("Highest not proven: it lies between " +
                        FormatValue(high["value"].toDouble()) + " and " +
                        FormatValue(high["proven_bound"].toDouble()));
    const QJsonObject without = range["without_answer"].toObject();
    if (!without.isEmpty())
        lines.push_back("Only the combinations with an answer: at " +
                        pointText(without["at"].toArray()) + " there is none (\"" +
                        str(without["message"]) + "\")");
    // The comparison is strict, so a nominal value equal to an end adds no line: with a range of 2
    // to 5, 5 is silent and 6 is reported.
    const QJsonValue nominal = range["nominal"];
    if (nominal.isDouble() && (nominal.toDouble() < low["value"].toDouble() ||
                               nominal.toDouble() > high["value"].toDouble()))
        lines.push_back("The nominal value " + FormatValue(nominal.toDouble()) +
                        " lies outside this range");
}

// How far chance alone may have moved a threshold's probability, and over
// how many samples with an answer it was counted; nothing where the record
// kept no interval.
std::string probabilityBasis(const QJsonObject& threshold, long long samples) {
    // All or nothing: one missing bound drops the whole clause. The count is a difference of two
    // stored numbers, so an inconsistent file can make it negative.
    if (!threshold["ci95_low"].isDouble() || !threshold["ci95_high"].isDouble() || samples < 0)
        return {};
    const auto [low, high] = FormatPercentInterval(threshold["ci95_low"].toDouble(),
                                                   threshold["ci95_high"].toDouble());
    return " (95% confidence " + low + " to " + high + ", " + std::to_string(samples) +
           " samples)";
}

// The seed with every digit it was stored with (seeds run to 2^64 - 1).
std::string seedText(const QJsonValue& seed, const std::string& json) {
    if (!seed.isDouble())
        return "none";
    // A double holds every whole number only up to 2^53, so the JSON text is passed along to
    // recover the digits of larger seeds. If that yields nothing, the rounded number is shown.
    const auto exact = StoredSeed(json, seed.toDouble());
    return exact ? std::to_string(*exact) : FormatValue(seed.toDouble());
}

// Appends the sample count and median, the 2.5 to 97.5 percentile line and, where a probability is
// stored, the threshold line. The symbol and unit come from the range object, so both parts of the
// analysis name the result alike.
void monteCarloLines(const QJsonObject& mc, const std::string& symbol, const std::string& unit,
                     const std::string& json, std::vector<std::string>& lines) {
    const auto median = percentile(mc, 50), low = percentile(mc, 2.5), high = percentile(mc, 97.5);
    // A missing count reads as 0, which also leaves out the "left out" clause below.
    const long long without = mc["without_answer"].toVariant().toLongLong();
    const std::string samples =
        "Monte Carlo, " + std::to_string(mc["samples"].toVariant().toLongLong()) +
        " samples (seed " + seedText(mc["seed"], json) + ")" +
        (without > 0 ? ", " + std::to_string(without) + " without an answer left out"
                     : std::string());
    // One missing percentile is enough to end here, and the threshold line is then skipped too.
    if (!median || !low || !high) {
        lines.push_back(samples + ": no sample has an answer");
        return;
    }
    // Two short lines: the viewer does not wrap its text.
    lines.push_back(samples + ": median " + withUnit(FormatValue(*median), unit));
    lines.push_back("2.5 to 97.5 percentile: " + FormatValue(*low) + " to " +
                    withUnit(FormatValue(*high), unit));
    // The probability is based on the samples that had an answer: 10000 samples with 120 left out
    // are reported as 9880.
    const QJsonObject threshold = mc["threshold"].toObject();
    if (threshold["probability"].isDouble())
        lines.push_back(
            "Probability of " + symbol +
            (threshold["side"].toString() == QStringLiteral("below") ? " at or below "
                                                                     : " at or above ") +
            withUnit(FormatInput(threshold["value"].toDouble()), unit) + ": " +
            FormatPercent(threshold["probability"].toDouble()) +
            probabilityBasis(threshold, mc["samples"].toVariant().toLongLong() - without));
}

} // namespace

// Returns nullopt when the text is not a JSON object, or is one with neither a range nor an
// uncertainty message; LayoutRecord's analysis part needs at least one of them.
std::optional<StoredAnalysis> ReadStoredAnalysis(const std::string& json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    // Text that fails to parse gives a null document, which is not an object either, so this one
    // test covers both cases.
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonObject range = root["range"].toObject();
    StoredAnalysis analysis;
    // Kept whole because LayoutRecord passes it on with the drawing, where the chart steps take
    // their data from it.
    analysis.json = json;
    if (root["uncertainty_message"].isString())
        analysis.lines.push_back("Uncertainty: Velquor shows \"" +
                                 str(root["uncertainty_message"]) + "\"");
    // A message alone is still a result: it returns with that single line, before any chart is
    // considered.
    if (range.isEmpty())
        return analysis.lines.empty() ? std::nullopt : std::optional(analysis);
    const std::string symbol = str(range["symbol"]), unit = str(range["unit"]);
    std::string varied;
    for (const QJsonValue& input : root["varied"].toArray())
        varied += (varied.empty() ? "" : ", ") + variedInput(input.toObject());
    analysis.lines.push_back("Uncertainty of " + symbol + ", with " + varied);
    analysis.lines.push_back(rangeLine(range, unit));
    rangeCaveats(range, analysis.lines);
    const QJsonObject mc = root["monte_carlo"].toObject();
    if (!mc.isEmpty())
        monteCarloLines(mc, symbol, unit, json, analysis.lines);
    // Qt yields an empty array for a missing object or key, so these loops simply do not run on an
    // analysis without them.
    for (const QJsonValue& warning : root["sensitivity"].toObject()["warnings"].toArray())
        analysis.lines.push_back("Warning: " + str(warning));
    for (const QJsonValue& note : root["uncertainty_notes"].toArray())
        analysis.lines.push_back("Note: " + str(note));
    // Needs both bar counts and a median, so no histogram appears under the "no sample has an
    // answer" line.
    analysis.histogram =
        !mc["histogram"].toObject()["counts"].toArray().isEmpty() && percentile(mc, 50).has_value();
    // The row count sets the height of the sensitivity chart, so it is bounded here before being
    // narrowed to int, however long the stored array is.
    if (range["nominal"].isDouble())
        // One row per varied box at most, as the chart draws them.
        analysis.sensitivityRows = static_cast<int>(std::min<qsizetype>(
            root["sensitivity"].toObject()["inputs"].toArray().size(), kMaxSlots));
    return analysis;
}

} // namespace velquor

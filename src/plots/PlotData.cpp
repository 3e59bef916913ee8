/*
 * Builds the data of the histogram and sensitivity charts from two sources: the result structures
 * of an analysis, or the JSON text of a stored record. Both routes fill the same plot types, so a
 * chart need not know where its numbers came from. A function returns nothing when what its chart
 * cannot do without is absent. Stored text is read leniently: a missing or mistyped field turns
 * into an empty optional, an empty string or a default, and the checks near the top of each reader
 * decide whether enough is left to draw.
 */
#include "plots/Plots.h"

#include "base/Slots.h"
#include "base/Utf8Text.h"
#include "uncertainty/Analysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <map>

namespace velquor::plots {

namespace {

// The percentiles a chart draws out of those an analysis reports.
constexpr double kDrawnPercents[] = {2.5, 50, 97.5};

// The exact comparison of doubles works because 2.5, 50 and 97.5 have exact binary forms, so they
// also survive being written to text and read back. A percentile added to the list needs the same
// property, or has to match the very double that the analysis reports.
bool drawn(double percent) {
    for (double p : kDrawnPercents)
        if (p == percent)
            return true;
    return false;
}

std::optional<double> numberOf(const QJsonValue& value) {
    return value.isDouble() ? std::optional<double>(value.toDouble()) : std::nullopt;
}

// A stored label, bounded: the file may hold a text of any length.
std::string textOf(const QJsonValue& value) {
    return ShownText(value.toString().toStdString());
}

// A unit label as a chart prints it: a label of blanks is no unit.
std::string unitOf(const std::string& label) {
    return label.find_first_not_of(' ') == std::string::npos ? std::string() : label;
}

// The units of the varied inputs by their boxes (one entry per box read, as
// of any stored list); a record stored before the units were kept has none.
std::map<int, std::string> inputUnits(const QJsonObject& root) {
    // Keyed by box number, so the order of the stored list does not matter; if a box is listed
    // twice, the later unit replaces the earlier one.
    std::map<int, std::string> units;
    const QJsonArray varied = root["varied"].toArray();
    for (qsizetype i = 0; i < std::min<qsizetype>(varied.size(), kMaxSlots); ++i) {
        const QJsonObject input = varied[i].toObject();
        if (input["slot"].isDouble())
            units[input["slot"].toInt()] = unitOf(textOf(input["unit"]));
    }
    return units;
}

// Text that does not parse, or whose top level is an array, gives an empty object. Every lookup in
// it then comes back undefined, and both readers end at their own checks without a separate error
// path.
QJsonObject rootOf(const std::string& json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace

// Asks for percentiles as well as bins, whereas the JSON reader accepts a histogram with no
// percentiles. Only the drawn percentiles are copied.
std::optional<HistogramPlot> HistogramOf(const uncertainty::OutputResult& output) {
    if (!output.monteCarlo || output.monteCarlo->percentiles.empty() ||
        output.monteCarlo->histogram.empty())
        return std::nullopt;
    const uncertainty::MonteCarloResult& mc = *output.monteCarlo;
    HistogramPlot plot;
    plot.low = mc.histogramLow;
    plot.high = mc.histogramHigh;
    plot.counts = mc.histogram;
    plot.symbol = output.symbol;
    plot.unit = unitOf(output.unit);
    plot.nominal = output.nominal;
    for (const uncertainty::Percentile& p : mc.percentiles)
        if (drawn(p.percent))
            plot.percentiles.push_back({p.percent, p.value});
    if (mc.threshold) {
        plot.threshold = mc.threshold->threshold.value;
        plot.thresholdAtOrAbove = mc.threshold->threshold.atOrAbove;
    }
    return plot;
}

std::optional<SensitivityPlot> SensitivityOf(const uncertainty::UncertaintyResult& result,
                                             const uncertainty::OutputResult& output) {
    // The nominal result is required because it is dereferenced into the plot below.
    if (!output.nominal || output.sensitivity.empty())
        return std::nullopt;
    SensitivityPlot plot{output.symbol, unitOf(output.unit), *output.nominal, {}};
    for (const uncertainty::SensitivityRow& row : output.sensitivity) {
        // A row names its input by index into result.inputs. The index is checked by at(), which
        // throws std::out_of_range; a negative one becomes a huge unsigned value in the cast and
        // throws as well.
        const uncertainty::InputSummary& input =
            result.inputs.at(static_cast<std::size_t>(row.input));
        // The order is the output at the input's low and high ends first, then those two ends
        // themselves; the JSON reader fills the fields in the same order.
        plot.inputs.push_back({input.symbol, row.atLow, row.atHigh, input.distribution.low,
                               input.distribution.high, unitOf(input.unit)});
    }
    return plot;
}

std::optional<HistogramPlot> HistogramFromJson(const std::string& json) {
    const QJsonObject root = rootOf(json);
    const QJsonObject range = root["range"].toObject();
    const QJsonObject mc = root["monte_carlo"].toObject();
    const QJsonObject histogram = mc["histogram"].toObject();
    const std::optional<double> low = numberOf(histogram["low"]);
    const std::optional<double> high = numberOf(histogram["high"]);
    const QJsonArray counts = histogram["counts"].toArray();
    // The range ends and at least one bin are the minimum; symbol, unit, nominal, percentiles and
    // threshold may all be absent.
    if (!low || !high || counts.isEmpty())
        return std::nullopt;
    HistogramPlot plot;
    plot.low = *low;
    plot.high = *high;
    plot.symbol = textOf(range["symbol"]);
    plot.unit = unitOf(textOf(range["unit"]));
    plot.nominal = numberOf(range["nominal"]);
    // Going through a variant reads counts as 64-bit integers. A null entry becomes 0 but still
    // takes its place, so the bins after it do not shift.
    for (const QJsonValue& count : counts)
        plot.counts.push_back(count.toVariant().toLongLong());
    for (const QJsonValue& entry : mc["percentiles"].toArray()) {
        const std::optional<double> percent = numberOf(entry.toObject()["percent"]);
        const std::optional<double> value = numberOf(entry.toObject()["value"]);
        // An entry lacking either number is dropped on its own, without losing the others.
        if (percent && value && drawn(*percent))
            plot.percentiles.push_back({*percent, *value});
    }
    const QJsonObject threshold = mc["threshold"].toObject();
    plot.threshold = numberOf(threshold["value"]);
    // Anything but "below", a missing side included, reads as at or above. With no stored
    // threshold the value stays empty while this flag is still true, so the value has to be tested
    // first.
    plot.thresholdAtOrAbove = threshold["side"].toString() != QStringLiteral("below");
    return plot;
}

std::optional<SensitivityPlot> SensitivityFromJson(const std::string& json) {
    const QJsonObject root = rootOf(json);
    const QJsonObject range = root["range"].toObject();
    const std::optional<double> nominal = numberOf(range["nominal"]);
    const QJsonArray inputs = root["sensitivity"].toObject()["inputs"].toArray();
    if (!nominal || inputs.isEmpty())
        return std::nullopt;
    SensitivityPlot plot{textOf(range["symbol"]), unitOf(textOf(range["unit"])), *nominal, {}};
    const std::map<int, std::string> units = inputUnits(root);
    // One row per varied box: a text that lists more was not written by an
    // analysis, and its rows are not drawn.
    for (const QJsonValue& entry : inputs) {
        if (plot.inputs.size() >= static_cast<std::size_t>(kMaxSlots))
            break;
        const QJsonObject input = entry.toObject();
        // The unit is stored with the varied inputs, not with the sensitivity rows, so it is
        // looked up by box number. A row without a numeric slot, or whose box is not in the map,
        // gets an empty unit.
        const auto unit =
            input["slot"].isDouble() ? units.find(input["slot"].toInt()) : units.end();
        // A result or limit that is missing stays an empty optional and its row is still added, so
        // whoever draws the row must check each of the four.
        plot.inputs.push_back({textOf(input["symbol"]), numberOf(input["result_at_low"]),
                               numberOf(input["result_at_high"]), numberOf(input["low"]),
                               numberOf(input["high"]),
                               unit == units.end() ? std::string() : unit->second});
    }
    return plot;
}

} // namespace velquor::plots

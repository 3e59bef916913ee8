#include "plots/Plots.h"

#include "base/Slots.h"
#include "base/Utf8Text.h"
#include "uncertainty/Analysis.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velquor::plots {

namespace {

// The percentiles a chart draws out of those an analysis reports.
constexpr double kDrawnPercents[] = {2.5, 50, 97.5};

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

QJsonObject rootOf(const std::string& json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    return document.isObject() ? document.object() : QJsonObject();
}

} // namespace

std::optional<HistogramPlot> HistogramOf(const uncertainty::OutputResult& output) {
    if (!output.monteCarlo || output.monteCarlo->percentiles.empty() ||
        output.monteCarlo->histogram.empty())
        return std::nullopt;
    const uncertainty::MonteCarloResult& mc = *output.monteCarlo;
    HistogramPlot plot{mc.histogramLow, mc.histogramHigh,
                       mc.histogram,    output.symbol,
                       output.unit,     {},
                       std::nullopt,    true};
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
    if (!output.nominal || output.sensitivity.empty())
        return std::nullopt;
    SensitivityPlot plot{output.symbol, output.unit, *output.nominal, {}};
    for (const uncertainty::SensitivityRow& row : output.sensitivity)
        plot.inputs.push_back(
            {result.inputs.at(static_cast<std::size_t>(row.input)).symbol, row.atLow, row.atHigh});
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
    if (!low || !high || counts.isEmpty())
        return std::nullopt;
    HistogramPlot plot{*low, *high,        {},  textOf(range["symbol"]), textOf(range["unit"]),
                       {},   std::nullopt, true};
    for (const QJsonValue& count : counts)
        plot.counts.push_back(count.toVariant().toLongLong());
    for (const QJsonValue& entry : mc["percentiles"].toArray()) {
        const std::optional<double> percent = numberOf(entry.toObject()["percent"]);
        const std::optional<double> value = numberOf(entry.toObject()["value"]);
        if (percent && value && drawn(*percent))
            plot.percentiles.push_back({*percent, *value});
    }
    const QJsonObject threshold = mc["threshold"].toObject();
    plot.threshold = numberOf(threshold["value"]);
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
    SensitivityPlot plot{textOf(range["symbol"]), textOf(range["unit"]), *nominal, {}};
    // One row per varied box: a text that lists more was not written by an
    // analysis, and its rows are not drawn.
    for (const QJsonValue& entry : inputs) {
        if (plot.inputs.size() >= static_cast<std::size_t>(kMaxSlots))
            break;
        const QJsonObject input = entry.toObject();
        plot.inputs.push_back({textOf(input["symbol"]), numberOf(input["result_at_low"]),
                               numberOf(input["result_at_high"])});
    }
    return plot;
}

} // namespace velquor::plots

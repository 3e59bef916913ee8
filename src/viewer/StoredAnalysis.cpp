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
using uncertainty::FormatValue;

// A text of the stored analysis, bounded: the file may hold any length.
std::string str(const QJsonValue& value) {
    return ShownText(value.toString().toStdString());
}

std::string withUnit(const std::string& text, const std::string& unit) {
    return unit.empty() ? text : text + " " + unit;
}

std::optional<double> percentile(const QJsonObject& mc, double percent) {
    for (const QJsonValue& entry : mc["percentiles"].toArray()) {
        const QJsonObject p = entry.toObject();
        if (p["percent"].toDouble() == percent && p["value"].isDouble())
            return p["value"].toDouble();
    }
    return std::nullopt;
}

std::string rangeLine(const QJsonObject& range, const std::string& unit) {
    if (!range["has_answer"].toBool())
        return "Range: no answer for any combination of the inputs";
    return "Range: " + FormatValue(range["low"].toObject()["value"].toDouble()) + " to " +
           withUnit(FormatValue(range["high"].toObject()["value"].toDouble()), unit);
}

// The seed with every digit it was stored with (seeds run to 2^64 - 1).
std::string seedText(const QJsonValue& seed, const std::string& json) {
    if (!seed.isDouble())
        return "none";
    const auto exact = StoredSeed(json, seed.toDouble());
    return exact ? std::to_string(*exact) : FormatValue(seed.toDouble());
}

void monteCarloLines(const QJsonObject& mc, const std::string& symbol, const std::string& unit,
                     const std::string& json, std::vector<std::string>& lines) {
    const auto median = percentile(mc, 50), low = percentile(mc, 2.5), high = percentile(mc, 97.5);
    const std::string samples = "Monte Carlo, " +
                                std::to_string(mc["samples"].toVariant().toLongLong()) +
                                " samples (seed " + seedText(mc["seed"], json) + ")";
    if (!median || !low || !high) {
        lines.push_back(samples + ": no sample has an answer");
        return;
    }
    // Two short lines: the viewer does not wrap its text.
    lines.push_back(samples + ": median " + withUnit(FormatValue(*median), unit));
    lines.push_back("2.5 to 97.5 percentile: " + FormatValue(*low) + " to " +
                    withUnit(FormatValue(*high), unit));
    const QJsonObject threshold = mc["threshold"].toObject();
    if (threshold["probability"].isDouble())
        lines.push_back("Probability of " + symbol +
                        (threshold["side"].toString() == QStringLiteral("below")
                             ? " at or below "
                             : " at or above ") +
                        withUnit(FormatInput(threshold["value"].toDouble()), unit) + ": " +
                        FormatPercent(threshold["probability"].toDouble()));
}

} // namespace

std::optional<StoredAnalysis> ReadStoredAnalysis(const std::string& json) {
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject())
        return std::nullopt;
    const QJsonObject root = document.object();
    const QJsonObject range = root["range"].toObject();
    StoredAnalysis analysis;
    analysis.json = json;
    if (root["uncertainty_message"].isString())
        analysis.lines.push_back("Uncertainty: Velquor shows \"" +
                                 str(root["uncertainty_message"]) + "\"");
    if (range.isEmpty())
        return analysis.lines.empty() ? std::nullopt : std::optional(analysis);
    const std::string symbol = str(range["symbol"]), unit = str(range["unit"]);
    std::string varied;
    for (const QJsonValue& input : root["varied"].toArray())
        varied += (varied.empty() ? "" : ", ") + str(input.toObject()["symbol"]) + " = " +
                  str(input.toObject()["given"]);
    analysis.lines.push_back("Uncertainty of " + symbol + ", with " + varied);
    analysis.lines.push_back(rangeLine(range, unit));
    const QJsonObject mc = root["monte_carlo"].toObject();
    if (!mc.isEmpty())
        monteCarloLines(mc, symbol, unit, json, analysis.lines);
    analysis.histogram =
        !mc["histogram"].toObject()["counts"].toArray().isEmpty() && percentile(mc, 50).has_value();
    if (range["nominal"].isDouble())
        // One row per varied box at most, as the chart draws them.
        analysis.sensitivityRows = static_cast<int>(std::min<qsizetype>(
            root["sensitivity"].toObject()["inputs"].toArray().size(), kMaxSlots));
    return analysis;
}

} // namespace velquor

#include "worked/UncertaintyLines.h"

#include "base/Slots.h"
#include "base/StoredSeed.h"
#include "base/Utf8Text.h"
#include "worked/WorkedNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velquor::worked {

namespace {

// A text of the stored analysis, bounded: the file may hold any length.
std::string str(const QJsonValue& value) {
    return ShownText(value.toString().toStdString());
}

// The first entries of a stored list, by default at most one per box: a list
// longer than an analysis writes was not written by one, and the rest of it
// is not printed.
QJsonArray firstEntries(const QJsonArray& list, qsizetype most = kMaxSlots) {
    QJsonArray first;
    for (const QJsonValue& entry : list) {
        if (first.size() >= most)
            break;
        first.append(entry);
    }
    return first;
}

std::string number(const QJsonValue& value) {
    return value.isDouble() ? StepNumber(value.toDouble()) : "none";
}

std::string withUnit(const std::string& text, const std::string& unit) {
    return unit.empty() ? text : text + " " + unit;
}

void variedLine(const QJsonArray& varied, std::vector<std::string>& lines) {
    std::string line;
    for (const QJsonValue& input : firstEntries(varied)) {
        const QJsonObject in = input.toObject();
        line += (line.empty() ? "" : ", ") + str(in["symbol"]) + " = " + str(in["given"]);
    }
    if (!line.empty())
        lines.push_back("Inputs varied: " + line);
}

void rangeLine(const QJsonObject& range, std::vector<std::string>& lines) {
    const std::string symbol = str(range["symbol"]);
    const std::string unit = str(range["unit"]);
    if (!range["has_answer"].toBool()) {
        lines.push_back("Range of " + symbol + ": no answer for any combination of the inputs");
        return;
    }
    const QJsonObject low = range["low"].toObject();
    const QJsonObject high = range["high"].toObject();
    const bool proven = low["proven"].toBool() && high["proven"].toBool();
    lines.push_back("Range of " + symbol + ": " + number(low["value"]) + " to " +
                    withUnit(number(high["value"]), unit) +
                    (proven ? " (proven bounds)" : " (found by search)"));
}

// The seed with every digit it was stored with (seeds run to 2^64 - 1).
std::string seedText(const QJsonValue& seed, const std::string& json) {
    if (!seed.isDouble())
        return "none";
    const auto exact = StoredSeed(json, seed.toDouble());
    return exact ? std::to_string(*exact) : number(seed);
}

void monteCarloLine(const QJsonObject& mc, const std::string& symbol, const std::string& unit,
                    const std::string& json, std::vector<std::string>& lines) {
    if (mc.isEmpty())
        return;
    std::string line = "Monte Carlo of " + symbol + ": " +
                       std::to_string(mc["samples"].toVariant().toLongLong()) + " samples (seed " +
                       seedText(mc["seed"], json) + "), mean " + number(mc["mean"]) +
                       ", standard deviation " + withUnit(number(mc["sd"]), unit);
    std::string percentiles;
    for (const QJsonValue& p : mc["percentiles"].toArray()) {
        const QJsonObject percentile = p.toObject();
        percentiles += (percentiles.empty() ? "" : ", ") + number(percentile["percent"]) +
                       "%: " + number(percentile["value"]);
    }
    if (!percentiles.empty())
        line += "; percentiles " + percentiles;
    lines.push_back(line);
    const QJsonObject threshold = mc["threshold"].toObject();
    if (threshold.isEmpty())
        return;
    const bool above = threshold["side"].toString() != QStringLiteral("below");
    lines.push_back("Probability of " + symbol + (above ? " at or above " : " at or below ") +
                    withUnit(number(threshold["value"]), unit) + ": " +
                    number(threshold["probability"]) + " (95% confidence " +
                    number(threshold["ci95_low"]) + " to " + number(threshold["ci95_high"]) + ")");
}

void sensitivityLines(const QJsonObject& sensitivity, std::vector<std::string>& lines) {
    for (const QJsonValue& row : firstEntries(sensitivity["inputs"].toArray())) {
        const QJsonObject input = row.toObject();
        lines.push_back("Sensitivity to " + str(input["symbol"]) + ": " + number(input["low"]) +
                        " gives " + number(input["result_at_low"]) + ", " + number(input["high"]) +
                        " gives " + number(input["result_at_high"]) + "; share " +
                        StepNumber(100 * input["share"].toDouble()) + "%");
    }
}

void resultLines(const QJsonObject& result, const std::string& json,
                 std::vector<std::string>& lines) {
    const QJsonObject range = result["range"].toObject();
    if (!range.isEmpty())
        rangeLine(range, lines);
    monteCarloLine(result["monte_carlo"].toObject(), str(range["symbol"]), str(range["unit"]), json,
                   lines);
    sensitivityLines(result["sensitivity"].toObject(), lines);
}

} // namespace

std::vector<std::string> UncertaintyLines(const std::string& json) {
    std::vector<std::string> lines;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject())
        return lines;
    const QJsonObject root = document.object();
    variedLine(root["varied"].toArray(), lines);
    resultLines(root, json, lines);
    for (const QJsonValue& more : firstEntries(root["more_results"].toArray()))
        resultLines(more.toObject(), json, lines);
    if (root["uncertainty_message"].isString())
        lines.push_back("Velquor shows: \"" + str(root["uncertainty_message"]) + "\"");
    // A few notes per result at most.
    for (const QJsonValue& note : firstEntries(root["uncertainty_notes"].toArray(), 4 * kMaxSlots))
        lines.push_back("Note: " + str(note));
    return lines;
}

} // namespace velquor::worked

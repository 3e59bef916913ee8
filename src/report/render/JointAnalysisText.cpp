/*
 * Turns the JSON of a stored joint analysis into plain lines for the report. The settings line
 * comes from the stored row's own fields; the JSON then gives a few lines for each record and,
 * where it holds a chosen result, that result's range and sensitivity. Figures are read and
 * formatted, not recomputed, and a missing number shows as "n/a" in most places instead of
 * stopping the report.
 */
#include "report/render/JointAnalysisText.h"

#include "base/Utf8Text.h"
#include "uncertainty/NumberFormat.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace velquor::worked {

namespace {

using uncertainty::FormatInput;
using uncertainty::FormatPercent;
using uncertainty::FormatValue;

// A value that is absent or not a string becomes an empty text here, which withUnit and the
// callers then simply join in.
std::string textOf(const QJsonValue& v) {
    return ShownText(v.toString().toStdString());
}

std::string valueOf(const QJsonValue& v) {
    return v.isDouble() ? FormatValue(v.toDouble()) : std::string("n/a");
}

std::string withUnit(const std::string& symbol, const std::string& unit) {
    return unit.empty() ? symbol : symbol + " (" + unit + ")";
}

// The exact comparison works because 2.5, 50 and 97.5, the values asked for here, have exact
// binary forms. A percentile that was not stored gives "n/a".
std::string percentile(const QJsonArray& percentiles, double percent) {
    for (const QJsonValue& p : percentiles)
        if (p["percent"].toDouble() == percent)
            return valueOf(p["value"]);
    return "n/a";
}

// Appends one to three lines for a record: its nominal value, its Monte Carlo figures, and the
// threshold probability if one was stored.
void recordLines(std::vector<std::string>& lines, const QJsonObject& r) {
    const std::string symbol = textOf(r["symbol"]);
    lines.push_back("Record " + std::to_string(r["record"].toInteger()) + " " + textOf(r["key"]) +
                    ", " + withUnit(symbol, textOf(r["unit"])) + ": nominal " +
                    (r["nominal"].isDouble() ? FormatValue(r["nominal"].toDouble())
                                             : std::string("(no answer)")));
    const QJsonObject mc = r["monte_carlo"].toObject();
    const QJsonArray percentiles = mc["percentiles"].toArray();
    const std::string without = std::to_string(mc["without_answer"].toInteger());
    // No percentiles means that no sample gave an answer, so the line says that instead of a row
    // of "n/a", and the threshold is left out too.
    if (percentiles.isEmpty()) {
        lines.push_back("  no sample has an answer (" + without + " without)");
        return;
    }
    lines.push_back("  median " + percentile(percentiles, 50) + ", 95% band " +
                    percentile(percentiles, 2.5) + " .. " + percentile(percentiles, 97.5) +
                    ", mean " + valueOf(mc["mean"]) + ", SD " + valueOf(mc["sd"]) +
                    ", samples without an answer " + without);
    const QJsonObject threshold = mc["threshold"].toObject();
    // An absent threshold reads as an empty object and prints no line. Any side other than "above"
    // is shown as "<=".
    if (!threshold.isEmpty())
        lines.push_back(
            "  P(" + symbol + (threshold["side"].toString() == "above" ? " >= " : " <= ") +
            FormatInput(threshold["value"].toDouble()) +
            ") = " + valueOf(threshold["probability"]) + " (95% interval " +
            valueOf(threshold["ci95_low"]) + " .. " + valueOf(threshold["ci95_high"]) + ")");
}

// Describes one end of the range and where it is reached, such as "low 1.5 (proven) at a = 2, b =
// 3". Unbounded is tested first, so an end marked both unbounded and proven shows as unbounded.
std::string endLine(const char* which, const QJsonObject& end) {
    std::string line = std::string(which) + " " + valueOf(end["value"]);
    line += end["unbounded"].toBool() ? " (unbounded)"
            : end["proven"].toBool()  ? " (proven)"
                                      : " (not proven)";
    std::string at;
    for (const QJsonValue& point : end["at"].toArray())
        at += (at.empty() ? "" : ", ") + textOf(point["variable"]) + " = " +
              FormatInput(point["value"].toDouble());
    return line + (at.empty() ? "" : " at " + at);
}

// The chosen result's symbol and unit, from its record's figures.
std::string chosenName(const QJsonObject& root, qint64 record) {
    for (const QJsonValue& r : root["records"].toArray())
        if (r["record"].toInteger() == record)
            return ", " + withUnit(textOf(r["symbol"]), textOf(r["unit"]));
    // With no matching record the heading simply goes without a name.
    return "";
}

// Writes the chosen result's block. The range and its two ends need an answer, while the
// sensitivity heading and its lines are written in both cases.
void chosenLines(std::vector<std::string>& lines, const QJsonObject& root) {
    const QJsonObject chosen = root["result"].toObject();
    const qint64 record = chosen["record"].toInteger();
    lines.push_back("Result of record " + std::to_string(record) + chosenName(root, record) +
                    " over the case's variables:");
    if (!chosen["has_answer"].toBool()) {
        lines.push_back("  range: no combination has an answer");
    } else {
        lines.push_back("  range: " + valueOf(chosen["low"]["value"]) + " .. " +
                        valueOf(chosen["high"]["value"]));
        lines.push_back("  " + endLine("low", chosen["low"].toObject()));
        lines.push_back("  " + endLine("high", chosen["high"].toObject()));
    }
    lines.push_back("  sensitivity (each variable alone, the others at their values):");
    for (const QJsonValue& s : chosen["sensitivity"].toArray())
        lines.push_back("    " + textOf(s["variable"]) + ": at its low end " +
                        valueOf(s["result_at_low"]) + ", at its high end " +
                        valueOf(s["result_at_high"]) + ", share " +
                        FormatPercent(s["share"].toDouble()));
}

} // namespace

std::vector<std::string> StoredJointLines(const cases::StoredAnalysis& stored) {
    std::vector<std::string> lines{"Stored " + ShownText(stored.storedAtUtc) + ": " +
                                   std::to_string(stored.samples) + " samples, seed " +
                                   std::to_string(stored.seed)};
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(stored.json));
    // Text that does not parse gives a null document, which is not an object either, so this one
    // test covers both broken JSON and JSON of another shape. The settings line above it is kept.
    if (!document.isObject()) {
        lines.push_back("The stored joint analysis cannot be read: its figures are not shown.");
        return lines;
    }
    const QJsonObject root = document.object();
    for (const QJsonValue& r : root["records"].toArray())
        recordLines(lines, r.toObject());
    // The chosen result is optional; without it the lines end after the records.
    if (root["result"].isObject())
        chosenLines(lines, root);
    return lines;
}

} // namespace velquor::worked

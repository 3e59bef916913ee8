#include "worked/UncertaintyLines.h"

#include "base/Slots.h"
#include "base/StoredSeed.h"
#include "base/Utf8Text.h"
#include "worked/WorkedNumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <map>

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

// A unit stored empty or as one blank is no unit.
std::string unitOf(const QJsonObject& object) {
    const std::string unit = str(object["unit"]);
    return unit == " " ? std::string() : unit;
}

// "d = 20..24 m (uniform from 20 to 24)", "f = normal:0.7,0.05 (normal,
// mean 0.7, SD 0.05; range 0.55 to 0.85)": the text as typed with its unit,
// then the shape Monte Carlo drew from, as far as the analysis stored it.
std::string variedInput(const QJsonObject& in) {
    std::string text = withUnit(str(in["symbol"]) + " = " + str(in["given"]), unitOf(in));
    const std::string shape = str(in["shape"]);
    if (shape.empty())
        return text;
    const std::string range = number(in["low"]) + " to " + number(in["high"]);
    if (shape == "triangular")
        return text + " (triangular from " + range +
               (in["mode"].isDouble() ? ", mode " + number(in["mode"]) : std::string()) + ")";
    if (shape == "normal")
        return text + " (normal" +
               (in["mean"].isDouble() ? ", mean " + number(in["mean"]) + ", SD " + number(in["sd"])
                                      : std::string()) +
               "; range " + range + ")";
    return text + " (" + shape + " from " + range + ")";
}

void variedLine(const QJsonArray& varied, std::vector<std::string>& lines) {
    std::string line;
    for (const QJsonValue& input : firstEntries(varied))
        line += (line.empty() ? "" : "; ") + variedInput(input.toObject());
    if (!line.empty())
        lines.push_back("Inputs varied: " + line);
}

// "H = 3, f = 0.1": a point of the varied inputs.
std::string pointText(const QJsonArray& at) {
    std::string text;
    for (const QJsonValue& entry : at) {
        const QJsonObject input = entry.toObject();
        text += (text.empty() ? "" : ", ") + str(input["symbol"]) + " = " + number(input["value"]);
    }
    return text;
}

// What a reader must know to read the range right: an end the search did
// not prove (with the bracket it is known to lie in), the combinations left
// out for having no answer, a nominal value outside the range.
void rangeCaveats(const QJsonObject& range, std::vector<std::string>& lines) {
    const QJsonObject low = range["low"].toObject();
    const QJsonObject high = range["high"].toObject();
    // An unbounded end (a pole inside the ranges) has no bracket to give.
    if (low["unbounded"].toBool())
        lines.push_back("Lowest: unbounded, the result falls without limit within the ranges "
                        "(the lowest found is " +
                        number(low["value"]) + ")");
    else if (!low["proven"].toBool())
        lines.push_back("Lowest not proven: the search stopped at its limit; the lowest lies "
                        "between " +
                        number(low["proven_bound"]) + " and " + number(low["value"]));
    if (high["unbounded"].toBool())
        lines.push_back("Highest: unbounded, the result grows without limit within the ranges "
                        "(the highest found is " +
                        number(high["value"]) + ")");
    else if (!high["proven"].toBool())
        lines.push_back("Highest not proven: the search stopped at its limit; the highest lies "
                        "between " +
                        number(high["value"]) + " and " + number(high["proven_bound"]));
    const QJsonObject without = range["without_answer"].toObject();
    if (!without.isEmpty())
        lines.push_back("The range covers only the combinations that have an answer; at " +
                        pointText(without["at"].toArray()) + " there is none: \"" +
                        str(without["message"]) + "\"");
    const QJsonValue nominal = range["nominal"];
    if (nominal.isDouble() && low["value"].isDouble() && high["value"].isDouble() &&
        (nominal.toDouble() < low["value"].toDouble() ||
         nominal.toDouble() > high["value"].toDouble()))
        lines.push_back("The nominal value " + number(nominal) + " lies outside this range");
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
    const auto end = [](const QJsonObject& e) {
        return e["unbounded"].toBool() ? std::string("unbounded") : number(e["value"]);
    };
    lines.push_back("Range of " + symbol + ": " + end(low) + " to " + withUnit(end(high), unit) +
                    (proven ? " (proven bounds)" : " (not proven; see below)"));
    rangeCaveats(range, lines);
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
    // Samples without an answer are left out of every figure that follows.
    const long long without = mc["without_answer"].toVariant().toLongLong();
    std::string line =
        "Monte Carlo of " + symbol + ": " + std::to_string(mc["samples"].toVariant().toLongLong()) +
        " samples (seed " + seedText(mc["seed"], json) + ")" +
        (without > 0 ? ", " + std::to_string(without) + " without an answer and left out"
                     : std::string()) +
        ", mean " + number(mc["mean"]) + ", standard deviation " + withUnit(number(mc["sd"]), unit);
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

// The unit of each varied input by its box, for lines that quote its values.
using UnitsBySlot = std::map<int, std::string>;

UnitsBySlot unitsOfVaried(const QJsonArray& varied) {
    UnitsBySlot units;
    for (const QJsonValue& input : varied)
        units[input.toObject()["slot"].toInt(-1)] = unitOf(input.toObject());
    return units;
}

// "Sensitivity to d: 20 m gives 59.6794 KPH, 24 m gives 65.3755 KPH; share
// 61.8484%": each value with its unit, as the chart labels them.
void sensitivityLines(const QJsonObject& sensitivity, const UnitsBySlot& inputUnits,
                      const std::string& resultUnit, std::vector<std::string>& lines) {
    for (const QJsonValue& row : firstEntries(sensitivity["inputs"].toArray())) {
        const QJsonObject input = row.toObject();
        const auto found = inputUnits.find(input["slot"].toInt(-1));
        const std::string unit = found == inputUnits.end() ? std::string() : found->second;
        lines.push_back("Sensitivity to " + str(input["symbol"]) + ": " +
                        withUnit(number(input["low"]), unit) + " gives " +
                        withUnit(number(input["result_at_low"]), resultUnit) + ", " +
                        withUnit(number(input["high"]), unit) + " gives " +
                        withUnit(number(input["result_at_high"]), resultUnit) + "; share " +
                        StepNumber(100 * input["share"].toDouble()) + "%");
    }
    for (const QJsonValue& warning : sensitivity["warnings"].toArray())
        lines.push_back("Warning: " + str(warning));
}

void resultLines(const QJsonObject& result, const UnitsBySlot& inputUnits, const std::string& json,
                 std::vector<std::string>& lines) {
    const QJsonObject range = result["range"].toObject();
    if (!range.isEmpty())
        rangeLine(range, lines);
    monteCarloLine(result["monte_carlo"].toObject(), str(range["symbol"]), str(range["unit"]), json,
                   lines);
    sensitivityLines(result["sensitivity"].toObject(), inputUnits, unitOf(range), lines);
}

} // namespace

std::vector<std::string> UncertaintyLines(const std::string& json) {
    std::vector<std::string> lines;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject())
        return lines;
    const QJsonObject root = document.object();
    variedLine(root["varied"].toArray(), lines);
    const UnitsBySlot inputUnits = unitsOfVaried(root["varied"].toArray());
    resultLines(root, inputUnits, json, lines);
    for (const QJsonValue& more : firstEntries(root["more_results"].toArray()))
        resultLines(more.toObject(), inputUnits, json, lines);
    if (root["uncertainty_message"].isString())
        lines.push_back("Velquor shows: \"" + str(root["uncertainty_message"]) + "\"");
    // A few notes per result at most.
    for (const QJsonValue& note : firstEntries(root["uncertainty_notes"].toArray(), 4 * kMaxSlots))
        lines.push_back("Note: " + str(note));
    return lines;
}

} // namespace velquor::worked

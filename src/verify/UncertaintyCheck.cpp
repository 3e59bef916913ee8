#include "verify/UncertaintyCheck.h"

#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "worked/WorkedCalculation.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <stdexcept>

namespace velquor {

namespace {

// A row with many differing members (a changed seed moves every figure)
// names this many and counts the rest.
constexpr std::size_t kNamedDifferences = 12;

// The stored text cannot be read back as the settings of an analysis; the
// message names the member.
struct UnreadableSettings : std::runtime_error {
    using std::runtime_error::runtime_error;
};

std::string shown(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return ShortestText(value.toDouble());
    case QJsonValue::String:
        return value.toString().toStdString();
    case QJsonValue::Bool:
        return value.toBool() ? "true" : "false";
    case QJsonValue::Null:
        return "null";
    case QJsonValue::Undefined:
        return "(missing)";
    case QJsonValue::Array:
        return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact).toStdString();
    case QJsonValue::Object:
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact).toStdString();
    }
    return "";
}

bool sameNumber(double stored, double recomputed) {
    return stored == recomputed ||
           std::fabs(stored - recomputed) <=
               kResultRelativeTolerance * std::max(std::fabs(stored), std::fabs(recomputed));
}

// ------------------------------------------------------- the settings

QJsonObject objectMember(const QJsonObject& object, const char* name, const std::string& path) {
    if (!object[name].isObject())
        throw UnreadableSettings(path + " is not an object");
    return object[name].toObject();
}

double numberMember(const QJsonObject& object, const char* name, const std::string& path) {
    if (!object[name].isDouble())
        throw UnreadableSettings(path + " is not a number");
    return object[name].toDouble();
}

// The seed as its digits stand in the text: a JSON reader keeps numbers as
// doubles, which hold whole numbers exactly only up to 2^53.
std::uint64_t seedOf(const std::string& json, double read) {
    const std::size_t member = json.find("\"seed\":", json.find("\"monte_carlo\":"));
    if (member != std::string::npos) {
        const char* digits = json.data() + member + 7;
        std::uint64_t seed = 0;
        const auto parsed = std::from_chars(digits, json.data() + json.size(), seed);
        if (parsed.ec == std::errc() && sameNumber(static_cast<double>(seed), read))
            return seed;
    }
    if (read < 0 || read != std::floor(read) || read >= 18446744073709551616.0)
        throw UnreadableSettings("monte_carlo.seed is not a whole number from 0 up");
    return static_cast<std::uint64_t>(read);
}

uncertainty::VariedInput variedInput(const QJsonValue& entry, const CalculationRow& row,
                                     const std::string& path) {
    if (!entry.isObject())
        throw UnreadableSettings(path + " is not an object");
    const QJsonObject input = entry.toObject();
    const double slot = numberMember(input, "slot", path + ".slot");
    if (slot != std::floor(slot) || slot < 0 || slot >= static_cast<double>(row.boxes.size()))
        throw UnreadableSettings(path + ".slot is not a box of this calculation");
    if (!input["given"].isString())
        throw UnreadableSettings(path + ".given is not a text");
    // ±T is read around the number the box held, as when it was typed.
    const std::string boxText = row.boxes[static_cast<std::size_t>(slot)].text.value_or("");
    const std::optional<double> nominal =
        boxText.empty() ? std::nullopt : std::optional<double>(TextValue(boxText));
    try {
        return {static_cast<int>(slot),
                uncertainty::ParseDistribution(input["given"].toString().toStdString(), nominal)};
    } catch (const uncertainty::RangeTextError& e) {
        throw UnreadableSettings(path + ".given: " + e.what());
    }
}

std::optional<uncertainty::MonteCarloSettings> monteCarloSettings(const QJsonObject& root,
                                                                  const std::string& json) {
    if (root["monte_carlo"].isNull())
        return std::nullopt;
    const QJsonObject mc = objectMember(root, "monte_carlo", "monte_carlo");
    uncertainty::MonteCarloSettings settings;
    const double samples = numberMember(mc, "samples", "monte_carlo.samples");
    if (samples != std::floor(samples) || samples < 1 ||
        samples > static_cast<double>(uncertainty::kMaxSamples))
        throw UnreadableSettings("monte_carlo.samples is not a whole number from 1 to " +
                                 std::to_string(uncertainty::kMaxSamples));
    settings.samples = static_cast<long long>(samples);
    settings.seed = seedOf(json, numberMember(mc, "seed", "monte_carlo.seed"));
    if (!mc["threshold"].isNull()) {
        const QJsonObject threshold = objectMember(mc, "threshold", "monte_carlo.threshold");
        const QString side = threshold["side"].toString();
        if (side != QStringLiteral("above") && side != QStringLiteral("below"))
            throw UnreadableSettings("monte_carlo.threshold.side is neither above nor below");
        settings.threshold =
            uncertainty::Threshold{side == QStringLiteral("above"),
                                   numberMember(threshold, "value", "monte_carlo.threshold.value")};
    }
    return settings;
}

uncertainty::UncertaintyRequest requestOf(const CalculationRow& row, const QJsonObject& root,
                                          const std::string& json) {
    const std::optional<uncertainty::FormulaState> panel = worked::StateOfRow(row);
    if (!panel)
        throw UnreadableSettings("this program does not carry formula " + row.formulaKey);
    if (!root["varied"].isArray() || root["varied"].toArray().isEmpty())
        throw UnreadableSettings("varied is not a list of varied boxes");
    uncertainty::UncertaintyRequest request{*panel, {}, monteCarloSettings(root, json)};
    const QJsonArray varied = root["varied"].toArray();
    for (qsizetype i = 0; i < varied.size(); ++i)
        request.varied.push_back(variedInput(varied[i], row, "varied[" + std::to_string(i) + "]"));
    return request;
}

// ---------------------------------------------------- the comparison

// Members this program stores that earlier versions did not. An analysis
// stored before one of them existed lacks it and is still what its settings
// give; where it is stored, it is compared like every other member. A path
// names one place, with any list index written "[]"; a bare name is a member
// added wherever it stands (the ends of every range, every sensitivity row).
constexpr const char* kAddedLater[] = {
    "varied[].unit", // the box's unit
    "varied[].mode", // a triangular shape's mode
    "varied[].mean", // a normal shape's mean and SD
    "varied[].sd",
    "unbounded", // a range end with a pole inside the ranges
    "lowest",    // a sensitivity row over its input's whole range
    "highest",
    "largest_change",
    "largest_change_unbounded",
    "largest_change_proven",
    "first_order_share",
    "uncertainty_warnings",
};

bool addedLater(const std::string& path, const QString& key) {
    std::string general;
    for (std::size_t i = 0; i < path.size(); ++i) {
        general += path[i];
        if (path[i] == '[')
            while (i + 1 < path.size() && path[i + 1] != ']')
                ++i;
    }
    const std::string name = key.toStdString();
    return std::any_of(std::begin(kAddedLater), std::end(kAddedLater),
                       [&](const std::string& added) { return added == general || added == name; });
}

// A proven bound is a proof within the range's relative tolerance, not a
// figure to the last digit: earlier versions left it up to a tenth of that
// tolerance on the inner side of the value reached, where it is now rounded
// outwards. Compared within the tolerance of the range's largest end.
bool sameBound(double stored, double again, const QJsonObject& range) {
    const double tolerance = range["relative_tolerance"].toDouble(1e-6);
    double scale = std::max(std::fabs(stored), std::fabs(again));
    for (const char* end : {"low", "high"})
        scale = std::max(scale, std::fabs(range[end].toObject()["value"].toDouble()));
    return std::fabs(stored - again) <= tolerance * scale;
}

// The value of an output at a combination of the varied inputs; none
// without an answer.
using EvaluateAt = std::function<std::optional<double>(int output, const std::vector<double>& at)>;

class Comparison {
public:
    Comparison(std::vector<VerdictFinding>& findings, EvaluateAt evaluate)
        : findings_(findings), evaluate_(std::move(evaluate)) {}
    // Counts the differences beyond those named, as one finding.
    void closeWithTheRest() {
        if (unnamed_ > 0)
            findings_.push_back({VerdictStatus::UncertaintyDiffers, "uncertainty",
                                 std::to_string(unnamed_) + " more members differ", "the same"});
    }

    void compare(const std::string& path, const QJsonValue& stored, const QJsonValue& again) {
        if (stored.isObject() && again.isObject()) {
            const QJsonObject object = stored.toObject();
            if (object.contains("relative_tolerance"))
                range_ = object;
            if (path == "range")
                output_ = 0;
            else if (path.rfind("more_results[", 0) == 0)
                output_ = 1 + std::atoi(path.c_str() + 13);
            if (object.contains("at") && object.contains("proven_bound") &&
                sameEndElsewhere(object, again.toObject()))
                return compareObjects(path, object, atStoredPlace(again.toObject(), object));
            return compareObjects(path, object, again.toObject());
        }
        if (stored.isArray() && again.isArray())
            return compareArrays(path, stored.toArray(), again.toArray());
        if (stored.isDouble() && again.isDouble()) {
            if (!sameNumber(stored.toDouble(), again.toDouble()))
                differs(path, stored, again);
            return;
        }
        if (stored != again)
            differs(path, stored, again);
    }

    // The root's members in the order the engine writes them (settings
    // before figures), so that the first differences named are the causes.
    void compareMembers(const QJsonObject& stored, const QJsonObject& again) {
        QStringList order = {"varied", "range", "monte_carlo", "sensitivity"};
        for (const QString& key : again.keys() + stored.keys())
            if (!order.contains(key))
                order.push_back(key);
        for (const QString& key : order)
            if ((stored.contains(key) || again.contains(key)) &&
                (stored.contains(key) || !addedLater(key.toStdString(), key)))
                compare(key.toStdString(), stored[key], again[key]);
    }

private:
    // The fresh end with the stored place and value, once they are found sound.
    static QJsonObject atStoredPlace(QJsonObject fresh, const QJsonObject& stored) {
        fresh["at"] = stored["at"];
        fresh["value"] = stored["value"];
        return fresh;
    }

    static std::vector<double> place(const QJsonObject& end) {
        std::vector<double> at;
        for (const QJsonValue& input : end["at"].toArray())
            at.push_back(input.toObject()["value"].toDouble());
        return at;
    }

    // An end found at another place: the stored value lies within the
    // range's tolerance of the fresh one (earlier versions could stop at
    // another point of the same flat end), or was stored as not proven with a
    // bracket that holds the fresh end; and the formula at the stored place
    // gives the stored value.
    bool sameEndElsewhere(const QJsonObject& stored, const QJsonObject& again) const {
        if (!stored["value"].isDouble() || !again["value"].isDouble() || !stored["at"].isArray() ||
            !again["at"].isArray() || stored["at"].toArray().size() != again["at"].toArray().size())
            return false;
        const double value = stored["value"].toDouble();
        if (!sameBound(value, again["value"].toDouble(), range_) &&
            !provenNowWithinBracket(stored, again))
            return false;
        const std::optional<double> there = evaluate_(output_, place(stored));
        return there && sameNumber(value, *there);
    }

    // An end stored as not proven, with its bracket, that is now proven inside
    // that bracket: the stored claim was weaker, not wrong.
    bool provenNowWithinBracket(const QJsonObject& stored, const QJsonObject& again) const {
        if (stored["proven"] != QJsonValue(false) || again["proven"] != QJsonValue(true) ||
            !stored["value"].isDouble() || !again["value"].isDouble())
            return false;
        const double value = stored["value"].toDouble(), fresh = again["value"].toDouble();
        const QJsonValue bound = stored["proven_bound"];
        const double other =
            bound.isDouble() ? bound.toDouble() : (fresh < value ? -HUGE_VAL : HUGE_VAL);
        return (sameBound(fresh, value, range_) ||
                (std::min(value, other) <= fresh && fresh <= std::max(value, other)));
    }

    void compareObjects(const std::string& path, const QJsonObject& stored,
                        const QJsonObject& again) {
        const std::string prefix = path.empty() ? "" : path + ".";
        for (auto member = again.begin(); member != again.end(); ++member) {
            const std::string memberPath = prefix + member.key().toStdString();
            if (!stored.contains(member.key()) && addedLater(memberPath, member.key()))
                continue;
            if (member.key() == QStringLiteral("proven") && provenNowWithinBracket(stored, again))
                continue;
            if (member.key() == QStringLiteral("proven_bound") && stored[member.key()].isDouble() &&
                member.value().isDouble()) {
                if (!sameBound(stored[member.key()].toDouble(), member.value().toDouble(), range_))
                    differs(prefix + "proven_bound", stored[member.key()], member.value());
                continue;
            }
            compare(memberPath, stored[member.key()], member.value());
        }
        for (auto member = stored.begin(); member != stored.end(); ++member)
            if (!again.contains(member.key()))
                differs(prefix + member.key().toStdString(), member.value(), QJsonValue::Undefined);
    }

    void compareArrays(const std::string& path, const QJsonArray& stored, const QJsonArray& again) {
        if (stored.size() != again.size()) {
            differs(path + ".length", static_cast<double>(stored.size()),
                    static_cast<double>(again.size()));
            return;
        }
        for (qsizetype i = 0; i < stored.size(); ++i)
            compare(path + "[" + std::to_string(i) + "]", stored[i], again[i]);
    }

    void differs(const std::string& path, const QJsonValue& stored, const QJsonValue& again) {
        if (named_ == kNamedDifferences) {
            ++unnamed_;
            return;
        }
        ++named_;
        findings_.push_back({VerdictStatus::UncertaintyDiffers, path, shown(stored), shown(again)});
    }

    std::vector<VerdictFinding>& findings_;
    EvaluateAt evaluate_;
    int output_ = 0;    // the output whose members are being compared
    QJsonObject range_; // the stored range whose members are being compared
    std::size_t named_ = 0;
    std::size_t unnamed_ = 0;
};

void unreadable(const std::string& why, std::vector<VerdictFinding>& findings) {
    findings.push_back({VerdictStatus::AnalysisUnreadable, "uncertainty",
                        "settings this program cannot read back: " + why,
                        "the varied boxes with their range texts, samples, seed and threshold"});
}

} // namespace

std::optional<std::string> UnreadableAnalysis(const CalculationRow& row) {
    if (!row.uncertainty || row.uncertainty->empty())
        return std::nullopt;
    const std::string& json = *row.uncertainty;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject())
        return std::string("the text is not a JSON object");
    try {
        requestOf(row, document.object(), json);
    } catch (const UnreadableSettings& e) {
        return std::string(e.what());
    }
    return std::nullopt;
}

void CheckUncertainty(const CalculationRow& row, std::vector<VerdictFinding>& findings) {
    if (!row.uncertainty || row.uncertainty->empty())
        return;
    const std::string& json = *row.uncertainty;
    const QJsonDocument document = QJsonDocument::fromJson(QByteArray::fromStdString(json));
    if (!document.isObject())
        return unreadable("the text is not a JSON object", findings);
    uncertainty::UncertaintyResult again;
    std::optional<uncertainty::UncertaintyRequest> request;
    try {
        request = requestOf(row, document.object(), json);
        again = uncertainty::Analyse(*request);
    } catch (const UnreadableSettings& e) {
        return unreadable(e.what(), findings);
    } catch (const std::exception& e) {
        // The analysis refuses these settings now (a box it may no longer
        // vary, a rule it cannot read as a function).
        findings.push_back({VerdictStatus::UncertaintyDiffers, "uncertainty", "an analysis",
                            std::string("none: ") + e.what()});
        return;
    }
    const QJsonDocument fresh =
        QJsonDocument::fromJson(QByteArray::fromStdString(uncertainty::RenderJsonObject(again)));
    Comparison comparison(findings, [&](int output, const std::vector<double>& at) {
        const auto outputs = uncertainty::OutputsAt(*request, at);
        return outputs && output < static_cast<int>(outputs->size())
                   ? std::optional<double>((*outputs)[output])
                   : std::nullopt;
    });
    comparison.compareMembers(document.object(), fresh.object());
    comparison.closeWithTheRest();
}

} // namespace velquor

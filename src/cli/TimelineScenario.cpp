/*
 * Reads a timeline scenario from JSON into the road users, phases and parameters of the
 * time-distance model, and refuses unsuitable input with a UsageError that names the offending
 * member. ReadTimelineScenario settles the units first, then descends through ReadUser and
 * ReadPhase to ReadParameter, passing the member's path along, such as users[0].phases[1].time.
 * That path is stored in the parameter, and VaryMember later finds the parameter by it to give it
 * a spread.
 */
#include "cli/TimelineScenario.h"

#include "base/LocaleFreeNumber.h"
#include "cli/Args.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <set>

namespace velquor::cli {

namespace td = velquor::timedistance;

const char* SpeedUnit(Units units) { return units == Units::Metric ? "KPH" : "MPH"; }
// Factor from the typed speed unit to metres or feet per second: 90 KPH / 3.6 is 25 m/s, and 60
// MPH * 5280 / 3600 is 88 ft/s.
double SpeedScale(Units units) { return units == Units::Metric ? 1 / 3.6 : 5280.0 / 3600; }
const char* DistanceUnit(Units units) { return units == Units::Metric ? "m" : "ft"; }

namespace {

// Never returns, which is why ReadKind may end with a call to it and no return value. An empty
// member leaves the path out: "SCENARIO: must be a JSON object".
[[noreturn]] void Refuse(const std::string& member, const std::string& why) {
    throw UsageError("SCENARIO" + (member.empty() ? "" : " " + member) + ": " + why);
}

// Refuses unknown names so that a misspelled member is reported instead of being silently ignored.
void OnlyMembers(const QJsonObject& object, const std::string& member, std::set<std::string> allowed) {
    for (auto it = object.begin(); it != object.end(); ++it)
        if (!allowed.count(it.key().toStdString()))
            Refuse(member, "has no member \"" + it.key().toStdString() + "\"");
}

// The whole text as one number, or nothing.
std::optional<double> WholeNumber(const std::string& text) {
    const NumberPrefix n = ReadNumberPrefix(text);
    // A number followed by anything else does not count: in "1.5±0.2" the prefix "1.5" is shorter
    // than the text. An empty text fails on its zero length.
    if (n.length == 0 || n.length != text.size() || n.outOfRange)
        return std::nullopt;
    return n.value;
}

// A number, or a text in the --vary forms ("1.0..2.0", "1.5±0.2",
// "tri:1,1.5,2", "normal:1.5,0.2"), typed in the unit `scale` turns into
// base units.
td::Parameter ReadParameter(const QJsonValue& value, const std::string& member, double scale) {
    // The value is stored in base units, while the spread keeps the numbers as typed; scale links
    // the two. "90±10" in KPH gives a value of 25 and a spread parsed from "±10" around 90. Code
    // that combines value and spread must apply scale to the spread.
    td::Parameter p;
    p.member = member;
    p.scale = scale;
    if (value.isDouble()) {
        p.value = value.toDouble() * scale;
        return p;
    }
    if (!value.isString())
        Refuse(member, "must be a number or a range such as \"1.0..2.0\"");
    std::string text = value.toString().toStdString();
    if (auto number = WholeNumber(text)) {
        p.value = *number * scale;
        return p;
    }
    std::optional<double> nominal;
    for (const char* plusMinus : {"±", "+-"}) {
        const std::size_t at = text.find(plusMinus);
        // A sign at position 0 has no value before it, so such a text goes whole to
        // ParseDistribution without a nominal. For "1.5±0.2" the sign is at 3: the nominal is 1.5
        // and the text becomes "±0.2".
        if (at != std::string::npos && at > 0) {
            nominal = WholeNumber(text.substr(0, at));
            if (!nominal)
                Refuse(member, "\"" + text + "\": the value before " + plusMinus + " is not a number");
            text = text.substr(at);
            break;
        }
    }
    try {
        p.spread = uncertainty::ParseDistribution(text, nominal);
    } catch (const uncertainty::RangeTextError& e) {
        Refuse(member, e.what());
    }
    // Forms without a value of their own, such as "1.0..2.0", take the nominal the distribution
    // offers.
    p.value = (nominal ? *nominal : p.spread->naturalNominal()) * scale;
    return p;
}

std::optional<td::Parameter> Optional(const QJsonObject& object, const char* name,
                                      const std::string& member, double scale) {
    // Absence is the one way to get no value. A member that is present but null reaches
    // ReadParameter and is refused there.
    if (!object.contains(name))
        return std::nullopt;
    return ReadParameter(object.value(name), member + "." + name, scale);
}

td::PhaseKind ReadKind(const QJsonObject& phase, const std::string& member) {
    // A missing or non-text kind turns into an empty string, which goes through the same
    // comparison as a misspelled one.
    const std::string kind = phase.value("kind").toString().toStdString();
    for (td::PhaseKind k : {td::PhaseKind::Constant, td::PhaseKind::Reaction, td::PhaseKind::BrakeLag,
                            td::PhaseKind::Brake, td::PhaseKind::Accelerate, td::PhaseKind::Stopped})
        if (kind == td::PhaseKindName(k))
            return k;
    Refuse(member + ".kind", "\"" + kind +
                                 "\" is not one of constant, reaction, brake_lag, brake, "
                                 "accelerate, stopped");
}

td::Phase ReadPhase(const QJsonObject& object, const std::string& member, Units units) {
    // "speed" is accepted here but not stored, since it belongs to the road user; ReadUser reads
    // it from the first phase and refuses it in later ones.
    OnlyMembers(object, member,
                {"kind", "time", "distance", "end_speed", "drag_factor", "rate", "speed"});
    td::Phase phase;
    phase.member = member;
    phase.kind = ReadKind(object, member);
    // A scale of 1 means the number is taken as typed; of the phase's members, end_speed alone
    // needs converting.
    phase.time = Optional(object, "time", member, 1);
    phase.distance = Optional(object, "distance", member, 1);
    phase.endSpeed = Optional(object, "end_speed", member, SpeedScale(units));
    phase.dragFactor = Optional(object, "drag_factor", member, 1);
    phase.rate = Optional(object, "rate", member, 1);
    return phase;
}

td::RoadUser ReadUser(const QJsonObject& object, const std::string& member, Units units) {
    OnlyMembers(object, member, {"name", "at_impact", "initial_speed", "conflict_zone", "phases"});
    td::RoadUser user;
    user.member = member;
    user.name = object.value("name").toString().toStdString();
    if (user.name.empty())
        user.name = member;
    const QJsonArray phases = object.value("phases").toArray();
    // toArray gives an empty array for anything that is not one, so a missing, mistyped or empty
    // list gets the same refusal. Past this point phases[0] exists.
    if (!object.value("phases").isArray() || phases.isEmpty())
        Refuse(member + ".phases", "no phases, so the road user never reaches the conflict point");
    for (int i = 0; i < phases.size(); ++i) {
        const std::string at = member + ".phases[" + std::to_string(i) + "]";
        if (!phases[i].isObject())
            Refuse(at, "must be an object");
        user.phases.push_back(ReadPhase(phases[i].toObject(), at, units));
        if (phases[i].toObject().contains("speed") && i > 0)
            Refuse(at + ".speed", "only the first phase may give the speed the road user starts with");
    }

    const double speedScale = SpeedScale(units);
    const QJsonObject first = phases[0].toObject();
    // Each contains counts as 0 or 1, so no speed at all (0) and competing speeds (2 or 3) are
    // both refused. The else branch below can therefore assume that exactly one of its two sources
    // is present.
    const int sources = object.contains("at_impact") + object.contains("initial_speed") + first.contains("speed");
    if (sources != 1)
        Refuse(member, "give its speed once: at_impact.speed, initial_speed or the first phase's speed");
    if (object.contains("at_impact")) {
        const QJsonObject atImpact = object.value("at_impact").toObject();
        OnlyMembers(atImpact, member + ".at_impact", {"speed"});
        if (!atImpact.contains("speed"))
            Refuse(member + ".at_impact", "needs a speed");
        user.known = td::RoadUser::Known::AtImpact;
        user.speed = ReadParameter(atImpact.value("speed"), member + ".at_impact.speed", speedScale);
    } else {
        const bool own = object.contains("initial_speed");
        user.known = td::RoadUser::Known::Initial;
        user.speed = own ? ReadParameter(object.value("initial_speed"), member + ".initial_speed", speedScale)
                         : ReadParameter(first.value("speed"), member + ".phases[0].speed", speedScale);
    }
    user.conflictZone = Optional(object, "conflict_zone", member, 1);
    return user;
}

} // namespace

// Gives a number already in the scenario a spread and leaves its value alone. The option is split
// at its first equals sign.
void VaryMember(td::Scenario& scenario, const std::string& option) {
    const std::size_t eq = option.find('=');
    if (eq == std::string::npos || eq == 0)
        throw UsageError("--vary takes MEMBER=RANGE, not \"" + option + "\"");
    const std::string member = option.substr(0, eq);
    // The pointers lead into the scenario itself, so setting the spread here changes the caller's
    // object.
    for (td::Parameter* p : td::Parameters(scenario)) {
        if (p->member != member)
            continue;
        try {
            // Dividing by scale returns the nominal to the unit the range is typed in: 25 m/s / (1
            // / 3.6) is 90 KPH again.
            p->spread = uncertainty::ParseDistribution(option.substr(eq + 1), p->value / p->scale);
        } catch (const uncertainty::RangeTextError& e) {
            throw UsageError(std::string("--vary ") + member + ": " + e.what());
        }
        return;
    }
    throw UsageError("--vary: the scenario has no number at " + member);
}

td::Scenario ReadTimelineScenario(const std::string& jsonText) {
    QJsonParseError error{};
    const QJsonDocument document =
        QJsonDocument::fromJson(QByteArray::fromStdString(jsonText), &error);
    if (error.error != QJsonParseError::NoError)
        Refuse("", "not JSON at character " + std::to_string(error.offset) + ": " +
                       error.errorString().toStdString());
    if (!document.isObject())
        Refuse("", "must be a JSON object");
    const QJsonObject root = document.object();
    OnlyMembers(root, "(top level)", {"units", "alternative_speed", "users"});

    td::Scenario scenario;
    // Units are settled before the users are read, because their speeds are scaled by them. A
    // missing member counts as metric.
    const std::string units = root.value("units").toString("metric").toStdString();
    if (units != "metric" && units != "english")
        Refuse("units", "\"" + units + "\" is not metric or english");
    scenario.units = units == "metric" ? Units::Metric : Units::English;

    const QJsonArray users = root.value("users").toArray();
    if (users.isEmpty() || users.size() > 2)
        Refuse("users", "give one or two road users, the vehicle first");
    for (int i = 0; i < users.size(); ++i) {
        const std::string member = "users[" + std::to_string(i) + "]";
        if (!users[i].isObject())
            Refuse(member, "must be an object");
        scenario.users.push_back(ReadUser(users[i].toObject(), member, scenario.units));
    }
    if (root.contains("alternative_speed"))
        scenario.alternativeSpeed =
            ReadParameter(root.value("alternative_speed"), "alternative_speed", SpeedScale(scenario.units));
    return scenario;
}

} // namespace velquor::cli

/*
 * Runs the timeline verb: reads one scenario file, applies the --vary ranges, analyses the
 * scenario and writes the result as text or as a single JSON object. The figures stay in base
 * units until they are written; each speed is then converted through Printed, while distances and
 * times go out as they are held. The text and JSON writers take the same results and share no
 * state, so a figure added to one has to be added to the other by hand. Monte Carlo results are
 * optional and follow the plain answers in both forms.
 */
#include "base/Json.h"
#include "base/LocaleFreeNumber.h"
#include "cli/Args.h"
#include "cli/TimelineDiagrams.h"
#include "cli/TimelineScenario.h"
#include "cli/UncertaintyOptions.h"
#include "cli/Verbs.h"
#include "timedistance/Uncertain.h"

#include <fstream>
#include <ostream>
#include <sstream>

namespace velquor::cli {

namespace td = velquor::timedistance;

namespace {

// Printed figures: 4 decimals, the precision worked examples are checked to.
std::string Fixed(double x) { return FormatNumber(x, 'f', 4); }
// Takes a fraction, not a percentage: 0.256 gives 25.60%.
std::string Percent(double share) { return FormatNumber(100 * share, 'f', 2) + "%"; }

// Turns base-unit figures into the units the description was typed in.
struct Printed {
    Units units;
    // SpeedScale leads from the typed unit to base units, so the way back is a division: with a
    // factor of 0.5, a base speed of 10 prints as 20.
    double speed(double v) const { return v / SpeedScale(units); }
    std::string speedText(double v) const { return Fixed(speed(v)) + " " + SpeedUnit(units); }
    // A distance gets a unit name but no factor, unlike a speed.
    std::string distanceText(double d) const { return Fixed(d) + " " + DistanceUnit(units); }
};

std::string ReadFile(const std::string& path) {
    // Binary mode hands the bytes on as they are stored, without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw Failure("cannot read " + path);
    // An empty file ends up as an empty string, which is left to the JSON reader to judge.
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string Joined(const std::vector<std::string>& items) {
    std::string text;
    // The separator depends on the text so far, not on the index: a and b give "a, b", and an
    // empty list gives an empty text.
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

// ----------------------------------------------------------------- text

void PrintEvents(std::ostream& out, const td::Motion& motion, const Printed& p) {
    // The units are named once in this heading, so the figures in the rows below stand bare.
    out << motion.name << " (time s, position " << DistanceUnit(p.units) << ", speed "
        << SpeedUnit(p.units) << "; 0 at the impact and the conflict point)\n";
    for (const td::Segment& s : motion.segments)
        out << "  " << td::PhaseKindName(s.kind) << ": " << Fixed(s.startTime) << " → "
            << Fixed(s.endTime) << " s, " << Fixed(s.startPosition) << " → " << Fixed(s.endPosition)
            << ", " << Fixed(p.speed(s.startSpeed)) << " → " << Fixed(p.speed(s.endSpeed))
            << "; given " << Joined(s.given) << "; derived " << Joined(s.derived) << "\n";
}

void PrintAnswers(std::ostream& out, const td::Answers& a, const Printed& p) {
    // Times count from 0 at the impact, so a perception time of -2.5 is negated to read as 2.5 s
    // before it.
    out << "Perception point: " << p.distanceText(a.available) << " and " << Fixed(-a.perceptionTime)
        << " s before the impact, at " << p.speedText(a.perceptionSpeed) << "\n";
    // Negated for the same reason: a position of -12 reads as 12 before the conflict point.
    if (a.otherPositionAtPerception)
        out << "The other road user then: " << p.distanceText(-*a.otherPositionAtPerception)
            << " before the conflict point\n";
    out << "At the speed found: needed " << p.distanceText(a.asFound.stoppingDistance) << " in "
        << Fixed(a.asFound.stoppingTime) << " s to stop, had " << p.distanceText(a.available) << "\n";
    if (const auto& alt = a.alternative) {
        out << "At " << p.speedText(alt->speed) << ": stopping distance "
            << p.distanceText(alt->drive.stoppingDistance) << ", ";
        // The margin is printed only for a vehicle that stops; otherwise the delay and the arrival
        // speed take its place.
        if (alt->stops)
            out << "stops " << p.distanceText(alt->margin) << " before the conflict point\n";
        else if (alt->delay) {
            out << "does not stop; reaches the conflict point at " << p.speedText(alt->drive.arrivalSpeed)
                << ", " << Fixed(*alt->delay) << " s later than the impact";
            // otherClears has three states: when it is unset the clause is left out, rather than
            // read as not cleared.
            if (alt->otherClears)
                out << (*alt->otherClears ? "; the other road user has cleared"
                                          : "; the other road user has not cleared");
            out << "\n";
        }
    }
    out << "Highest initial speed that stops before the conflict point: "
        << p.speedText(a.highestStoppingSpeed) << "\n";
    if (a.clearingTime)
        out << "The other road user needs " << Fixed(*a.clearingTime) << " s past the impact to clear\n";
    // A missing speed alone is not enough for the last sentence: it is printed only when a
    // clearing time exists. With neither, nothing is said about clearing.
    if (a.highestClearingSpeed)
        out << "Highest initial speed at which it clears: " << p.speedText(*a.highestClearingSpeed) << "\n";
    else if (a.clearingTime)
        out << "At no initial speed at which the vehicle reaches the conflict point has it cleared\n";
}

// Whether an answer is a speed (printed in the typed unit) or a distance or time.
bool IsSpeed(const std::string& name) { return name.find("speed") != std::string::npos; }

void PrintMonteCarlo(std::ostream& out, const td::UncertainAnalysis& u, const Printed& p) {
    out << "Monte Carlo: " << u.samples << " samples, seed " << u.seed << ", " << u.withoutAnswer
        << " without an answer\n";
    for (const td::AnswerSpread& a : u.answers) {
        // Made anew for each answer, because the answer's name decides whether its figures are
        // converted as speeds.
        auto value = [&](double x) { return IsSpeed(a.name) ? Fixed(p.speed(x)) : Fixed(x); };
        out << "  " << a.name << ":";
        for (const auto& pc : a.monteCarlo.percentiles)
            out << " P" << ShortestText(pc.percent) << " " << value(pc.value);
        out << "\n";
        // An end of the range without an answer prints as none, and a missing first-order share
        // drops its part of the line, so neither can be mistaken for 0.
        for (const td::Share& s : a.shares)
            out << "    " << s.member << ": " << (s.atLow ? value(*s.atLow) : "none") << " .. "
                << (s.atHigh ? value(*s.atHigh) : "none") << "; share " << Percent(s.swingShare)
                << (s.firstOrderShare ? ", first-order " + Percent(*s.firstOrderShare) : "") << "\n";
    }
    auto probability = [&](const char* what, const std::optional<td::Probability>& pr) {
        // An unset probability prints no line at all, whereas the JSON form writes null for it.
        if (pr)
            out << "  P(" << what << ") = " << Fixed(pr->value) << " (95% " << Fixed(pr->low95) << "–"
                << Fixed(pr->high95) << ", " << pr->count << " of " << pr->samples << ")\n";
    };
    probability("stops before the conflict point at the alternative speed", u.stops);
    probability("the other road user clears", u.otherClears);
    probability("avoided", u.avoided);
}

// ----------------------------------------------------------------- JSON

std::string Point(double t, double x, double v) {
    // Writes v as given, so the caller has to convert the speed to the typed unit first.
    return "{\"time\":" + JsonNumber(t) + ",\"position\":" + JsonNumber(x) + ",\"speed\":" + JsonNumber(v) + "}";
}

std::string Strings(const std::vector<std::string>& items) {
    std::string text = "[";
    // The comma depends on the index here, so an empty string keeps its place: an empty item
    // followed by a gives ["","a"].
    for (std::size_t i = 0; i < items.size(); ++i)
        text += (i ? "," : "") + JsonString(items[i]);
    return text + "]";
}

void JsonEvents(std::ostream& out, const td::Motion& m, const Printed& p) {
    out << "{\"name\":" << JsonString(m.name) << ",\"phases\":[";
    for (std::size_t i = 0; i < m.segments.size(); ++i) {
        const td::Segment& s = m.segments[i];
        out << (i ? "," : "") << "{\"kind\":" << JsonString(td::PhaseKindName(s.kind))
            << ",\"member\":" << JsonString(s.member)
            << ",\"start\":" << Point(s.startTime, s.startPosition, p.speed(s.startSpeed))
            << ",\"end\":" << Point(s.endTime, s.endPosition, p.speed(s.endSpeed))
            << ",\"duration\":" << JsonNumber(s.duration) << ",\"distance\":" << JsonNumber(s.distance)
            << ",\"given\":" << Strings(s.given) << ",\"derived\":" << Strings(s.derived) << "}";
    }
    out << "]}";
}

void JsonAnswers(std::ostream& out, const td::Answers& a, const Printed& p) {
    out << "{\"perception\":{\"time\":" << JsonNumber(a.perceptionTime)
        << ",\"position\":" << JsonNumber(a.perceptionPosition)
        << ",\"speed\":" << JsonNumber(p.speed(a.perceptionSpeed))
        << ",\"other_position\":" << JsonNumber(a.otherPositionAtPerception) << "}"
        << ",\"as_found\":{\"stopping_distance\":" << JsonNumber(a.asFound.stoppingDistance)
        << ",\"stopping_time\":" << JsonNumber(a.asFound.stoppingTime)
        << ",\"available\":" << JsonNumber(a.available) << "}";
    // Without an alternative speed the whole member is left out, not set to null; its leading
    // comma is therefore written inside the branch.
    if (const auto& alt = a.alternative) {
        out << ",\"alternative\":{\"speed\":" << JsonNumber(p.speed(alt->speed))
            << ",\"stopping_distance\":" << JsonNumber(alt->drive.stoppingDistance)
            << ",\"stopping_time\":" << JsonNumber(alt->drive.stoppingTime)
            << ",\"available\":" << JsonNumber(alt->available) << ",\"stops\":" << (alt->stops ? "true" : "false")
            << ",\"margin\":" << JsonNumber(alt->margin) << ",\"delay\":" << JsonNumber(alt->delay)
            << ",\"arrival_speed\":"
            << (alt->drive.arrivalTime ? JsonNumber(p.speed(alt->drive.arrivalSpeed)) : "null")
            << ",\"other_clears\":"
            << (alt->otherClears ? (*alt->otherClears ? "true" : "false") : "null") << "}";
    }
    // The tolerance goes through the same conversion as the speeds, so it can be compared with
    // them directly. The optional clearing speed is tested first because the conversion takes a
    // plain number.
    out << ",\"highest_stopping_speed\":" << JsonNumber(p.speed(a.highestStoppingSpeed))
        << ",\"clearing_time\":" << JsonNumber(a.clearingTime) << ",\"highest_clearing_speed\":"
        << (a.highestClearingSpeed ? JsonNumber(p.speed(*a.highestClearingSpeed)) : "null")
        << ",\"speed_tolerance\":" << JsonNumber(p.speed(td::kSpeedTolerance)) << "}";
}

std::string JsonProbability(const std::optional<td::Probability>& pr) {
    if (!pr)
        return "null";
    return "{\"value\":" + JsonNumber(pr->value) + ",\"low95\":" + JsonNumber(pr->low95) +
           ",\"high95\":" + JsonNumber(pr->high95) + ",\"count\":" + std::to_string(pr->count) +
           ",\"samples\":" + std::to_string(pr->samples) + "}";
}

void JsonMonteCarlo(std::ostream& out, const td::UncertainAnalysis& u, const Printed& p) {
    out << "{\"samples\":" << u.samples << ",\"seed\":" << u.seed << ",\"without_answer\":" << u.withoutAnswer
        << ",\"answers\":[";
    for (std::size_t i = 0; i < u.answers.size(); ++i) {
        const td::AnswerSpread& a = u.answers[i];
        // Follows the unit rule of the text form, so both outputs give an answer in the same unit.
        auto value = [&](double x) { return JsonNumber(IsSpeed(a.name) ? p.speed(x) : x); };
        out << (i ? "," : "") << "{\"name\":" << JsonString(a.name) << ",\"percentiles\":[";
        for (std::size_t k = 0; k < a.monteCarlo.percentiles.size(); ++k)
            out << (k ? "," : "") << "{\"percent\":" << JsonNumber(a.monteCarlo.percentiles[k].percent)
                << ",\"value\":" << value(a.monteCarlo.percentiles[k].value) << "}";
        out << "],\"shares\":[";
        for (std::size_t k = 0; k < a.shares.size(); ++k) {
            // Shares are written as fractions here: 0.25 stays 0.25, where the text form prints
            // 25.00%.
            const td::Share& s = a.shares[k];
            out << (k ? "," : "") << "{\"member\":" << JsonString(s.member)
                << ",\"at_low\":" << (s.atLow ? value(*s.atLow) : "null")
                << ",\"at_high\":" << (s.atHigh ? value(*s.atHigh) : "null")
                << ",\"share\":" << JsonNumber(s.swingShare)
                << ",\"first_order_share\":" << JsonNumber(s.firstOrderShare) << "}";
        }
        out << "]}";
    }
    out << "],\"stops\":" << JsonProbability(u.stops) << ",\"other_clears\":" << JsonProbability(u.otherClears)
        << ",\"avoided\":" << JsonProbability(u.avoided) << "}";
}

// Takes its own copy of the scenario, and the parameter pointers are not used beyond this call.
// One parameter with a spread is enough.
bool AnyUncertain(td::Scenario scenario) {
    for (const td::Parameter* p : td::Parameters(scenario))
        if (p->spread)
            return true;
    return false;
}

} // namespace

// Bad input leaves as an exception, so the only status returned here is 0. The sample count and
// the seed are read before the file is opened, so a malformed option is reported first.
int TimelineVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json"}, {"--mc", "--seed", "--plot", "--speed-plot", "--vary"});
    if (args.positionals().size() != 1)
        throw UsageError("timeline needs one scenario file");
    // Both have fixed defaults, so a run without these options uses the same sample count and seed
    // each time.
    const long long samples = args.option("--mc") ? ParseSamples(*args.option("--mc")) : 100000;
    const std::uint64_t seed = args.option("--seed") ? ParseSeed(*args.option("--seed")) : 1;

    td::Scenario scenario = ReadTimelineScenario(ReadFile(args.positionals().front()));
    // The ranges must be in place before the analysis and before AnyUncertain looks for spreads;
    // applied later, they would not switch Monte Carlo on.
    for (const std::string& vary : args.all("--vary"))
        VaryMember(scenario, vary);
    td::Analysis analysis;
    try {
        analysis = td::Analyse(scenario);
    } catch (const td::ModelError& e) {
        // A scenario that reads but cannot be analysed becomes a usage error as well. Only Analyse
        // is covered: an exception from the sampling below passes through unchanged.
        throw UsageError(std::string("SCENARIO ") + e.what());
    }
    std::optional<td::UncertainAnalysis> uncertain;
    // --mc starts the sampling even when nothing varies, but --seed alone does not.
    if (AnyUncertain(scenario) || args.option("--mc"))
        uncertain = td::RunMonteCarlo(scenario, samples, seed);

    const Printed p{scenario.units};
    // Written first, so that a file that cannot be written leaves no answers
    // printed as if all went well; with --json, stdout holds the JSON alone.
    std::ostringstream quiet;
    // Without Monte Carlo the diagrams receive an empty list of bands.
    if (args.option("--plot") || args.option("--speed-plot"))
        WriteTimelineDiagrams(analysis, scenario.units, args.option("--plot"), args.option("--speed-plot"),
                              uncertain ? uncertain->bands : std::vector<td::Band>{},
                              args.flag("--json") ? quiet : out);
    if (args.flag("--json")) {
        out << "{\"units\":{\"system\":" << JsonString(unitsName(scenario.units))
            << ",\"speed\":" << JsonString(SpeedUnit(scenario.units))
            << ",\"distance\":" << JsonString(DistanceUnit(scenario.units)) << ",\"time\":\"s\"},\"users\":[";
        // The comma operator keeps the separator and the call in one statement, the body of this
        // loop without braces. With a semicolon in its place, JsonEvents would fall outside the
        // loop.
        for (std::size_t i = 0; i < analysis.motions.size(); ++i)
            out << (i ? "," : ""), JsonEvents(out, analysis.motions[i], p);
        out << "],\"answers\":";
        JsonAnswers(out, analysis.answers, p);
        out << ",\"monte_carlo\":";
        // The member is present either way, with null standing for no sampling.
        if (uncertain)
            JsonMonteCarlo(out, *uncertain, p);
        else
            out << "null";
        out << "}\n";
        // Returning here keeps the text report below out of the JSON output.
        return 0;
    }
    for (const td::Motion& m : analysis.motions)
        PrintEvents(out, m, p);
    PrintAnswers(out, analysis.answers, p);
    if (uncertain)
        PrintMonteCarlo(out, *uncertain, p);
    return 0;
}

} // namespace velquor::cli

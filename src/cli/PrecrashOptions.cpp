/*
 * Turns the command line of the pre-crash verb into one PrecrashRequest, or throws a UsageError.
 * Options whose values may be negative are cut out of the argument list first, and Args then
 * parses what is left. Numbers pass through LeadingNumber, which keeps them finite and independent
 * of the locale. Tolerances are written into the request one option at a time and checked after
 * each, so the order of these steps matters.
 */
#include "cli/PrecrashOptions.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>

namespace velquor::cli {

namespace {

// A leading number read without the process locale; `rest` is what follows.
std::optional<double> LeadingNumber(std::string_view text, std::string_view& rest) {
    // from_chars accepts a leading minus but not a plus, so the plus is dropped first.
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also reads "inf" and "nan" as numbers, hence the finite test. On failure rest is
    // left as the caller had it, so callers test the value first.
    if (error != std::errc() || end == text.data() || !std::isfinite(value))
        return std::nullopt;
    rest = text.substr(static_cast<std::size_t>(end - text.data()));
    return value;
}

// The whole text must be the number: "1.5" gives 1.5, while "1.5s" leaves "s" over and is refused.
// A leading space is refused too, because from_chars does not skip it.
double Number(const std::string& text, const std::string& option) {
    std::string_view rest;
    const std::optional<double> value = LeadingNumber(text, rest);
    if (!value || !rest.empty())
        throw UsageError(option + " takes a number, not \"" + text + "\"");
    return *value;
}

// A unit named whole: "kph", "km/h", "kmh", "mph", "m/s", "ft/s" or "fps", any case.
precrash::SpeedUnit SpeedUnitOption(const std::string& text, const std::string& option) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // The result of SpeedUnitNamed is dereferenced unchecked, so a name may be added to this list
    // only if that function knows it.
    for (const char* name : {"kph", "km/h", "kmh", "mph", "m/s", "ft/s", "fps"})
        if (lower == name)
            return *precrash::SpeedUnitNamed(lower);
    throw UsageError(option + " must be kph, km/h, mph, m/s or ft/s, not \"" + text + "\"");
}

// "1kph", "1 km/h", "0.5mph", "2%".
void SpeedTolerance(const std::string& text, precrash::Tolerances& tolerances) {
    const std::string option = "--speed-tolerance";
    std::string_view rest;
    const std::optional<double> value = LeadingNumber(text, rest);
    // Spaces between number and unit are skipped: "1 km/h" leaves " km/h", which becomes "km/h". A
    // bare number leaves nothing and is refused, as no unit is assumed.
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (!value || rest.empty())
        throw UsageError(option + " takes a number with a unit or %, as 1kph or 2%, not \"" + text +
                         "\"");
    tolerances.speedValue = *value;
    // A percentage has no unit of its own, so speedUnit keeps the value it had.
    if (rest == "%") {
        tolerances.speedKind = precrash::Tolerances::SpeedKind::Percent;
    } else {
        tolerances.speedKind = precrash::Tolerances::SpeedKind::Absolute;
        tolerances.speedUnit = SpeedUnitOption(std::string(rest), option);
    }
}

// --between takes two values, which may be negative: they are taken out
// before the other options are read, so that "-2" is not read as an option.
std::optional<std::pair<double, double>> TakeBetween(std::vector<std::string>& arguments) {
    const auto at = std::find(arguments.begin(), arguments.end(), "--between");
    if (at == arguments.end())
        return std::nullopt;
    // The distance counts the option itself, so 3 means the option and its two values.
    if (arguments.end() - at < 3)
        throw UsageError("--between takes two times, T1 and T2");
    const double from = Number(at[1], "--between"), to = Number(at[2], "--between");
    // Equal times are refused as well, since the interval would be empty.
    if (!(from < to))
        throw UsageError("--between takes T1 before T2");
    // Both values have been copied out by now; erasing invalidates the iterator. The search that
    // follows therefore starts afresh and finds a second use of the option.
    arguments.erase(at, at + 3);
    if (std::find(arguments.begin(), arguments.end(), "--between") != arguments.end())
        throw UsageError("--between is given twice");
    return std::make_pair(from, to);
}

// An option's value that may be negative ("--at -1.5"), taken out likewise.
std::optional<double> TakeNumber(std::vector<std::string>& arguments, const std::string& option) {
    const auto at = std::find(arguments.begin(), arguments.end(), option);
    if (at == arguments.end())
        return std::nullopt;
    if (at + 1 == arguments.end())
        throw UsageError(option + " needs a value");
    const double value = Number(at[1], option);
    arguments.erase(at, at + 2);
    return value;
}

} // namespace

// The arguments are taken by value because the two Take functions erase from them; the caller's
// list stays as it was.
PrecrashRequest ParsePrecrashArguments(std::vector<std::string> arguments) {
    PrecrashRequest request;
    request.questions.between = TakeBetween(arguments);
    // Without the option the speed is asked for at time 0.
    request.questions.speedAt = TakeNumber(arguments, "--at").value_or(0);
    Args args(arguments, {"--json", "--irregular"},
              {"--speed-unit", "--rate", "--speed-tolerance", "--lag", "--trigger-offset", "--slip",
               "--pdf", "--add-to", "--comment"});
    if (args.positionals().size() != 1)
        throw UsageError("edr takes one table file, or - for standard input");
    request.file = args.positionals().front();
    request.json = args.flag("--json");
    request.pdf = args.option("--pdf");
    request.addTo = args.option("--add-to");
    request.comment = args.option("--comment").value_or("");
    if (args.option("--comment") && !request.addTo)
        throw UsageError("--comment goes with --add-to");
    request.read.irregularSpacing = args.flag("--irregular");
    if (auto unit = args.option("--speed-unit"))
        request.read.speedUnit = SpeedUnitOption(*unit, "--speed-unit");
    if (auto rate = args.option("--rate")) {
        request.read.sampleRateHz = Number(*rate, "--rate");
        // Written as a negated comparison, so that 0 and negative rates are refused; 100000 itself
        // is still accepted.
        if (!(*request.read.sampleRateHz > 0) || *request.read.sampleRateHz > 100000)
            throw UsageError("--rate must lie above 0 and at most 100000 Hz");
    }
    precrash::Tolerances& t = request.tolerances;
    // Each value is checked as it is set, so that a fault names its option.
    bool given = false;
    // Runs only for an option that is present: apply writes into t through the reference, then the
    // whole of t is checked. An absent option leaves its default and does not count as given.
    auto set = [&](const std::string& option, auto apply) {
        const std::optional<std::string> text = args.option(option);
        if (!text)
            return;
        apply(*text, option);
        if (auto fault = precrash::ToleranceFault(t))
            throw UsageError(option + ": " + *fault);
        given = true;
    };
    set("--speed-tolerance",
        [&](const std::string& text, const std::string&) { SpeedTolerance(text, t); });
    set("--lag",
        [&](const std::string& text, const std::string& o) { t.lagIntervals = Number(text, o); });
    set("--trigger-offset", [&](const std::string& text, const std::string& o) {
        t.triggerOffsetSeconds = Number(text, o);
    });
    set("--slip",
        [&](const std::string& text, const std::string& o) { t.slipPercent = Number(text, o); });
    // The source text is replaced when at least one tolerance was set; otherwise the default
    // wording in t stays. It is later printed beside the tolerances.
    if (given)
        t.source = "given on the command line, the others at their defaults";
    return request;
}

} // namespace velquor::cli

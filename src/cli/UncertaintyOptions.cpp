/*
 * Turns the texts of the uncertainty options into checked values, and throws a UsageError for one
 * that does not read. ParseUncertaintyOptions gathers them all for a command built around --vary,
 * while the readers for single values can also be called alone, as the timeline verb does for --mc
 * and --seed.
 */
#include "cli/UncertaintyOptions.h"

#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"

#include <cmath>

namespace velquor::cli {

namespace {

uncertainty::VariedInput parseVary(const std::string& assignment,
                                   const std::map<int, std::string>& typed) {
    // Splits at the first equals sign; a later one stays in the range.
    std::size_t eq = assignment.find('=');
    if (eq == std::string::npos)
        throw UsageError("--vary takes I=RANGE, not \"" + assignment + "\"");
    int slot = ParseInt(assignment.substr(0, eq), "the box index of --vary");
    // Stays unset when the box has no typed text or an empty one, and the range is then read
    // without a nominal value.
    std::optional<double> nominal;
    if (auto text = typed.find(slot); text != typed.end() && !text->second.empty())
        nominal = TextValue(text->second);
    try {
        return {slot, uncertainty::ParseDistribution(assignment.substr(eq + 1), nominal)};
    } catch (const uncertainty::RangeTextError& e) {
        throw UsageError("--vary " + assignment + ": " + e.what());
    }
}

} // namespace

double ParseNumberOption(const std::string& text, const std::string& option) {
    const NumberPrefix read = ReadNumberPrefix(text);
    const double value = read.value;
    // The number must fill the whole text: 12x is refused because only 2 of its 3 characters are
    // read. Infinity and NaN are refused too.
    if (text.empty() || read.length != text.size() || !std::isfinite(value))
        throw UsageError(option + " must be a number, not \"" + text + "\"");
    return value;
}

long long ParseSamples(const std::string& text) {
    std::size_t used = 0;
    long long n = 0;
    try {
        n = std::stoll(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // An empty text passes the length test, 0 against 0, but n is still 0 and fails the range
    // test. 1e5 fails on length, since reading stops after the 1.
    if (used != text.size() || n < 1 || n > uncertainty::kMaxSamples)
        throw UsageError("--mc must be a whole number from 1 to " +
                         std::to_string(uncertainty::kMaxSamples) + ", not \"" + text + "\"");
    return n;
}

std::uint64_t ParseSeed(const std::string& text) {
    std::size_t used = 0;
    unsigned long long seed = 0;
    // Checked before the conversion because stoull accepts a minus sign and wraps: -1 would become
    // the largest seed.
    bool digits = !text.empty() && text.find_first_not_of("0123456789") == std::string::npos;
    try {
        if (digits)
            seed = std::stoull(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // A number too large for the type throws above, leaving used at 0, which cannot match a text
    // of digits.
    if (!digits || used != text.size())
        throw UsageError("--seed must be a whole number from 0 to 18446744073709551615, not \"" +
                         text + "\"");
    return seed;
}

std::optional<UncertaintyOptions> ParseUncertaintyOptions(const Args& args,
                                                          const std::map<int, std::string>& typed) {
    std::vector<std::string> varies = args.all("--vary");
    // Without --vary the other options would have no effect, so they are refused instead of
    // ignored.
    if (varies.empty()) {
        for (const char* option : {"--mc", "--seed", "--above", "--below"})
            if (args.option(option))
                throw UsageError(std::string(option) + " needs at least one --vary");
        return std::nullopt;
    }
    UncertaintyOptions options;
    for (const std::string& assignment : varies)
        options.varied.push_back(parseVary(assignment, typed));
    if (auto n = args.option("--mc"))
        options.monteCarlo.samples = ParseSamples(*n);
    if (auto seed = args.option("--seed"))
        options.monteCarlo.seed = ParseSeed(*seed);
    auto above = args.option("--above");
    auto below = args.option("--below");
    if (above && below)
        throw UsageError("give --above or --below, not both");
    if (above)
        options.monteCarlo.threshold =
            uncertainty::Threshold{true, ParseNumberOption(*above, "--above")};
    if (below)
        options.monteCarlo.threshold =
            uncertainty::Threshold{false, ParseNumberOption(*below, "--below")};
    return options;
}

} // namespace velquor::cli

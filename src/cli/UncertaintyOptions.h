#pragma once

#include "cli/Args.h"
#include "uncertainty/Analysis.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velquor::cli {

// The uncertainty options of `solve`: --vary I=RANGE (repeatable), --mc N,
// --seed S, --above X | --below X. Monte Carlo runs whenever an input varies.
struct UncertaintyOptions {
    std::vector<uncertainty::VariedInput> varied;
    uncertainty::MonteCarloSettings monteCarlo;
};

// The values of --above/--below X, --mc N and --seed S, each a UsageError
// naming the option when it does not read.
double ParseNumberOption(const std::string& text, const std::string& option);
long long ParseSamples(const std::string& text);
std::uint64_t ParseSeed(const std::string& text);

// Reads the options; typed: the --set texts by box. A malformed option is a
// UsageError that names it.
std::optional<UncertaintyOptions> ParseUncertaintyOptions(const Args& args,
                                                          const std::map<int, std::string>& typed);

} // namespace velquor::cli

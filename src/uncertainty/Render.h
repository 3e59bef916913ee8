#pragma once

#include "uncertainty/Analysis.h"

#include <string>
#include <vector>

namespace velquor::uncertainty {

// The lines a person reads: the varied inputs, per result the range with
// where its ends are reached, the Monte Carlo figures, the sensitivity table
// and the warnings.
std::vector<std::string> RenderHumanLines(const UncertaintyResult& result);

// The members "varied", "range", "monte_carlo", "sensitivity", "notes" and,
// for a rule with two results, "more_results", without the enclosing braces,
// ready to be added to another JSON object.
std::string RenderJsonMembers(const UncertaintyResult& result);

// The same members as one JSON object.
std::string RenderJsonObject(const UncertaintyResult& result);

} // namespace velquor::uncertainty

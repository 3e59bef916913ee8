#pragma once

#include <string>
#include <vector>

namespace velquor::worked {

// The lines a person reads for a calculation's stored uncertainty (the JSON
// object the uncertainty engine writes): the varied inputs as typed, per
// result its range, its Monte Carlo figures with the threshold's probability,
// and its sensitivity. An empty or unreadable text gives none.
std::vector<std::string> UncertaintyLines(const std::string& json);

} // namespace velquor::worked

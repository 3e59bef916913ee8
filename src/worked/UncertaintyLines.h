#pragma once

#include <string>
#include <vector>

namespace velquor::worked {

// The lines a person reads for a calculation's stored uncertainty (the JSON
// object the uncertainty engine writes): the varied inputs as typed with
// their units and shapes, per result its range with every caveat (an end not
// proven, combinations without an answer, a nominal value outside it), its
// Monte Carlo figures with the samples left out for having no answer and the
// threshold's probability, its sensitivity and warnings; then the notes. An
// empty or unreadable text gives none.
std::vector<std::string> UncertaintyLines(const std::string& json);

} // namespace velquor::worked

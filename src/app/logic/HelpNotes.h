#pragma once

// The help pages describe each formula's panel; what the formula stands for,
// its assumptions and its constants come from the formula's own definition,
// so the help cannot say otherwise than the worked report.
#include <string>

namespace velquor {

// The page with, at the end of every section anchored by a formula key
// (<h2><a name="sp1"></a>...), the notes of that list row's metric and
// English formulas. Other pages come back unchanged.
std::string WithFormulaNotes(const std::string& html);

} // namespace velquor

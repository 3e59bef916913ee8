#pragma once

#include "formulas/Formula.h"

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// Every formula of every family, in family order.
const std::vector<FormulaDefinition>& AllFormulas();

// The formula of a key ("sp1"); null for a key the program does not carry.
const FormulaDefinition* FindFormula(std::string_view key);

// The text of a caption id of the string table; empty for an unknown id.
std::string FindCaption(int captionId);

} // namespace velquor

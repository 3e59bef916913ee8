#pragma once

#include "solver/Units.h"

#include <optional>
#include <string>

namespace velquor::cli {

// --units metric|english (metric when absent).
Units ParseUnits(const std::optional<std::string>& text);

} // namespace velquor::cli

#pragma once

#include "base/Units.h"

#include <optional>
#include <string>

namespace velquor::cli {

// --units metric|english (metric when absent).
Units ParseUnits(const std::optional<std::string>& text);

} // namespace velquor::cli

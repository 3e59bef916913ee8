#pragma once

#include <string>

namespace velquor::cli {

// A JSON string literal for text (UTF-8 passed through, control characters escaped).
std::string JsonString(const std::string& text);

} // namespace velquor::cli

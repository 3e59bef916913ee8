#pragma once

#include <string>

namespace velquor::cli {

// A JSON string literal for text (UTF-8 passed through, control characters escaped).
std::string JsonString(const std::string& text);

// A JSON number that reads back as the same double (shortest form, never
// localised); null for an infinity or a NaN, which JSON cannot hold.
std::string JsonNumber(double x);

} // namespace velquor::cli

#pragma once

#include <string>

namespace velquor::cli {

// A JSON string literal for text: well-formed UTF-8 passed through, every byte
// that is not part of a well-formed sequence replaced by U+FFFD, control
// characters escaped. The result is always valid UTF-8.
std::string JsonString(const std::string& text);

// A JSON number that reads back as the same double (shortest form, never
// localised); null for an infinity or a NaN, which JSON cannot hold.
std::string JsonNumber(double x);

} // namespace velquor::cli

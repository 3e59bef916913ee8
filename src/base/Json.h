#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velquor {

// The pieces every JSON text of the program is written with: the command
// line's outputs and the stored uncertainty analysis alike.

// A JSON string literal for text: quotes and backslashes escaped, line feed,
// carriage return and tab as \n, \r and \t, every other control character as
// \u00XX; well-formed UTF-8 passed through unchanged and every byte that is
// not part of a well-formed sequence replaced by U+FFFD, so the result is
// always valid UTF-8 whatever a stored text holds.
std::string JsonString(std::string_view text);

// A JSON number with the fewest digits that read back as the same double
// (never localised); null for an infinity or a NaN, which JSON cannot hold.
std::string JsonNumber(double x);
// null when there is no number.
std::string JsonNumber(const std::optional<double>& x);

} // namespace velquor

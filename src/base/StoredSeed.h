#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velquor {

// The Monte Carlo seed of a stored analysis (JSON text) exactly as written.
// Seeds run to 2^64 - 1, but a JSON reader keeps a number past 2^63 - 1 only
// as a double, which rounds it (and a cast to a signed 64-bit integer turns
// it into -9223372036854775808). So the digits are read from the text of the
// member "seed" that follows "monte_carlo", and taken only when they agree
// with `parsed`, the value the JSON reader found there; nullopt when no such
// digits are there.
std::optional<std::uint64_t> StoredSeed(std::string_view json, double parsed);

// A seed typed as text (blanks around it allowed): the whole number from 0 to
// 2^64 - 1 its digits give, or, for a text such as "1e3" or "7.0", the
// whole number it reads as when that is exact (below 2^53); nullopt otherwise.
std::optional<std::uint64_t> TypedSeed(std::string_view text);

} // namespace velquor

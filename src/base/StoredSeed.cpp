/*
 * Reads 64-bit seeds from their digits, because a double cannot hold every whole number past 2^53.
 * Stored and typed seeds share one strict digit parser; the double serves as a cross-check for the
 * first and as a fallback for the second.
 */
#include "base/StoredSeed.h"

#include <charconv>
#include <cmath>

namespace velquor {

namespace {

std::string_view trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    const auto last = text.find_last_not_of(" \t");
    return text.substr(first, last - first + 1);
}

// Digits only, as a whole: "12" but not "12.5", "-1" or "1e3".
std::optional<std::uint64_t> wholeDigits(std::string_view text) {
    std::uint64_t value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // Past 2^64 - 1 from_chars reports an error, and a leftover such as ".5" leaves stop short of
    // the end.
    if (error != std::errc() || stop != end || text.empty() || text.front() == '-')
        return std::nullopt;
    return value;
}

} // namespace

std::optional<std::uint64_t> StoredSeed(std::string_view json, double parsed) {
    constexpr std::string_view kMonteCarlo = "\"monte_carlo\":";
    constexpr std::string_view kSeed = "\"seed\":";
    const std::size_t monteCarlo = json.find(kMonteCarlo);
    if (monteCarlo == std::string_view::npos)
        return std::nullopt;
    for (std::size_t at = json.find(kSeed, monteCarlo); at != std::string_view::npos;
         at = json.find(kSeed, at + 1)) {
        std::size_t from = at + kSeed.size();
        while (from < json.size() && (json[from] == ' ' || json[from] == '\t'))
            ++from;
        std::size_t to = from;
        while (to < json.size() && json[to] >= '0' && json[to] <= '9')
            ++to;
        const auto seed = wholeDigits(json.substr(from, to - from));
        // Both sides are rounded alike: 18446744073709551615 becomes 2^64 as a double, just as in
        // the reader. A "seed" member with another value is passed over and the search goes on.
        if (seed && static_cast<double>(*seed) == parsed)
            return seed;
    }
    return std::nullopt;
}

std::optional<std::uint64_t> TypedSeed(std::string_view text) {
    text = trimmed(text);
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    // Digits go first, so a large seed never passes through a double.
    if (const auto digits = wholeDigits(text))
        return digits;
    double value = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // The negated test also turns away NaN, and the upper bound infinity, so the cast below stays
    // in range.
    if (error != std::errc() || stop != end || !(value >= 0) || value >= 9007199254740992.0 ||
        value != std::floor(value))
        return std::nullopt;
    return static_cast<std::uint64_t>(value);
}

} // namespace velquor

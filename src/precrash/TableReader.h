#pragma once

#include "precrash/PrecrashTable.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velquor::precrash {

// What the user states about a table that its header may not say.
struct ReadOptions {
    // The speed unit when the header names none; a header that names another
    // is refused rather than silently preferred.
    std::optional<SpeedUnit> speedUnit;
    // Samples per second: turns sample numbers into seconds, and is checked
    // against the spacing of a time column in seconds.
    std::optional<double> sampleRateHz;
    // Times need only rise; otherwise they must be evenly spaced.
    bool irregularSpacing = false;
};

// A line the reader refused; line 0 stands for the text as a whole.
struct Refusal {
    std::size_t line = 0;
    std::string reason;
};

struct ReadResult {
    std::optional<PrecrashTable> table; // none when anything was refused
    std::vector<Refusal> refusals;
    // Refused lines past the ones listed (a long bad file stays readable).
    std::size_t refusalsNotListed = 0;
};

// The largest text read: a download report's table is a few kilobytes, and a
// bound keeps a wrong file from filling memory.
inline constexpr std::size_t kLargestTableBytes = 4u << 20;
inline constexpr std::size_t kMostSamples = 100000;
inline constexpr std::size_t kMostRefusalsListed = 50;

// Plausible values: anything outside is a misread column or a wrong unit.
inline constexpr double kHighestSpeedKmh = 400;
inline constexpr double kHighestRpm = 20000;
inline constexpr double kLargestSteeringDegrees = 3600;
// A record spans seconds; a time a day away from the trigger is a wrong column.
inline constexpr double kLongestTimeSeconds = 86400;

// Reads a table pasted out of a download report: a header line naming the
// columns, then one line per sample, separated by commas (quotes allowed),
// tabs or runs of blanks. Blank lines and lines starting with '#' are
// skipped. Every line is checked and each fault listed with its line number;
// one fault and nothing is imported.
ReadResult ReadPrecrashTable(std::string_view text, const ReadOptions& options);

// The refusal of a text of `bytes` bytes, past kLargestTableBytes: a caller
// that reads a file stops at the limit and counts the rest.
Refusal TooLargeRefusal(std::uintmax_t bytes);

} // namespace velquor::precrash

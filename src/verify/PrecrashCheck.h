#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace velquor {

// The verdict on one stored pre-crash record: ok when it has no finding.
struct PrecrashVerdict {
    std::int64_t id = 0;
    std::string source;
    std::vector<std::string> findings;
};

// Checks every pre-crash record of a calculation file: its place and link
// in the table's chain, its hash, each sample against its stored digest
// (a changed sample is named), and the answers worked out again from the
// stored samples and settings against the stored ones, answer by answer.
std::vector<PrecrashVerdict> VerifyPrecrashRecords(const std::string& path);

} // namespace velquor

#pragma once

#include <string>
#include <vector>

namespace velquor {

// Desktop calculators the "Calculator" add-in starts, in the order they are tried.
const std::vector<std::string>& KnownCalculators();

// The full path of the first program of `candidates` found in the directories
// of `searchPath` (a PATH-style list), or the empty text when none is there.
std::string FindFirstOnPath(const std::vector<std::string>& candidates,
                            const std::string& searchPath);

} // namespace velquor

#pragma once

#include <optional>
#include <string>
#include <vector>

namespace velquor {

// What the viewer shows under a record whose calculation stored an
// uncertainty analysis: a few lines (the varied inputs with their units and
// shapes, the range with its caveats, the Monte Carlo median with the 2.5 and
// 97.5 percentiles and the samples left out, the threshold's probability
// with its 95% interval and the samples it counts, the warnings and notes) and the charts of its
// first result, painted from the stored text.
struct StoredAnalysis {
    std::vector<std::string> lines;
    bool histogram = false;
    int sensitivityRows = 0; // 0: no sensitivity chart
    std::string json;
};

// None when the text is empty or not an analysis this program reads.
std::optional<StoredAnalysis> ReadStoredAnalysis(const std::string& json);

} // namespace velquor

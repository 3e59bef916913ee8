#pragma once

#include "precrash/Answers.h"
#include "precrash/PrecrashTable.h"
#include "precrash/Tolerances.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace velquor::precrash {

// The texts a stored pre-crash record keeps, and their reading back: every
// number in the shortest form that reads back as the same double, so that
// answers worked out again from the stored samples match to the last bit.

// The samples as read, one line each under a header the reader takes back
// ("Time (s),Speed (km/h),Service brake,..."), switches as ON/OFF.
std::string SamplesText(const PrecrashTable& table);
// The samples read back from SamplesText; `interval` is the table's stored
// spacing (none: irregular). Nothing when the text is not a table.
std::optional<PrecrashTable> TableFromSamplesText(const std::string& text,
                                                  std::optional<double> interval);
// "1-based sample number: the line's text" of each line the two texts hold
// differently (a sample changed, added or removed).
std::vector<std::string> ChangedSamples(const std::string& stored, const std::string& again);

// The tolerances and the questions asked, as "name=value" lines.
std::string SettingsText(const Tolerances& tolerances, const Questions& questions);
struct Settings {
    Tolerances tolerances;
    Questions questions;
};
std::optional<Settings> SettingsFromText(const std::string& text);

// Each answer as a named line ("distance_over_record=86.319 84.931 87.708"),
// in a fixed order: stored beside the samples, and compared by name.
std::vector<std::pair<std::string, std::string>> AnswerLines(const Answers& answers);
std::string AnswersText(const Answers& answers);

} // namespace velquor::precrash

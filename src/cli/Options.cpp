/*
 * Maps an optional text to a Units value by exact match, so "Metric" or an empty value is refused.
 */
#include "cli/Options.h"

#include "cli/Args.h"

namespace velquor::cli {

Units ParseUnits(const std::optional<std::string>& text) {
    if (!text || *text == "metric")
        return Units::Metric;
    if (*text == "english")
        return Units::English;
    throw UsageError("--units must be metric or english, not \"" + *text + "\"");
}

} // namespace velquor::cli

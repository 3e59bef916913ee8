#pragma once

#include "verify/Verify.h"

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// The line a view puts on a record that failed verification, e.g.
// "Verification failed: result differs — stored 65, computed 62.5923": the
// record's worst finding in words a reader of the report follows. None for a
// record that is ok or not verifiable. Every view (the viewer, both reports,
// the image) takes its text from here, so a new kind of finding is worded once.
// A finding may quote a stored text of any length (a range text the analysis
// cannot read, an altered description); the line is bounded here, as a shown
// stored text is (ShownText), so that no view wraps a million characters.
std::optional<std::string> VerdictBanner(const RecordVerdict& verdict);

// The banners of the failed records, by record number.
std::map<std::int64_t, std::string> VerdictBanners(const std::vector<RecordVerdict>& verdicts);

// What every record of a file carries when the file could not be checked at
// all: "Verification failed: the file could not be checked — <why>", bounded
// as VerdictBanner's.
std::string UncheckedBanner(const std::string& why);

} // namespace velquor

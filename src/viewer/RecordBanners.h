#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace velquor {

// The lines that mark records which failed verification, by record number
// (the "Formulas" rowid), as the caller that ran the check worded them; the
// views draw them as a red band on the record. `everyRecord`, when not empty,
// marks every record (the file could not be checked at all).
struct RecordBanners {
    std::map<std::int64_t, std::string> byRecord;
    std::string everyRecord;

    // The banner of a record; null when it has none.
    const std::string* find(std::int64_t record) const {
        const auto found = byRecord.find(record);
        if (found != byRecord.end())
            return &found->second;
        return everyRecord.empty() ? nullptr : &everyRecord;
    }
};

} // namespace velquor

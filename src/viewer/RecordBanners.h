#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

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

// The case's lines of each record, by record number: "superseded by record
// N" and where each bound box took its value from, as the caller that read
// the case worded them; the views print them under the record's boxes.
struct RecordCaseLines {
    std::map<std::int64_t, std::vector<std::string>> byRecord;

    const std::vector<std::string>* find(std::int64_t record) const {
        const auto found = byRecord.find(record);
        return found == byRecord.end() ? nullptr : &found->second;
    }
};

} // namespace velquor

#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace velquor {

// What a printed report says about the file as verified, so that a reader can
// later prove the file still holds what the paper shows: the chain head (the
// hash of the last calculation row, 64 hex digits) and the number of records
// as the check found them, whether the check passed, the file's signatures,
// and each record's full hash.
struct ReportAnchor {
    bool checked = false;     // false: nothing of the below is printed
    std::string head;         // empty when the file holds no calculation row
    std::int64_t records = 0; // the records the check read
    bool verified = false;    // every record ok and every signature ok
    // What the check found, in words: "3 records, 0 failed, 0 not verifiable",
    // or why the file could not be checked.
    std::string summary;
    // What the check found about the file as a whole ("chain removed").
    std::vector<std::string> fileFindings;
    // Each signature: its status, who signed with which key when, and what it covers.
    std::vector<std::string> signatures;
    std::map<std::int64_t, std::string> hashes; // each record's full hash, by record number
};

// The footer line of every page: "Chain head 9f86…(64 digits), 12 records";
// "No chain head, 3 records" for a file without calculation rows.
std::string AnchorFooterText(const ReportAnchor& anchor);

// The cover's lines: the head, the count, "verified" or "NOT verified" with
// the summary, the command that checks the file against this paper later,
// and every signature.
std::vector<std::string> AnchorCoverLines(const ReportAnchor& anchor, const std::string& fileName);

// "Record hash: <64 hex digits>", or empty when the record has none.
std::string RecordHashLine(const ReportAnchor& anchor, std::int64_t record);

} // namespace velquor

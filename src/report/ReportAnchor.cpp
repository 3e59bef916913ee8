/*
 * Turns a ReportAnchor into the sentences printed on paper: page footer, cover block and the hash
 * line of one record. The functions only read the anchor, so their order of calling is free;
 * `checked` is left to the caller to test. An empty head changes the wording of footer and cover
 * and drops the verify command, which needs a hash to compare with.
 */
#include "report/ReportAnchor.h"

namespace velquor {

namespace {

std::string countOfRecords(std::int64_t n) {
    return std::to_string(n) + (n == 1 ? " record" : " records");
}

// A file name as a shell reads it back: quoted when it holds anything but
// plain characters.
std::string shellWord(const std::string& name) {
    // An empty name counts as not plain: unquoted it would vanish from the command, quoted it
    // stays an argument.
    const bool plain =
        !name.empty() && name.find_first_not_of("abcdefghijklmnopqrstuvwxyz"
                                                "ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                "0123456789._-/+") == std::string::npos;
    if (plain)
        return name;
    std::string quoted = "'";
    // A single quote cannot stand inside single quotes, so each one closes the string, adds an
    // escaped quote and reopens it: it's becomes 'it'\''s'.
    for (char c : name)
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return quoted + "'";
}

} // namespace

std::string AnchorFooterText(const ReportAnchor& anchor) {
    if (anchor.head.empty())
        return "No chain head, " + countOfRecords(anchor.records);
    return "Chain head " + anchor.head + ", " + countOfRecords(anchor.records);
}

std::vector<std::string> AnchorCoverLines(const ReportAnchor& anchor, const std::string& fileName) {
    std::vector<std::string> lines;
    lines.push_back(anchor.head.empty()
                        ? std::string("Chain head: none (the file holds no calculation rows)")
                        : "Chain head: " + anchor.head);
    lines.push_back("Records: " + std::to_string(anchor.records));
    // Summary and findings share one pair of brackets: "3 records" and "chain removed" give " (3
    // records; chain removed)".
    std::string found = anchor.summary;
    for (const std::string& finding : anchor.fileFindings)
        found += (found.empty() ? "" : "; ") + finding;
    lines.push_back(std::string("Verification: ") +
                    (anchor.verified ? "verified" : "NOT verified") +
                    (found.empty() ? "" : " (" + found + ")"));
    if (!anchor.head.empty()) {
        lines.push_back("To check later that the file still holds these records:");
        lines.push_back("velquor-cli verify " + shellWord(fileName) + " --expect-head " +
                        anchor.head + " --expect-records " + std::to_string(anchor.records));
    }
    if (anchor.signatures.empty())
        lines.push_back("Signatures: none");
    for (const std::string& signature : anchor.signatures)
        lines.push_back(signature);
    return lines;
}

std::string RecordHashLine(const ReportAnchor& anchor, std::int64_t record) {
    const auto found = anchor.hashes.find(record);
    // An unknown record and an empty hash both give an empty string, never a bare label.
    if (found == anchor.hashes.end() || found->second.empty())
        return "";
    return "Record hash: " + found->second;
}

} // namespace velquor

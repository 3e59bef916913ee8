/*
 * Renders the result of a signature check, as indented text lines for a reader and as a JSON
 * fragment for a script. Both walk the same verdicts in their stored order and then report the
 * optional unreadable text, so a check can yield verdicts and that text together.
 */
#include "cli/SignaturesOutput.h"

#include "base/Json.h"

#include <ostream>

namespace velquor::cli {

void PrintSignatures(std::ostream& out, const SignatureCheck& check) {
    for (const SignatureVerdict& v : check.signatures) {
        out << "signature " << v.number << ": " << SignatureStatusText(v.status) << "  "
            << SignatureLine(v) << "\n"
            << "  " << CoverageLine(v) << "\n";
        for (const std::string& finding : v.findings)
            out << "  " << SignatureStatusText(v.status) << ": " << finding << "\n";
    }
    if (check.unreadable)
        out << "signatures: " << *check.unreadable << "\n";
}

std::string SignaturesJsonMember(const SignatureCheck& check) {
    std::string json = ",\"signatures\":[";
    for (const SignatureVerdict& v : check.signatures) {
        // The comma goes by the verdict's own number, not its place in the list: verdicts numbered
        // 1, 2 in that order give {…},{…}.
        json += (v.number > 1 ? ",{" : "{");
        json += "\"signature\":" + std::to_string(v.number) +
                ",\"status\":" + JsonString(SignatureStatusId(v.status)) +
                ",\"signer\":" + JsonString(v.signer) +
                ",\"fingerprint\":" + (v.fingerprint.empty() ? "null" : JsonString(v.fingerprint)) +
                ",\"public_key\":" + JsonString(v.publicKey) +
                ",\"signed_at_utc\":" + JsonString(v.signedAtUtc) +
                ",\"records\":" + std::to_string(v.records) +
                ",\"first_record\":" + std::to_string(v.firstRecord) +
                ",\"last_record\":" + std::to_string(v.lastRecord) +
                ",\"chain_head\":" + JsonString(v.chainHead) +
                ",\"records_after\":" + std::to_string(v.recordsAfter) + ",\"findings\":[";
        for (std::size_t i = 0; i < v.findings.size(); ++i)
            json += (i ? "," : "") + JsonString(v.findings[i]);
        json += "]}";
    }
    json += "]";
    // The array is closed before this, so it is present even when empty, and the extra member
    // appears just when there is a text for it.
    if (check.unreadable)
        json += ",\"signatures_unreadable\":" + JsonString(*check.unreadable);
    return json;
}

} // namespace velquor::cli

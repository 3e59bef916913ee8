#include "base/Json.h"
#include "calcfile/EngineErrors.h"
#include "case/CaseTables.h"
#include "case/CaseVerify.h"
#include "cli/Args.h"
#include "cli/FileArgs.h"
#include "cli/SignaturesOutput.h"
#include "cli/Verbs.h"
#include "verify/PrecrashCheck.h"
#include "verify/Verify.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <ostream>

namespace velquor::cli {

namespace {

// How much of a row's hash the human report shows beside each record; the
// head, which a reader may copy to check the file later, is shown whole.
constexpr std::size_t kShownHash = 12;
constexpr std::size_t kHeadDigits = 64;

// A part of the file kept beside the calculation chain (the case, the
// pre-crash records), when the file has it: what is wrong with it.
struct PartVerdict {
    const char* label;   // what the text report writes before each line
    const char* jsonKey; // its member in the JSON report
    const char* sound;   // the line that says it holds
    bool present = false;
    std::vector<std::string> findings;
};

PartVerdict checkCase(const std::string& file) {
    PartVerdict verdict{"case", "case", "its tables and every binding hold"};
    verdict.present = !cases::ReadCase(file).empty();
    if (verdict.present)
        verdict.findings = cases::VerifyCase(file);
    return verdict;
}

// Each pre-crash record's findings, named by its record and source.
PartVerdict checkPrecrash(const std::string& file) {
    PartVerdict verdict{"pre-crash", "precrash", "every record holds"};
    const std::vector<PrecrashVerdict> records = VerifyPrecrashRecords(file);
    verdict.present = !records.empty();
    for (const PrecrashVerdict& record : records)
        for (const std::string& finding : record.findings)
            verdict.findings.push_back("record " + std::to_string(record.id) + " (" +
                                       record.source + "): " + finding);
    return verdict;
}

// The file is verified when its records are, every signature holds and the
// parts beside the chain are sound.
bool Verified(const FileVerdict& verdict, const SignatureCheck& signatures,
              const std::vector<PartVerdict>& parts) {
    return verdict.verified && AllSignaturesOk(signatures) &&
           std::all_of(parts.begin(), parts.end(),
                       [](const PartVerdict& part) { return part.findings.empty(); });
}

VerifyOptions optionsOf(const Args& args) {
    VerifyOptions options;
    options.allowUnverifiable = args.flag("--allow-unverifiable");
    options.expectHead = args.option("--expect-head");
    if (options.expectHead &&
        (options.expectHead->size() != kHeadDigits ||
         options.expectHead->find_first_not_of("0123456789abcdefABCDEF") != std::string::npos))
        throw UsageError("--expect-head takes the chain head: 64 hexadecimal digits");
    if (const auto records = args.option("--expect-records")) {
        if (!options.expectHead)
            throw UsageError("--expect-records needs --expect-head");
        std::int64_t count = 0;
        const char* end = records->data() + records->size();
        const auto parsed = std::from_chars(records->data(), end, count);
        if (parsed.ec != std::errc() || parsed.ptr != end || count < 1)
            throw UsageError("--expect-records takes a whole number from 1 up");
        options.expectRecords = count;
    }
    return options;
}

void printRecord(std::ostream& out, const RecordVerdict& v) {
    out << "record " << v.record << ": " << StatusText(v.status);
    if (!v.hash.empty())
        out << "  (" << v.hash.substr(0, kShownHash) << ")";
    out << "\n";
    for (const VerdictFinding& f : v.findings)
        out << "  " << FindingText(f) << "\n";
}

std::string recordsText(std::int64_t count) {
    return std::to_string(count) + (count == 1 ? " record" : " records");
}

void printFile(std::ostream& out, const std::string& file, const FileVerdict& verdict,
               const SignatureCheck& signatures, const VerifyOptions& options,
               const std::vector<PartVerdict>& parts) {
    for (const VerdictFinding& f : verdict.findings)
        out << FindingText(f) << "\n";
    PrintSignatures(out, signatures);
    out << "head: "
        << (verdict.head.hash.empty() ? "(none: no calculation rows)" : verdict.head.hash) << ", "
        << recordsText(verdict.head.records) << "\n";
    if (verdict.anchor)
        out << "expected head: found at record " << verdict.anchor->record << ", after "
            << recordsText(verdict.anchor->recordsUpTo) << "; " << verdict.anchor->recordsAfter
            << (verdict.anchor->recordsAfter == 1 ? " record" : " records") << " added later\n";
    for (const PartVerdict& part : parts) {
        if (part.present && part.findings.empty())
            out << part.label << ": " << part.sound << "\n";
        for (const std::string& finding : part.findings)
            out << part.label << ": " << finding << "\n";
    }
    out << file << ": " << SummaryText(verdict.summary);
    if (verdict.summary.notVerifiable > 0 && options.allowUnverifiable)
        out << " (allowed)";
    out << (Verified(verdict, signatures, parts) ? "; verified" : "; NOT verified") << "\n";
}

// A list of findings as a JSON array, for a record or for the file.
void printJsonFindings(std::ostream& out, const std::vector<VerdictFinding>& findings) {
    out << "[";
    for (std::size_t j = 0; j < findings.size(); ++j) {
        const VerdictFinding& f = findings[j];
        out << (j ? "," : "") << "{\"kind\":" << JsonString(StatusId(f.kind))
            << ",\"field\":" << JsonString(f.field) << ",\"stored\":" << JsonString(f.stored)
            << ",\"expected\":" << JsonString(f.expected) << "}";
    }
    out << "]";
}

void printJsonRecord(std::ostream& out, const RecordVerdict& v, bool first) {
    out << (first ? "" : ",") << "{\"record\":" << v.record
        << ",\"status\":" << JsonString(StatusId(v.status))
        << ",\"hash\":" << (v.hash.empty() ? "null" : JsonString(v.hash)) << ",\"findings\":";
    printJsonFindings(out, v.findings);
    out << "}";
}

// The members that sum the file up come after the records, which are
// written as they are checked.
void printJsonFile(std::ostream& out, const FileVerdict& verdict, const SignatureCheck& signatures,
                   const VerifyOptions& options, const std::vector<PartVerdict>& parts) {
    out << "],\"head\":" << (verdict.head.hash.empty() ? "null" : JsonString(verdict.head.hash))
        << ",\"record_count\":" << verdict.head.records << ",\"failed\":" << verdict.summary.failed
        << ",\"not_verifiable\":" << verdict.summary.notVerifiable
        << ",\"unverifiable_allowed\":" << (options.allowUnverifiable ? "true" : "false")
        << ",\"file_findings\":";
    printJsonFindings(out, verdict.findings);
    if (options.expectHead) {
        out << ",\"expected_head\":{\"head\":" << JsonString(*options.expectHead)
            << ",\"found\":" << (verdict.anchor ? "true" : "false");
        if (verdict.anchor)
            out << ",\"record\":" << verdict.anchor->record
                << ",\"records_up_to\":" << verdict.anchor->recordsUpTo
                << ",\"records_after\":" << verdict.anchor->recordsAfter;
        out << "}";
    }
    out << SignaturesJsonMember(signatures);
    for (const PartVerdict& part : parts) {
        if (!part.present)
            continue;
        out << ",\"" << part.jsonKey << "\":{\"findings\":[";
        for (std::size_t i = 0; i < part.findings.size(); ++i)
            out << (i ? "," : "") << JsonString(part.findings[i]);
        out << "]}";
    }
    out << ",\"verified\":" << (Verified(verdict, signatures, parts) ? "true" : "false")
        << "}\n";
}

} // namespace

int VerifyVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json", "--allow-unverifiable"}, {"--expect-head", "--expect-records"});
    const std::string file = ExistingCalcFile(args, "verify");
    const VerifyOptions options = optionsOf(args);
    const bool json = args.flag("--json");
    // Each record is printed as soon as it is checked, so that a file of any
    // size is checked in memory of its own size; the opening waits for the
    // first, so that a file that cannot be read gives its reason alone.
    bool first = true;
    auto begin = [&] {
        if (json && first)
            out << "{\"file\":" << JsonString(file) << ",\"records\":[";
    };
    FileVerdict verdict;
    SignatureCheck signatures;
    std::vector<PartVerdict> parts;
    try {
        verdict = VerifyFile(file, options, [&](const RecordVerdict& v) {
            begin();
            json ? printJsonRecord(out, v, first) : printRecord(out, v);
            first = false;
        });
        signatures = CheckSignatures(file);
        parts = {checkCase(file), checkPrecrash(file)};
    } catch (const AppError& error) {
        if (first)
            ThrowCalcFileFailure(error, file);
        out.flush();
        throw Failure(error.report());
    }
    begin();
    json ? printJsonFile(out, verdict, signatures, options, parts)
         : printFile(out, file, verdict, signatures, options, parts);
    return Verified(verdict, signatures, parts) ? 0 : 1;
}

} // namespace velquor::cli

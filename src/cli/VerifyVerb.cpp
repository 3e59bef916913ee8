#include "base/Json.h"
#include "calcfile/EngineErrors.h"
#include "case/CaseTables.h"
#include "case/CaseVerify.h"
#include "cli/Args.h"
#include "cli/FileArgs.h"
#include "cli/SignaturesOutput.h"
#include "cli/Verbs.h"
#include "verify/Verify.h"

#include <charconv>
#include <filesystem>
#include <ostream>

namespace velquor::cli {

namespace {

// How much of a row's hash the human report shows beside each record; the
// head, which a reader may copy to check the file later, is shown whole.
constexpr std::size_t kShownHash = 12;
constexpr std::size_t kHeadDigits = 64;

// The case of the file, when it has one: what is wrong with its tables and
// bindings.
struct CaseVerdict {
    bool present = false;
    std::vector<std::string> findings;
};

CaseVerdict checkCase(const std::string& file) {
    CaseVerdict verdict;
    verdict.present = !cases::ReadCase(file).empty();
    if (verdict.present)
        verdict.findings = cases::VerifyCase(file);
    return verdict;
}

// The file is verified when its records are, every signature holds and its
// case is sound.
bool Verified(const FileVerdict& verdict, const SignatureCheck& signatures,
              const CaseVerdict& caseVerdict) {
    return verdict.verified && AllSignaturesOk(signatures) && caseVerdict.findings.empty();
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
               const CaseVerdict& caseVerdict) {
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
    if (caseVerdict.present && caseVerdict.findings.empty())
        out << "case: its tables and every binding hold\n";
    for (const std::string& finding : caseVerdict.findings)
        out << "case: " << finding << "\n";
    out << file << ": " << SummaryText(verdict.summary);
    if (verdict.summary.notVerifiable > 0 && options.allowUnverifiable)
        out << " (allowed)";
    out << (Verified(verdict, signatures, caseVerdict) ? "; verified" : "; NOT verified") << "\n";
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
                   const VerifyOptions& options, const CaseVerdict& caseVerdict) {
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
    if (caseVerdict.present) {
        out << ",\"case\":{\"findings\":[";
        for (std::size_t i = 0; i < caseVerdict.findings.size(); ++i)
            out << (i ? "," : "") << JsonString(caseVerdict.findings[i]);
        out << "]}";
    }
    out << ",\"verified\":" << (Verified(verdict, signatures, caseVerdict) ? "true" : "false")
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
    CaseVerdict caseVerdict;
    try {
        verdict = VerifyFile(file, options, [&](const RecordVerdict& v) {
            begin();
            json ? printJsonRecord(out, v, first) : printRecord(out, v);
            first = false;
        });
        signatures = CheckSignatures(file);
        caseVerdict = checkCase(file);
    } catch (const AppError& error) {
        if (first)
            ThrowCalcFileFailure(error, file);
        out.flush();
        throw Failure(error.report());
    }
    begin();
    json ? printJsonFile(out, verdict, signatures, options, caseVerdict)
         : printFile(out, file, verdict, signatures, options, caseVerdict);
    return Verified(verdict, signatures, caseVerdict) ? 0 : 1;
}

} // namespace velquor::cli

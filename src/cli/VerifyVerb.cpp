#include "calcfile/EngineErrors.h"
#include "cli/Args.h"
#include "cli/FileArgs.h"
#include "cli/Json.h"
#include "cli/SignaturesOutput.h"
#include "cli/Verbs.h"
#include "verify/Verify.h"

#include <filesystem>
#include <ostream>

namespace velquor::cli {

namespace {

// How much of a row's hash the human report shows beside each record.
constexpr std::size_t kShownHash = 12;

void printHuman(std::ostream& out, const std::string& file,
                const std::vector<RecordVerdict>& verdicts, const SignatureCheck& signatures) {
    for (const RecordVerdict& v : verdicts) {
        out << "record " << v.record << ": " << StatusText(v.status);
        if (!v.hash.empty())
            out << "  (" << v.hash.substr(0, kShownHash) << ")";
        out << "\n";
        for (const VerdictFinding& f : v.findings)
            out << "  " << FindingText(f) << "\n";
    }
    PrintSignatures(out, signatures);
    out << file << ": " << SummaryText(Summarise(verdicts)) << "\n";
}

void printJson(std::ostream& out, const std::string& file,
               const std::vector<RecordVerdict>& verdicts, const SignatureCheck& signatures) {
    const bool verified = AllVerified(verdicts) && AllSignaturesOk(signatures);
    out << "{\"file\":" << JsonString(file) << ",\"verified\":" << (verified ? "true" : "false")
        << ",\"records\":[";
    for (std::size_t i = 0; i < verdicts.size(); ++i) {
        const RecordVerdict& v = verdicts[i];
        out << (i ? "," : "") << "{\"record\":" << v.record
            << ",\"status\":" << JsonString(StatusId(v.status))
            << ",\"hash\":" << (v.hash.empty() ? "null" : JsonString(v.hash)) << ",\"findings\":[";
        for (std::size_t j = 0; j < v.findings.size(); ++j) {
            const VerdictFinding& f = v.findings[j];
            out << (j ? "," : "") << "{\"kind\":" << JsonString(StatusId(f.kind))
                << ",\"field\":" << JsonString(f.field) << ",\"stored\":" << JsonString(f.stored)
                << ",\"expected\":" << JsonString(f.expected) << "}";
        }
        out << "]}";
    }
    out << "]" << SignaturesJsonMember(signatures) << "}\n";
}

} // namespace

int VerifyVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--json"}, {});
    const std::string file = ExistingCalcFile(args, "verify");
    std::vector<RecordVerdict> verdicts;
    SignatureCheck signatures;
    try {
        verdicts = VerifyFile(file);
        signatures = CheckSignatures(file);
    } catch (const AppError& error) {
        if (error.number() != engine::NotADatabase && error.number() != engine::TableMissing)
            throw;
        throw Failure(std::filesystem::absolute(file).lexically_normal().string() +
                      " is not a valid Velquor database");
    }
    args.flag("--json") ? printJson(out, file, verdicts, signatures)
                        : printHuman(out, file, verdicts, signatures);
    return AllVerified(verdicts) && AllSignaturesOk(signatures) ? 0 : 1;
}

} // namespace velquor::cli

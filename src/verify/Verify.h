#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace velquor {

// What checking one stored calculation found, from best to worst.
enum class VerdictStatus {
    Ok,                 // recomputed to the stored result, row and record untouched
    NotVerifiable,      // the record has no calculation row (stored before rows were kept),
                        // or its uncertainty analysis stores settings this program cannot read
    UncertaintyDiffers, // the stored analysis is not what its stored settings give now
    ResultDiffers,      // the current program computes another result from the stored inputs
    FormulasAltered,    // a field of the "Formulas" record differs from what was stored
    HashMismatch,       // the calculation row no longer matches its own hash
    ChainBroken,        // a record was removed, inserted or moved before this one, or
                        // this record has no row although records before it have
};

// One thing found wrong: the field (e.g. "Value0", "Result1", "PreviousHash"),
// what the file holds and what it should hold (for a result: the recomputed one).
struct VerdictFinding {
    VerdictStatus kind;
    std::string field;
    std::string stored;
    std::string expected;
};

// The check of one record. `record` is the record's number in the file (the
// rowid of its "Formulas" record), which stays the same when an earlier
// record is removed, so a report can name the place of a gap.
struct RecordVerdict {
    std::int64_t record = 0;
    VerdictStatus status = VerdictStatus::Ok; // the worst finding; Ok when none
    std::vector<VerdictFinding> findings;
    std::string hash; // the calculation row's stored hash; empty when there is none
};

// Checks every record of the calculation file: the chain of hashes, each
// row against its hash, each "Formulas" record against its row, and each
// calculation recomputed from its stored inputs with this program. Records
// come in the order of their numbers. Fails (AppError) only when the file
// cannot be read.
std::vector<RecordVerdict> VerifyFile(const std::string& path);

// True when every record is ok or not verifiable.
bool AllVerified(const std::vector<RecordVerdict>& verdicts);

// How many records a check found in each state.
struct VerifySummary {
    std::size_t records = 0;
    std::size_t failed = 0; // neither ok nor not verifiable
    std::size_t notVerifiable = 0;
};
VerifySummary Summarise(const std::vector<RecordVerdict>& verdicts);
// "3 records, 1 failed, 0 not verifiable"
std::string SummaryText(const VerifySummary& summary);
// "hash mismatch: Value0 is \"65\", expected \"1.962\""
std::string FindingText(const VerdictFinding& finding);

// "ok", "not verifiable", "uncertainty differs", "result differs", "\"Formulas\" row altered",
// "hash mismatch", "chain broken".
std::string StatusText(VerdictStatus status);
// "ok", "not_verifiable", "uncertainty_differs", "result_differs", "formulas_altered",
// "hash_mismatch", "chain_broken", for JSON.
std::string StatusId(VerdictStatus status);

// Two results (and two figures of an uncertainty analysis) agree when they differ by no more than
// this share of the larger: the same program on another machine may round a library function
// differently in the last bits, and nothing stored is that precise.
inline constexpr double kResultRelativeTolerance = 1e-9;

} // namespace velquor

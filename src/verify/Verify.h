#pragma once

#include "calcfile/CalculationTable.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

class ProgressMeter;

// What checking one stored calculation found, from best to worst. Every
// status but Ok fails the check; NotVerifiable only when the caller has not
// allowed it.
enum class VerdictStatus {
    Ok,                 // recomputed to the stored result, row and record untouched
    NotVerifiable,      // the record has no calculation row: stored before rows were kept
    UncertaintyDiffers, // the stored analysis is not what its stored settings give now
    AnalysisUnreadable, // the stored analysis cannot be read back as the settings of one
    ResultDiffers,      // the current program computes another result from the stored
                        // inputs, or the row's solved slots and results are not the rule's
    FormulasAltered,    // a field of the "Formulas" record differs from what was stored
    OutOfOrder,         // the record is not in its place: its number does not follow the
                        // one before, its row's link goes back, or its time goes back
    HashMismatch,       // the calculation row no longer matches its own hash
    ChainBroken,        // a record was removed, inserted or moved before this one, or
                        // this record has no row although records before it have
    ChainRemoved,       // the file's table "Calculations" was dropped or emptied
    HeadNotFound,       // (the file) no row of the chain has the head it was expected to have
    RecordCountDiffers, // (the file) the expected head is not after the expected number of records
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

// How a file is to be checked.
struct VerifyOptions {
    // Records stored before the chain began pass (counted apart) instead of failing.
    bool allowUnverifiable = false;
    // The chain head a printed report named (64 hex digits, either case): the
    // file must still begin with the records it covered.
    std::optional<std::string> expectHead;
    // And the number of records the report covered (needs expectHead).
    std::optional<std::int64_t> expectRecords;
};

// How many records a check found in each state.
struct VerifySummary {
    std::size_t records = 0;
    std::size_t failed = 0; // neither ok nor not verifiable
    std::size_t notVerifiable = 0;
};

// Where the expected head was found.
struct AnchorMatch {
    std::int64_t record = 0;       // the number of the record whose row has the head
    std::int64_t recordsUpTo = 0;  // records in the file up to and with that one
    std::int64_t recordsAfter = 0; // records added after it
};

// The check of the file as a whole.
struct FileVerdict {
    VerifySummary summary;
    // The head of the chain as verified: the hash of the last row read and the
    // number of records read (the hash is empty when the file has no row).
    ChainHead head;
    bool chainRemoved = false;
    // Findings about the file rather than one record: the chain removed, the
    // expected head not found or not after the expected number of records.
    std::vector<VerdictFinding> findings;
    std::optional<AnchorMatch> anchor; // set when expectHead was found
    bool verified = false;             // the whole check passed
};

// Checks every record of the calculation file: the chain of hashes, each
// row against its hash, each record's place, each "Formulas" record against
// its row, and each calculation recomputed from its stored inputs with this
// program; then the file as a whole (a chain removed, the expected head).
// Each record's verdict is handed to `each` in the order of the records'
// numbers as soon as it is made, so that memory does not grow with the file.
// Fails (AppError) only when the file cannot be read.
FileVerdict VerifyFile(const std::string& path, const VerifyOptions& options,
                       const std::function<void(const RecordVerdict&)>& each);

// The same, every verdict kept; with a `meter`, each record checked is a step
// of its current part (a stop it wants passes through as RunCancelled).
struct VerifiedFile {
    FileVerdict file;
    std::vector<RecordVerdict> records;
};
VerifiedFile VerifyWholeFile(const std::string& path, const VerifyOptions& options = {},
                             ProgressMeter* meter = nullptr);

// Every record's verdict, for views that mark each record (the file-level
// findings are in VerifyWholeFile).
std::vector<RecordVerdict> VerifyFile(const std::string& path);

// True when every record is ok (or, when allowed, not verifiable).
bool AllVerified(const std::vector<RecordVerdict>& verdicts, bool allowUnverifiable = false);

// Whether a verdict of this status fails the check.
bool Fails(VerdictStatus status, bool allowUnverifiable = false);

VerifySummary Summarise(const std::vector<RecordVerdict>& verdicts);
// "3 records, 1 failed, 0 not verifiable"
std::string SummaryText(const VerifySummary& summary);
// "hash mismatch: Value0 is \"65\", expected \"1.962\""
std::string FindingText(const VerdictFinding& finding);

// "ok", "not verifiable", "uncertainty differs", "analysis unreadable", "result differs",
// "\"Formulas\" row altered", "out of order", "hash mismatch", "chain broken", "chain removed",
// "head not found", "record count differs".
std::string StatusText(VerdictStatus status);
// The same for JSON: "ok", "not_verifiable", "uncertainty_differs", "analysis_unreadable",
// "result_differs", "formulas_altered", "out_of_order", "hash_mismatch", "chain_broken",
// "chain_removed", "head_not_found", "record_count_differs".
std::string StatusId(VerdictStatus status);

// Two results (and two figures of an uncertainty analysis) agree when they differ by no more than
// this share of the larger: the same program on another machine may round a library function
// differently in the last bits, and nothing stored is that precise.
inline constexpr double kResultRelativeTolerance = 1e-9;

} // namespace velquor

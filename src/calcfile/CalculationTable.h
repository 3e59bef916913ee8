#pragma once

#include "calcfile/CalcFile.h"
#include "calcfile/CalcRecord.h"
#include "calcfile/CalculationRow.h"

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// The table beside "Formulas" that holds one CalculationRow per stored
// calculation. Files written before it existed do not have it; it is created
// by the first append that needs it. docs/calculation-table.md describes its
// columns and the canonical encoding the chain hashes.
inline constexpr char kCalculationsTable[] = "Calculations";

// The layouts of the canonical encoding. Encoding 1 (written by 1.2.0 and
// earlier) leaves the link to the record out; encoding 2 begins with it, so
// that a row's place among the records is in its hash: records swapped or
// renumbered together with their links no longer match their hashes. Rows
// are written in the newest; both are read.
inline constexpr int kCalculationEncoding = 2;
inline constexpr int kFirstCalculationEncoding = 1;

// The bytes the row's hash is taken over: every field but the hash itself,
// previousHash included, and in encoding 2 the link to the record first.
std::string CanonicalEncoding(const CalculationRow& row, int encoding = kCalculationEncoding);

// Hex SHA-256 of CanonicalEncoding(row, encoding).
std::string CalculationHash(const CalculationRow& row, int encoding = kCalculationEncoding);

// The encoding under which the row's stored hash is its own (2 or 1), or 0
// when it is neither's.
int EncodingOfStoredHash(const CalculationRow& row);

// The "Formulas" record that belongs to `row`: caption, comment and every
// slot's four fields taken from the row's boxes, the picture from
// `equation` as "Equation" holds it (StoredEquation). Writing uses it, and
// checking compares a stored record with it field by field.
CalcRecord FormulasRecordFor(const CalculationRow& row, const std::string& equation);

// Appends one calculation in one transaction: its "Formulas" record (built by
// FormulasRecordFor, the picture `bitmap`, the bytes of a bitmap file, stored
// as StoredEquation) and its row in "Calculations", chained to the last row
// there; the table is created first when the file has none. Either both are
// written or, after any failure, neither, and the file is left as it was.
// Returns the row as stored, with its link, picture digest and hashes filled
// in. Failures as AppendCalcRecord. The file is also marked (user_version
// kCalcFileChainedVersion) as one that holds a chain, so that a chain removed
// later is told from one never kept. A row whose `storedAtUtc` is empty is
// stamped with the time once the file's write lock is held, so that writers
// waiting on one another store times in the order of their rows.
// `alsoStore`, when given, writes what belongs with the record (a case's
// bindings) inside the same transaction, after the record and its row: a
// failure in it leaves the file as it was, record included.
inline constexpr const char* kStampedWhenStored = "";
using AlsoStore = std::function<void(sqlite::Connection&, const CalculationRow&)>;
CalculationRow AppendCalculation(const std::string& path, CalculationRow row,
                                 const std::string& bitmap,
                                 std::chrono::milliseconds busyTimeout = BusyTimeout(),
                                 const AlsoStore& alsoStore = {});

// The same inside a transaction the caller holds on `db` (opened with
// OpenCalcFileForAppend), for writing many calculations in one.
CalculationRow AppendCalculation(sqlite::Connection& db, CalculationRow row,
                                 const std::string& bitmap);

// Every row of the table in chain order (the order of appending); empty for
// a file without the table. Fails like ReadCalcRecords.
std::vector<CalculationRow> ReadCalculationRows(const std::string& path);

// Whether the file holds at least one calculation row, without reading them.
bool HasCalculationRows(const std::string& path);

// The head of the file's chain: the hash of its last row (64 hex digits;
// empty when the file has no row) and the number of records in the file.
// Printed beside a report, the two let `velquor-cli verify --expect-head`
// prove later that the file still begins with the records the report
// covered. Read as stored, not checked: VerifyFile checks it.
struct ChainHead {
    std::string hash;
    std::int64_t records = 0;
};
ChainHead ReadChainHead(const std::string& path);

// The current time in UTC as the chain stores it, ISO 8601 to the second
// ("2026-12-15T20:41:07Z"): the form a row's `StoredAtUtc` and a signature's
// time are checked against.
std::string UtcTimestamp();

// --------------------------------------------------------- streaming

// A row of "Calculations" as read beside its record: the row, its place in
// the chain (its rowid in the table) and what the row before it in the
// chain holds, when asked for.
struct ChainPredecessor {
    std::string hash;
    std::int64_t formulasRowId = 0;
    std::string storedAtUtc;
};
struct LinkedRow {
    CalculationRow row;
    std::int64_t place = 0;
    std::optional<ChainPredecessor> before; // none for the first row of the chain
};

// One record with the rows that link to it, or a row whose record the file
// does not hold. `number` is the record's rowid (the row's FormulasRowId for
// a row without record).
struct LinkedRecord {
    std::int64_t number = 0;
    std::optional<CalcRecord> record;
    std::vector<LinkedRow> rows; // one as stored; none for a record without a row
};

// What the file says about its chain before a record is read.
struct ChainFacts {
    bool table = false;                    // "Calculations" is there
    bool anyRow = false;                   // and holds a row
    bool marked = false;                   // user_version says a chain was once kept
    std::optional<std::int64_t> firstLink; // the first row's FormulasRowId
    std::string firstPreviousHash;         // and its PreviousHash
};

// Reads a calculation file record by record in the order of their numbers,
// each with its rows, rows without record in their places among them. The
// file is read in small batches, each in a read transaction of its own, so
// that memory does not grow with the file and another program appending
// waits no longer than a batch takes. Failures as ReadCalcRecords.
class LinkedRecordReader {
public:
    // `withPredecessors`: also fill LinkedRow::before (verify needs it, dump not).
    LinkedRecordReader(const std::string& path, bool withPredecessors);
    ~LinkedRecordReader();
    LinkedRecordReader(const LinkedRecordReader&) = delete;
    LinkedRecordReader& operator=(const LinkedRecordReader&) = delete;

    const ChainFacts& facts() const { return facts_; }
    // The next record; false after the last.
    bool next(LinkedRecord& out);

private:
    struct Statements;
    void refill();

    std::unique_ptr<sqlite::Connection> db_;
    std::unique_ptr<Statements> statements_;
    ChainFacts facts_;
    bool withPredecessors_;
    std::deque<LinkedRecord> records_; // read, not yet handed out
    std::deque<LinkedRecord> orphans_; // rows without record, read ahead
    // Where the next batch begins: after the last number read (any rowid,
    // even a negative one, is read by the first batch).
    std::int64_t lastRecord_ = 0;
    std::int64_t lastOrphan_ = 0;
    bool firstBatch_ = true;
    bool firstOrphanBatch_ = true;
    bool recordsDone_ = false;
    bool orphansDone_ = false;
};

} // namespace velquor

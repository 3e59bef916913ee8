#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velquor {

// Recorded pre-crash data kept in a calculation file, in a table of its own
// beside "Formulas" and "Calculations": the samples as read, the tolerances
// and questions, and the answers, each row chained to the one before by its
// hash. Rows are only ever appended.
inline constexpr char kPrecrashTable[] = "PrecrashRecords";

struct PrecrashRow {
    std::int64_t id = 0; // the row's place, 1, 2, 3, ...
    std::string programVersion;
    std::string storedAtUtc;
    std::string source;                   // the table's file name as given
    std::string samples;                  // precrash::SamplesText
    std::optional<double> sampleInterval; // none: irregular spacing
    // The first 16 hex digits of each sample line's SHA-256, one a line: a
    // changed sample is then named, not only found.
    std::string sampleDigests;
    std::string settings; // precrash::SettingsText
    std::string answers;  // precrash::AnswersText
    std::string comment;
    std::string previousHash; // empty for the first row
    std::string hash;         // hex SHA-256 of PrecrashCanonicalEncoding
};

// The bytes the hash is taken over: every field but the hash, the id first,
// each as "Name:T<length>:<bytes>\n" (a number in its shortest text, "N"
// for none), so that no two rows encode alike.
std::string PrecrashCanonicalEncoding(const PrecrashRow& row);
std::string PrecrashHash(const PrecrashRow& row);
// The digests of the sample lines of `samples` (its header line left out).
std::string SampleDigests(const std::string& samples);

// Appends `row` to an existing calculation file in one transaction, creating
// the table with the first row; fills in its id, previous hash and hash.
// Failures as AppError (the engine's numbers).
PrecrashRow AppendPrecrashRow(const std::string& path, PrecrashRow row);

// The same inside a transaction the caller holds on `db`.
namespace sqlite {
class Connection;
}
PrecrashRow InsertPrecrashRow(sqlite::Connection& db, PrecrashRow row);

// Every row in order; empty when the file has no such table.
std::vector<PrecrashRow> ReadPrecrashRows(const std::string& path);

} // namespace velquor

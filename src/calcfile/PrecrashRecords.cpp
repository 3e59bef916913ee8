/*
 * Stores pre-crash rows in a calculation file as a hash chain and reads them back in order.
 * Appending opens the file and a transaction, then InsertPrecrashRow takes the last row's id and
 * hash, fills in the new row's link and sample digests, hashes its canonical encoding and inserts
 * it. Each hash covers the previous one, so a change to an earlier row shows in the links after
 * it. Reading returns the rows as stored and does not recompute hashes.
 */
#include "calcfile/PrecrashRecords.h"

#include "base/LocaleFreeNumber.h"
#include "base/Sha256.h"
#include "calcfile/CalcFile.h"
#include "calcfile/Sqlite.h"

namespace velquor {

namespace {

const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS PrecrashRecords ("
    "Id INTEGER PRIMARY KEY, ProgramVersion TEXT NOT NULL, "
    "StoredAtUtc TEXT NOT NULL, Source TEXT NOT NULL, "
    "Samples TEXT NOT NULL, SampleInterval REAL, SampleDigests TEXT NOT NULL, "
    "Settings TEXT NOT NULL, Answers TEXT NOT NULL, "
    "Comment TEXT NOT NULL, PreviousHash TEXT NOT NULL, "
    "Hash TEXT NOT NULL)";

// This order is shared by the SELECT, by RowAt, which counts columns from 0, and by the INSERT's
// parameters, which count from 1: SampleInterval is column 5 and parameter 6. A column added or
// moved must change in all of them.
const char* kColumns = "Id, ProgramVersion, StoredAtUtc, Source, Samples, SampleInterval, "
                       "SampleDigests, Settings, Answers, Comment, PreviousHash, Hash";

bool HasTable(sqlite::Connection& db) {
    sqlite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    query.bindText(1, kPrecrashTable);
    return query.step();
}

// The length is in bytes and comes before the text, so a line break or colon inside the text
// cannot pass for the start of another field: "Comment" with "ok" gives "Comment:T2:ok".
void Field(std::string& out, const char* name, const std::string& text) {
    out += std::string(name) + ":T" + std::to_string(text.size()) + ":" + text + "\n";
}

PrecrashRow RowAt(const sqlite::Statement& s) {
    PrecrashRow row;
    row.id = s.integer(0);
    row.programVersion = s.text(1).value_or("");
    row.storedAtUtc = s.text(2).value_or("");
    row.source = s.text(3).value_or("");
    row.samples = s.text(4).value_or("");
    row.sampleInterval = s.real(5);
    row.sampleDigests = s.text(6).value_or("");
    row.settings = s.text(7).value_or("");
    row.answers = s.text(8).value_or("");
    row.comment = s.text(9).value_or("");
    row.previousHash = s.text(10).value_or("");
    row.hash = s.text(11).value_or("");
    return row;
}

} // namespace

// Stored hashes depend on these exact bytes, so a changed name, order or number format would make
// existing rows stop matching their hashes.
std::string PrecrashCanonicalEncoding(const PrecrashRow& row) {
    std::string out = "velquor-precrash 1\nId:I" + std::to_string(row.id) + "\n";
    Field(out, "ProgramVersion", row.programVersion);
    Field(out, "StoredAtUtc", row.storedAtUtc);
    Field(out, "Source", row.source);
    Field(out, "Samples", row.samples);
    out += "SampleInterval:" +
           (row.sampleInterval ? "D" + ShortestText(*row.sampleInterval) : std::string("N")) + "\n";
    Field(out, "SampleDigests", row.sampleDigests);
    Field(out, "Settings", row.settings);
    Field(out, "Answers", row.answers);
    Field(out, "Comment", row.comment);
    Field(out, "PreviousHash", row.previousHash);
    return out;
}

// For "h\na\nb\n" the line breaks are at 1, 3 and 5: "a" and "b" are digested, and the loop ends
// at 5 because nothing follows. A last line without a break is still digested, an empty line in
// the middle gets a digest of its own, and text with no line after the header gives an empty
// result.
std::string SampleDigests(const std::string& samples) {
    std::string digests;
    std::size_t start = samples.find('\n'); // after the header
    while (start != std::string::npos && start + 1 < samples.size()) {
        const std::size_t end = samples.find('\n', start + 1);
        const std::string line = samples.substr(
            start + 1, end == std::string::npos ? std::string::npos : end - start - 1);
        digests += Sha256Hex(line).substr(0, 16) + "\n";
        start = end;
    }
    return digests;
}

std::string PrecrashHash(const PrecrashRow& row) {
    return Sha256Hex(PrecrashCanonicalEncoding(row));
}

// The row chained to the last one and inserted, inside the caller's transaction.
PrecrashRow InsertPrecrashRow(sqlite::Connection& db, PrecrashRow row) {
    db.execute(kCreateTable);
    // Reading the last row and inserting the next belong in one transaction; otherwise two writers
    // could both continue from the same row. After a last Id of 7 the new row gets 8, and an empty
    // table gives 1 with an empty previous hash.
    sqlite::Statement last(db, "SELECT Id, Hash FROM PrecrashRecords ORDER BY Id DESC LIMIT 1");
    row.id = 1;
    row.previousHash.clear();
    if (last.step()) {
        row.id = last.integer(0) + 1;
        row.previousHash = last.text(1).value_or("");
    }
    // The id, link and digests must be set before the hash, which covers them. Whatever the caller
    // put in these fields is replaced, while storedAtUtc is kept as given.
    row.sampleDigests = SampleDigests(row.samples);
    row.hash = PrecrashHash(row);
    sqlite::Statement insert(db,
                             std::string("INSERT INTO PrecrashRecords (") + kColumns +
                                 ") VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12)");
    insert.bindInteger(1, row.id);
    insert.bindText(2, row.programVersion);
    insert.bindText(3, row.storedAtUtc);
    insert.bindText(4, row.source);
    insert.bindText(5, row.samples);
    insert.bindOptionalReal(6, row.sampleInterval);
    insert.bindText(7, row.sampleDigests);
    insert.bindText(8, row.settings);
    insert.bindText(9, row.answers);
    insert.bindText(10, row.comment);
    insert.bindText(11, row.previousHash);
    insert.bindText(12, row.hash);
    insert.step();
    return row;
}

PrecrashRow AppendPrecrashRow(const std::string& path, PrecrashRow row) {
    const auto db = OpenCalcFileForAppend(path, BusyTimeout());
    {
        // Statements end before the connection closes, or closing fails.
        sqlite::Transaction transaction(*db);
        row = InsertPrecrashRow(*db, std::move(row));
        transaction.commit();
    }
    db->close();
    return row;
}

std::vector<PrecrashRow> ReadPrecrashRows(const std::string& path) {
    const auto db = OpenCalcFile(path, sqlite::OpenMode::ReadOnly);
    std::vector<PrecrashRow> rows;
    // Preparing the SELECT on a file without the table would fail, so its absence is checked first
    // and gives an empty list.
    if (!HasTable(*db))
        return rows;
    sqlite::Statement query(*db, std::string("SELECT ") + kColumns +
                                     " FROM PrecrashRecords ORDER BY Id");
    while (query.step())
        rows.push_back(RowAt(query));
    return rows;
}

} // namespace velquor

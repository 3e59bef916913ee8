/*
 * Stores calculations as hash-chained rows beside their "Formulas" records and reads them back. An
 * append inserts the "Formulas" record first, takes its rowid as the link, copies the last row's
 * hash into the new row, then hashes and inserts that row; all of it belongs in one transaction.
 * One walk over the columns drives the schema, the binding, the reading and the hashed encoding
 * through small visitor types. LinkedRecordReader merges records, their rows, and rows whose
 * record is gone into one sequence ordered by record number, fetched in batches under short read
 * transactions.
 */
#include "calcfile/CalculationTable.h"

#include "base/AppError.h"
#include "base/LocaleFreeNumber.h"
#include "base/Sha256.h"
#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "calcfile/FormulasTable.h"

#include <charconv>
#include <cstring>
#include <ctime>
#include <type_traits>

namespace velquor {

namespace {

// The first line of every canonical encoding names its layout.
std::string encodingHeader(int encoding) {
    // The number is part of the hashed bytes, so the same row hashes differently under each
    // encoding and a match tells which one was used.
    return "velquor-calculation " + std::to_string(encoding) + "\n";
}

// ------------------------------------------------------------ value texts

[[noreturn]] void damaged(const std::string& column, const std::string& text) {
    throw AppError(engine::Other, "The table " + std::string(kCalculationsTable) +
                                      " is damaged: " + column + " holds \"" + text + "\".");
}

// The whole text must be the number. from_chars skips no leading blank and ignores the locale; for
// "12x" it stops at the x, short of the end, which counts as damage. An empty or out-of-range text
// sets the error code and is refused likewise.
template <typename Number> Number parseNumber(const std::string& column, const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end)
        damaged(column, text);
    return value;
}

// The word from unitsName goes into the file and into the hash, so changing it there affects rows
// already stored.
const char* systemText(Units units) {
    return unitsName(units);
}

// Both words are stored and hashed: if one changes, fromStoredText refuses the rows that hold the
// old word.
const char* speedModeText(SpeedMode mode) {
    return mode == SpeedMode::MphKph ? "mph-kph" : "fts-ms";
}

// A list as one text: "0,1", "62.59234,3.5"; an empty list is "".
template <typename Number> std::string listText(const std::vector<Number>& values) {
    std::string text;
    for (Number v : values) {
        if (!text.empty())
            text += ',';
        // A double goes through ShortestText, which round-trips, so a stored result parses back to
        // the same value.
        if constexpr (std::is_same_v<Number, double>)
            text += ShortestText(v);
        else
            text += std::to_string(v);
    }
    return text;
}

template <typename Number>
std::vector<Number> parseList(const std::string& column, const std::string& text) {
    // For "0,1" the first comma is at 1, so "0" is parsed and start becomes 2; no further comma is
    // found, so "1" runs to the end and start becomes 4, past the size. An empty text gives an
    // empty list, while an empty piece between two commas is refused by parseNumber.
    std::vector<Number> values;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t comma = text.find(',', start);
        if (comma == std::string::npos)
            comma = text.size();
        values.push_back(parseNumber<Number>(column, text.substr(start, comma - start)));
        start = comma + 1;
    }
    return values;
}

// ------------------------------------------------------------ the columns

// Every column after "FormulasRowId" and before "Hash", in table order. The
// schema, the INSERT, the reading and the canonical encoding all walk this
// one list, so they cannot disagree on a field or its order.
template <typename Row, typename Visitor> void visitColumns(Row& row, Visitor& visit) {
    // Row is a template parameter so that one walk serves a const row (names, binding, encoding)
    // and a mutable one that is being filled. Renaming, moving or adding a column changes the
    // hashed bytes as well as the table, so rows already stored would no longer match their
    // hashes.
    visit("FormulaKey", row.formulaKey);
    visit("Caption", row.caption);
    visit("Category", row.category);
    visit("System", row.units);
    visit("SpeedMode", row.speedMode);
    visit("Surfaces", row.surfaces);
    visit("ProgramVersion", row.programVersion);
    visit("StoredAtUtc", row.storedAtUtc);
    visit("PictureSha256", row.pictureSha256);
    // Used or not, each slot has its six columns, so the walk visits 14 + 6 * kMaxSlots columns
    // whatever the formula.
    for (int i = 0; i < kMaxSlots; ++i) {
        auto& box = row.boxes[i];
        const std::string n = std::to_string(i);
        visit("Symbol" + n, box.symbol);
        visit("Text" + n, box.text);
        visit("Number" + n, box.number);
        visit("Unit" + n, box.unit);
        visit("Description" + n, box.description);
        visit("ResultBox" + n, box.resultBox);
    }
    visit("SolvedSlots", row.solvedSlots);
    visit("Results", row.results);
    visit("Uncertainty", row.uncertainty);
    visit("Comment", row.comment);
    visit("PreviousHash", row.previousHash);
}

// Texts of the columns whose values are not texts already.
std::string storedText(const std::string& text) {
    return text;
}
std::string storedText(Units units) {
    return systemText(units);
}
std::string storedText(SpeedMode mode) {
    return speedModeText(mode);
}
std::string storedText(const std::vector<int>& slots) {
    return listText(slots);
}
std::string storedText(const std::vector<double>& results) {
    return listText(results);
}

void fromStoredText(const std::string&, const std::string& text, std::string& value) {
    value = text;
}
void fromStoredText(const std::string& column, const std::string& text, Units& value) {
    if (text == systemText(Units::Metric))
        value = Units::Metric;
    else if (text == systemText(Units::English))
        value = Units::English;
    else
        damaged(column, text);
}
// A word that speedModeText does not write, or the empty text that ReadVisitor passes for a null,
// is reported as damage and not mapped to a default.
void fromStoredText(const std::string& column, const std::string& text, SpeedMode& value) {
    if (text == speedModeText(SpeedMode::MphKph))
        value = SpeedMode::MphKph;
    else if (text == speedModeText(SpeedMode::FtsMs))
        value = SpeedMode::FtsMs;
    else
        damaged(column, text);
}
void fromStoredText(const std::string& column, const std::string& text, std::vector<int>& value) {
    value = parseList<int>(column, text);
}
void fromStoredText(const std::string& column, const std::string& text,
                    std::vector<double>& value) {
    value = parseList<double>(column, text);
}

// A double quote inside the identifier is not doubled, so names passed here must contain none.
std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

// Nullability follows the C++ type: std::optional members become nullable columns, the others NOT
// NULL. The plain overloads win over the template on an exact match, which leaves strings, enums
// and lists to the template. Each column starts with a comma because "FormulasRowId" stands before
// them.
struct SchemaVisitor {
    std::string columns;
    void add(const std::string& name, const std::string& type) {
        columns += ", " + quoted(name) + " " + type;
    }
    void operator()(const std::string& name, const std::optional<std::string>&) {
        add(name, "TEXT");
    }
    void operator()(const std::string& name, const std::optional<double>&) { add(name, "REAL"); }
    void operator()(const std::string& name, const bool&) {
        add(name, "INTEGER NOT NULL CHECK (" + quoted(name) + " IN (0, 1))");
    }
    template <typename Value> void operator()(const std::string& name, const Value&) {
        add(name, "TEXT NOT NULL");
    }
};

// The values are ignored, so a default row will do where just the names are wanted; count lets
// insertRow size its parameter list.
struct NameVisitor {
    std::string names;
    int count = 0;
    template <typename Value> void operator()(const std::string& name, const Value&) {
        names += ", " + quoted(name);
        ++count;
    }
};

// index moves on by one per visited column and ends on the parameter after the last of them, where
// insertRow binds the hash.
struct BindVisitor {
    sqlite::Statement& insert;
    int index;
    void operator()(const std::string&, const std::optional<std::string>& text) {
        insert.bindOptionalText(index++, text);
    }
    void operator()(const std::string&, const std::optional<double>& number) {
        insert.bindOptionalReal(index++, number);
    }
    void operator()(const std::string&, const bool& flag) { insert.bindInteger(index++, flag); }
    template <typename Value> void operator()(const std::string&, const Value& value) {
        insert.bindText(index++, storedText(value));
    }
};

// Reads by position, so the SELECT must list the columns as columnNames() does. After the walk,
// column stands on "Hash". A null in a column that is not optional reads as an empty text, and any
// flag other than 0 reads as true.
struct ReadVisitor {
    const sqlite::Statement& select;
    int column;
    void operator()(const std::string&, std::optional<std::string>& text) {
        text = select.text(column++);
    }
    void operator()(const std::string&, std::optional<double>& number) {
        number = select.real(column++);
    }
    void operator()(const std::string&, bool& flag) { flag = select.integer(column++) != 0; }
    template <typename Value> void operator()(const std::string& name, Value& value) {
        fromStoredText(name, select.text(column++).value_or(""), value);
    }
};

// One line per column: its name, a colon, then "N" for a null, "I0"/"I1" for
// a flag, "D" and the shortest round-trip decimal for a number, or "T", the
// text's length in bytes, a colon and the text's bytes as stored.
struct EncodeVisitor {
    std::string bytes;
    // "sp1" becomes "FormulaKey:T3:sp1". The length says where the value ends, so a comment that
    // contains line breaks or text shaped like another column's line cannot encode to the same
    // bytes as a different row.
    void text(const std::string& name, const std::string& value) {
        bytes += name + ":T" + std::to_string(value.size()) + ":" + value + "\n";
    }
    void operator()(const std::string& name, const std::optional<std::string>& value) {
        value ? text(name, *value) : void(bytes += name + ":N\n");
    }
    void operator()(const std::string& name, const std::optional<double>& value) {
        bytes += name + (value ? ":D" + ShortestText(*value) : std::string(":N")) + "\n";
    }
    void operator()(const std::string& name, const bool& flag) {
        bytes += name + (flag ? ":I1\n" : ":I0\n");
    }
    template <typename Value> void operator()(const std::string& name, const Value& value) {
        text(name, storedText(value));
    }
};

// Link first, hash last: insertRow binds and readRow reads in this order.
std::string columnNames() {
    NameVisitor names;
    const CalculationRow row;
    visitColumns(row, names);
    return "\"FormulasRowId\"" + names.names + ", \"Hash\"";
}

// A file in which user_version was never set reports 0, the same value as when no row comes back.
long long pragmaValue(sqlite::Connection& db, const char* pragma) {
    sqlite::Statement statement(db, std::string("PRAGMA ") + pragma);
    return statement.step() ? statement.integer(0) : 0;
}

// The row is a default one, since SchemaVisitor looks at the member types alone. UNIQUE on the
// link also makes SQLite create the index that requireUniqueLink looks for and that lookups by
// record rely on.
std::string createTableSql() {
    SchemaVisitor schema;
    const CalculationRow row;
    visitColumns(row, schema);
    // STRICT as "Formulas": a text stays a text and a number a number.
    return "CREATE TABLE " + quoted(kCalculationsTable) +
           " (\"FormulasRowId\" INTEGER NOT NULL UNIQUE" + schema.columns +
           ", \"Hash\" TEXT NOT NULL) STRICT";
}

bool hasCalculationsTable(sqlite::Connection& db) {
    sqlite::Statement statement(db,
                                "SELECT 1 FROM sqlite_schema WHERE type = 'table' AND name = ?1");
    statement.bindText(1, kCalculationsTable);
    return statement.step();
}

// The hash of the last row of the chain; empty when there is none yet.
std::string lastHash(sqlite::Connection& db) {
    // The table must exist. The rowid gives the chain order, so the highest one is the newest row;
    // with no row the empty result becomes the first row's PreviousHash.
    sqlite::Statement last(db, "SELECT \"Hash\" FROM " + quoted(kCalculationsTable) +
                                   " ORDER BY rowid DESC LIMIT 1");
    return last.step() ? last.text(0).value_or("") : std::string();
}

void insertRow(sqlite::Connection& db, const CalculationRow& row) {
    NameVisitor names;
    visitColumns(row, names);
    std::string sql =
        "INSERT INTO " + quoted(kCalculationsTable) + " (" + columnNames() + ") VALUES (?1";
    // One parameter for the link, one per visited column, one for the hash.
    for (int i = 2; i <= names.count + 2; ++i)
        sql += ", ?" + std::to_string(i);
    sqlite::Statement insert(db, sql + ")");
    insert.bindInteger(1, row.formulasRowId);
    // With n visited columns the link is ?1, the columns are ?2 to ?n+1 and the hash is ?n+2,
    // which is where bind.index stands after the walk.
    BindVisitor bind{insert, 2};
    visitColumns(row, bind);
    insert.bindText(bind.index, row.hash);
    insert.step();
}

// Expects columnNames() from column 0 on; columns after "Hash", such as the rowid that
// rowsLinkedTo asks for, are left to the caller.
CalculationRow readRow(const sqlite::Statement& select) {
    CalculationRow row;
    row.formulasRowId = select.integer(0);
    ReadVisitor read{select, 1};
    visitColumns(row, read);
    row.hash = select.text(read.column).value_or("");
    return row;
}

// Labels written empty are stored as a single blank, so that they differ
// from the null of a slot that was never written.
std::optional<std::string> labelOrBlank(const std::optional<std::string>& label) {
    // The label must hold a value: FormulasRecordFor skips a box without a symbol and turns a
    // missing unit or description into an empty text before calling.
    return label->empty() ? std::string(" ") : *label;
}

} // namespace

// The row's own hash is left out, as it cannot cover itself, while PreviousHash is among the
// visited columns and so ties the row to the one before. The link is not a visited column:
// encoding 2 and later add it here, so a hash made with encoding 1 does not cover which record the
// row belongs to.
std::string CanonicalEncoding(const CalculationRow& row, int encoding) {
    EncodeVisitor encode;
    encode.bytes = encodingHeader(encoding);
    if (encoding >= 2)
        encode.bytes += "FormulasRowId:I" + std::to_string(row.formulasRowId) + "\n";
    visitColumns(row, encode);
    return encode.bytes;
}

std::string CalculationHash(const CalculationRow& row, int encoding) {
    return Sha256Hex(CanonicalEncoding(row, encoding));
}

// Tries the newest encoding first and works back, so rows written under an earlier layout still
// verify. 0 means that no known encoding reproduces the stored hash.
int EncodingOfStoredHash(const CalculationRow& row) {
    for (int encoding = kCalculationEncoding; encoding >= kFirstCalculationEncoding; --encoding)
        if (CalculationHash(row, encoding) == row.hash)
            return encoding;
    return 0;
}

// A box with an empty symbol, no unit and an empty text gives Variable " ", Meas " ", Description
// " " and a null Value; a box without a symbol leaves all four null. The size counts the filler
// too: a bitmap of 1000 bytes is stored as "1001".
CalcRecord FormulasRecordFor(const CalculationRow& row, const std::string& equation) {
    CalcRecord record;
    record.equation = equation;
    record.equationSize = std::to_string(equation.size());
    record.equationDescription = row.caption;
    record.comments = row.comment; // an empty comment stores a zero-length text
    for (std::size_t i = 0; i < row.boxes.size(); ++i) {
        const CalculationBox& box = row.boxes[i];
        if (!box.symbol)
            continue; // a slot the formula does not use stays null
        StoredSlot& slot = record.storedSlots[i];
        slot.variable = labelOrBlank(box.symbol);
        if (box.text && !box.text->empty())
            slot.value = box.text; // an empty box stays null
        slot.meas = labelOrBlank(box.unit.value_or(""));
        slot.description = labelOrBlank(box.description.value_or(""));
    }
    return record;
}

// Needs a transaction held by the caller, since the record, the row and perhaps the new table must
// appear together. The link, the previous hash and the picture's hash in the given row are
// overwritten; the returned row holds the values as stored.
CalculationRow AppendCalculation(sqlite::Connection& db, CalculationRow row,
                                 const std::string& bitmap) {
    const std::string equation = StoredEquation(bitmap);
    row.pictureSha256 = Sha256Hex(equation);
    const CalcRecord record = FormulasRecordFor(row, equation);
    if (!hasCalculationsTable(db))
        db.execute(createTableSql());
    // The mark is raised but not lowered: a file already at this version or a higher one keeps its
    // number.
    if (pragmaValue(db, "user_version") < kCalcFileChainedVersion)
        db.execute("PRAGMA user_version = " + std::to_string(kCalcFileChainedVersion));
    // The record goes in first because its rowid is part of the hashed bytes. The last hash must
    // be read before insertRow, or the new row would be found as its own predecessor.
    row.formulasRowId = InsertCalcRecord(db, record);
    row.previousHash = lastHash(db);
    row.hash = CalculationHash(row);
    insertRow(db, row);
    return row;
}

CalculationRow AppendCalculation(const std::string& path, CalculationRow row,
                                 const std::string& bitmap, std::chrono::milliseconds busyTimeout,
                                 const AlsoStore& alsoStore) {
    auto db = OpenCalcFileForAppend(path, busyTimeout);
    // The transaction is taken before the last hash is read, so a second
    // writer waits and chains to this row instead of to the same parent.
    sqlite::Transaction transaction(*db);
    // Stamped after any wait for another writer, so the time is that of the storing and not of the
    // request.
    if (row.storedAtUtc.empty())
        row.storedAtUtc = UtcTimestamp();
    row = AppendCalculation(*db, std::move(row), bitmap);
    // Runs inside the same transaction, with the link and the hashes already filled in; an
    // exception from it skips commit().
    if (alsoStore)
        alsoStore(*db, row);
    transaction.commit();
    return row;
}

// Loads all rows into memory in chain order. A file without the table gives an empty list, not an
// error.
std::vector<CalculationRow> ReadCalculationRows(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    std::vector<CalculationRow> rows;
    if (!hasCalculationsTable(*db))
        return rows;
    sqlite::Statement select(*db, "SELECT " + columnNames() + " FROM " +
                                      quoted(kCalculationsTable) + " ORDER BY rowid");
    while (select.step())
        rows.push_back(readRow(select));
    return rows;
}

bool HasCalculationRows(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    if (!hasCalculationsTable(*db))
        return false;
    // EXISTS stops at the first row found and yields one row holding 0 or 1, so step() needs no
    // test.
    sqlite::Statement any(*db, "SELECT EXISTS (SELECT 1 FROM " + quoted(kCalculationsTable) + ")");
    any.step();
    return any.integer(0) != 0;
}

namespace {

// A read transaction: every statement run inside it sees the file as it
// stood when it began, and a writer waits only until it ends.
class ReadSnapshot {
public:
    // A plain BEGIN is deferred: SQLite takes the read lock at the first SELECT. Transactions do
    // not nest, so none may be open on this connection.
    explicit ReadSnapshot(sqlite::Connection& db) : db_(db) { db_.execute("BEGIN"); }
    // A destructor must not throw, hence the catch. Statements stepped inside the snapshot should
    // be finished or reset by now, because a pending SELECT keeps the read lock past COMMIT.
    ~ReadSnapshot() {
        try {
            db_.execute("COMMIT");
        } catch (...) {
            // Nothing was written; the lock ends with the connection at the latest.
        }
    }
    ReadSnapshot(const ReadSnapshot&) = delete;
    ReadSnapshot& operator=(const ReadSnapshot&) = delete;

private:
    sqlite::Connection& db_;
};

long long countRecords(sqlite::Connection& db) {
    // Works on an open connection, so that the count can share a snapshot with other reads.
    sqlite::Statement count(db, "SELECT count(*) FROM " + quoted(kFormulasTable));
    count.step();
    return count.integer(0);
}

} // namespace

ChainHead ReadChainHead(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    // Count and hash must come from the same state of the file; without the snapshot, an append
    // between the two reads could pair the old count with the new hash.
    const ReadSnapshot snapshot(*db);
    ChainHead head;
    head.records = countRecords(*db);
    if (hasCalculationsTable(*db))
        head.hash = lastHash(*db);
    return head;
}

// ------------------------------------------------------------ streaming

namespace {

// Records read in one read transaction: small enough that the memory held
// does not depend on the file, large enough that a transaction's cost is lost.
constexpr int kBatch = 64;

// The condition, if any, must begin with a blank and " WHERE". ?1 is the batch size and ?2, in the
// continuing form, the last rowid already read; seeking past it spares the database from skipping
// over earlier records again.
std::string formulasSelect(const std::string& where) {
    return "SELECT " + FormulasColumnList() + ", rowid FROM " + quoted(kFormulasTable) + where +
           " ORDER BY rowid LIMIT ?1";
}

// Finds links to records that no longer exist. A condition passed in must end with "AND ", because
// NOT EXISTS follows directly.
std::string orphansSelect(const std::string& where) {
    const std::string table = quoted(kCalculationsTable);
    return "SELECT c.\"FormulasRowId\" FROM " + table + " AS c WHERE " + where +
           "NOT EXISTS (SELECT 1 FROM " + quoted(kFormulasTable) +
           " AS f WHERE f.rowid = c.\"FormulasRowId\") ORDER BY c.\"FormulasRowId\" LIMIT ?1";
}

} // namespace

// The queries are prepared once and reset for each use. First and continuing batches have separate
// statements, so the first needs no made-up lowest number and also takes rowids of zero or below.
struct LinkedRecordReader::Statements {
    explicit Statements(sqlite::Connection& db, bool withRows)
        : firstRecords(db, formulasSelect("")),
          nextRecords(db, formulasSelect(" WHERE rowid > ?2")) {
        // Preparing a query on a table that does not exist fails, so without "Calculations" the
        // four pointers stay null.
        if (!withRows)
            return;
        const std::string table = quoted(kCalculationsTable);
        rowsOf = std::make_unique<sqlite::Statement>(
            db, "SELECT " + columnNames() + ", rowid FROM " + table +
                    " WHERE \"FormulasRowId\" = ?1 ORDER BY rowid");
        before = std::make_unique<sqlite::Statement>(
            db, "SELECT \"Hash\", \"FormulasRowId\", \"StoredAtUtc\" FROM " + table +
                    " WHERE rowid < ?1 ORDER BY rowid DESC LIMIT 1");
        firstOrphans = std::make_unique<sqlite::Statement>(db, orphansSelect(""));
        nextOrphans =
            std::make_unique<sqlite::Statement>(db, orphansSelect("c.\"FormulasRowId\" > ?2 AND "));
    }
    sqlite::Statement firstRecords;
    sqlite::Statement nextRecords;
    // Only when the file has the table "Calculations".
    std::unique_ptr<sqlite::Statement> rowsOf;
    std::unique_ptr<sqlite::Statement> before;
    std::unique_ptr<sqlite::Statement> firstOrphans;
    std::unique_ptr<sqlite::Statement> nextOrphans;
};

namespace {

// Each record's rows are looked up by their link. The table as this program
// creates it holds the link unique, with an index; a table made otherwise
// (by hand) would make every lookup a scan of the whole table, and a large
// file would take hours: it is refused as damaged instead.
void requireUniqueLink(sqlite::Connection& db) {
    // A partial index is passed over because it covers just some of the rows, and an index over
    // several columns because it lets a link repeat. The UNIQUE in createTableSql yields an index
    // that passes.
    sqlite::Statement index(db,
                            "SELECT 1 FROM pragma_index_list(?1) AS l "
                            "WHERE l.\"unique\" = 1 AND l.partial = 0 AND (SELECT count(*) FROM "
                            "pragma_index_info(l.name)) = 1 AND (SELECT name FROM "
                            "pragma_index_info(l.name)) = 'FormulasRowId'");
    index.bindText(1, kCalculationsTable);
    if (!index.step())
        throw AppError(engine::Other, "The table " + std::string(kCalculationsTable) +
                                          " is damaged: FormulasRowId is not kept unique.");
}

} // namespace

// Collects the facts about the chain's start in one snapshot, then prepares the statements; no
// record is fetched until next() is called.
LinkedRecordReader::LinkedRecordReader(const std::string& path, bool withPredecessors)
    : db_(OpenCalcFile(path, sqlite::OpenMode::ReadWrite)), withPredecessors_(withPredecessors) {
    {
        const ReadSnapshot snapshot(*db_);
        // The mark and the table are noted separately. An append sets both, so a marked file
        // without the table can be told from one that never had a chain.
        facts_.marked = pragmaValue(*db_, "user_version") >= kCalcFileChainedVersion;
        facts_.table = hasCalculationsTable(*db_);
        if (facts_.table) {
            requireUniqueLink(*db_);
            // Declared after the snapshot and therefore destroyed before it, so this query is
            // closed when the COMMIT runs.
            sqlite::Statement first(*db_, "SELECT \"FormulasRowId\", \"PreviousHash\" FROM " +
                                              quoted(kCalculationsTable) +
                                              " ORDER BY rowid LIMIT 1");
            if (first.step()) {
                facts_.anyRow = true;
                facts_.firstLink = first.integer(0);
                facts_.firstPreviousHash = first.text(1).value_or("");
            }
        }
    }
    statements_ = std::make_unique<Statements>(*db_, facts_.table);
    // Without the table there can be no orphans, and refill() must not touch the orphan
    // statements, which are null then.
    orphansDone_ = !facts_.table;
}

// Defined here because destroying the unique_ptr needs the complete type Statements.
LinkedRecordReader::~LinkedRecordReader() = default;

namespace {

// Every row of "Calculations" that links to `number`, in chain order.
std::vector<LinkedRow> rowsLinkedTo(sqlite::Statement& rowsOf, sqlite::Statement* before,
                                    std::int64_t number) {
    std::vector<LinkedRow> rows;
    rowsOf.reset();
    rowsOf.bindInteger(1, number);
    while (rowsOf.step()) {
        // The rowid is selected last, after "Hash"; it becomes the row's place in the chain, from
        // which its predecessor is looked up.
        LinkedRow linked{readRow(rowsOf), rowsOf.integer(rowsOf.columnCount() - 1), std::nullopt};
        rows.push_back(std::move(linked));
    }
    rowsOf.reset();
    if (!before)
        return rows;
    for (LinkedRow& linked : rows) {
        // SQLite refuses to bind to a statement that has been stepped and not reset. This query
        // stops on its single row, so the second reset is what releases the read lock. The first
        // row of the chain finds nothing and keeps its predecessor unset.
        before->reset();
        before->bindInteger(1, linked.place);
        if (before->step())
            linked.before = ChainPredecessor{before->text(0).value_or(""), before->integer(1),
                                             before->text(2).value_or("")};
        before->reset();
    }
    return rows;
}

} // namespace

// Fills whichever queue is empty and not yet at its end. The records of a batch and their rows are
// read in one snapshot, so an append in between cannot show one without the other; separate
// batches may see different states of the file.
void LinkedRecordReader::refill() {
    const ReadSnapshot snapshot(*db_);
    sqlite::Statement* before = withPredecessors_ ? statements_->before.get() : nullptr;
    if (records_.empty() && !recordsDone_) {
        sqlite::Statement& select =
            firstBatch_ ? statements_->firstRecords : statements_->nextRecords;
        select.reset();
        select.bindInteger(1, kBatch);
        if (!firstBatch_)
            select.bindInteger(2, lastRecord_);
        int read = 0;
        while (select.step()) {
            LinkedRecord linked;
            linked.record = CalcRecordFromColumns(select);
            linked.number = linked.record->rowId;
            lastRecord_ = linked.number;
            records_.push_back(std::move(linked));
            ++read;
        }
        select.reset();
        firstBatch_ = false;
        // A short batch is the last one. With 130 records the batches hold 64, 64 and 2; with
        // exactly 64 the first is full, and a second, empty one ends the reading.
        recordsDone_ = read < kBatch;
        if (statements_->rowsOf)
            for (LinkedRecord& linked : records_)
                linked.rows = rowsLinkedTo(*statements_->rowsOf, before, linked.number);
    }
    if (orphans_.empty() && !orphansDone_) {
        sqlite::Statement& select =
            firstOrphanBatch_ ? *statements_->firstOrphans : *statements_->nextOrphans;
        select.reset();
        select.bindInteger(1, kBatch);
        if (!firstOrphanBatch_)
            select.bindInteger(2, lastOrphan_);
        int read = 0;
        std::vector<std::int64_t> numbers;
        while (select.step()) {
            // Counts rows, not distinct numbers, because LIMIT applies to rows; comparing the
            // shorter list of numbers with kBatch could end the reading too early.
            ++read;
            const std::int64_t number = select.integer(0);
            // Two rows that claim the same missing record are read together.
            if (numbers.empty() || numbers.back() != number)
                numbers.push_back(number);
            lastOrphan_ = number;
        }
        select.reset();
        firstOrphanBatch_ = false;
        orphansDone_ = read < kBatch;
        for (std::int64_t number : numbers) {
            // The record member is left unset, which marks an orphan for the caller.
            LinkedRecord linked;
            linked.number = number;
            linked.rows = rowsLinkedTo(*statements_->rowsOf, before, number);
            if (!linked.rows.empty())
                orphans_.push_back(std::move(linked));
        }
    }
}

bool LinkedRecordReader::next(LinkedRecord& out) {
    // Both queues need their front item before the merge can choose: an empty queue that is not
    // done might still hold the smaller number.
    if ((records_.empty() && !recordsDone_) || (orphans_.empty() && !orphansDone_))
        refill();
    std::deque<LinkedRecord>* from = nullptr;
    // Takes the smaller front number. Records 1, 2 and 4 with a row linked to the missing record 3
    // come out as 1, 2, 3, 4. Once both queues are empty, out is left untouched and the result is
    // false.
    if (!records_.empty() &&
        (orphans_.empty() || records_.front().number <= orphans_.front().number))
        from = &records_;
    else if (!orphans_.empty())
        from = &orphans_;
    if (!from)
        return false;
    out = std::move(from->front());
    from->pop_front();
    return true;
}

// Whole seconds in UTC. The text is 20 characters long for a four-digit year, so it fits the
// buffer with its terminator; gmtime_r fills the local struct and not a shared one.
std::string UtcTimestamp() {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    gmtime_r(&now, &utc);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
    return text;
}

} // namespace velquor

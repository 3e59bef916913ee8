/*
 * Stores the case in the calculation file as append-only tables, one per kind of row, and reads it
 * back. A Table describes the columns, and the generic functions build the SQL, the binding and
 * the hash from it; a pair of converters per type turns an item into Fields and back by position.
 * Each inserted row carries the hash of the row before it in its table, and CaseChainFindings
 * recomputes these links. Functions that take a path open the file themselves, while those that
 * take a connection leave the transaction to the caller.
 */
#include "case/CaseTables.h"

#include "base/Sha256.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"

#include <charconv>
#include <functional>
#include <optional>
#include <variant>

namespace velquor::cases {

namespace {

// ------------------------------------------------------- generic rows

enum class Kind { Text, Real, Integer, OptionalText, OptionalInteger, OptionalReal };

// The name is part of the SQL and of the hashed text alike, so renaming a column changes the hash
// of rows already stored.
struct Column {
    const char* name;
    Kind kind;
};

using Value = std::variant<std::monostate, std::string, double, long long>;
using Fields = std::vector<Value>;

// One row as read, with the hashes exactly as they stand in the file; nothing has been compared
// yet.
struct StoredRow {
    Fields fields;
    std::string previousHash;
    std::string hash;
};

// A case table: its columns in order (the chain's columns follow them), and
// the words a finding names a row with.
struct Table {
    const char* name;
    std::vector<Column> columns;
    std::function<std::string(const Fields&)> describe;
};

// These three readers give an empty or zero value when the field holds another kind, so a null or
// hand-edited column still decodes instead of throwing from std::get.
std::string text(const Value& v) {
    const auto* s = std::get_if<std::string>(&v);
    return s ? *s : std::string();
}
double real(const Value& v) {
    const auto* d = std::get_if<double>(&v);
    return d ? *d : 0.0;
}
long long integer(const Value& v) {
    const auto* i = std::get_if<long long>(&v);
    return i ? *i : 0;
}
// Presence is passed separately because an empty text and a null are different values, both in the
// table and in the hash.
Value optionalText(const std::string& s, bool present) {
    return present ? Value(s) : Value();
}

// to_chars ignores the locale and writes the fewest digits that read back as the same double, so
// 0.1 is "0.1" when stored and again when checked. The longest double takes 24 characters, which
// fits the buffer.
std::string shortest(double x) {
    char digits[32];
    return std::string(digits, std::to_chars(digits, digits + sizeof digits, x).ptr);
}

// The bytes a row's hash is taken over, in the form the "Calculations" rows
// use: one line per column, "N" for null, "T<length>:" and the bytes for a
// text, "D" and the shortest round-trip decimal for a number, "I" and the
// decimal for a whole number; the link to the row before last.
std::string encode(const Table& table, const Fields& fields, const std::string& previousHash) {
    // The table's name opens the text, so a row moved to another table with the same columns would
    // not keep its hash.
    std::string out = std::string("velquor-") + table.name + " 1\n";
    for (std::size_t i = 0; i < table.columns.size(); ++i) {
        out += table.columns[i].name;
        out += ':';
        // A version 2 becomes "Version:I2" and a name "mu" becomes "Name:T2:mu". The length keeps
        // a text that contains line breaks or something like the next column from being taken for
        // one.
        const Value& v = fields[i];
        if (std::holds_alternative<std::monostate>(v))
            out += "N";
        else if (const auto* s = std::get_if<std::string>(&v))
            out += "T" + std::to_string(s->size()) + ":" + *s;
        else if (const auto* d = std::get_if<double>(&v))
            out += "D" + shortest(*d);
        else
            out += "I" + std::to_string(std::get<long long>(v));
        out += '\n';
    }
    // Hashing the link ties a row to all rows before it: giving an earlier row a new hash breaks
    // the link of the row that follows.
    out += "PreviousHash:T" + std::to_string(previousHash.size()) + ":" + previousHash + "\n";
    return out;
}

// SQLite cannot bind an identifier as a parameter, so names are pasted into the SQL. Quote marks
// inside the name are not doubled; the names come from the constant tables below, which have none.
std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

// A case table comes into being with its first row, so its absence is a normal state that means no
// rows.
bool hasTable(sqlite::Connection& db, const char* name) {
    sqlite::Statement query(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?");
    query.bindText(1, name);
    return query.step();
}

std::string sqlType(Kind kind) {
    switch (kind) {
    case Kind::Text:
        return "TEXT NOT NULL";
    case Kind::OptionalText:
        return "TEXT";
    case Kind::Real:
        return "REAL NOT NULL";
    case Kind::Integer:
        return "INTEGER NOT NULL";
    case Kind::OptionalInteger:
        return "INTEGER";
    case Kind::OptionalReal:
        return "REAL";
    }
    return "TEXT";
}

// The two chain columns come last, after the table's own; insert and readTable count on that
// order.
void createTable(sqlite::Connection& db, const Table& table) {
    std::string sql = "CREATE TABLE " + quoted(table.name) + " (";
    for (const Column& c : table.columns)
        sql += quoted(c.name) + " " + sqlType(c.kind) + ", ";
    sql += "\"PreviousHash\" TEXT NOT NULL, \"Hash\" TEXT NOT NULL)";
    db.execute(sql);
}

// The highest rowid is the row stored last. readTable walks in the same rowid order, and the two
// have to agree or intact rows would be reported as wrongly linked.
std::string lastHash(sqlite::Connection& db, const Table& table) {
    sqlite::Statement query(db, "SELECT \"Hash\" FROM " + quoted(table.name) +
                                    " ORDER BY rowid DESC LIMIT 1");
    return query.step() ? query.text(0).value_or("") : "";
}

// Reads the last hash and then writes a row that links to it, so both steps belong in one write
// transaction. Otherwise two writers could link to the same row, and the second would show up as a
// broken link.
void insert(sqlite::Connection& db, const Table& table, const Fields& fields) {
    if (!hasTable(db, table.name))
        createTable(db, table);
    const std::string previous = lastHash(db, table);
    std::string names, marks;
    for (const Column& c : table.columns) {
        names += quoted(c.name) + ", ";
        marks += "?, ";
    }
    sqlite::Statement statement(db, "INSERT INTO " + quoted(table.name) + " (" + names +
                                        "\"PreviousHash\", \"Hash\") VALUES (" + marks + "?, ?)");
    // SQLite counts parameters from 1. The marks were made from the columns but the values come
    // from the fields, so a converter has to supply one field per column, in the same order.
    int index = 1;
    for (const Value& v : fields) {
        if (std::holds_alternative<std::monostate>(v))
            statement.bindNull(index);
        else if (const auto* s = std::get_if<std::string>(&v))
            statement.bindText(index, *s);
        else if (const auto* d = std::get_if<double>(&v))
            statement.bindOptionalReal(index, *d);
        else
            statement.bindInteger(index, std::get<long long>(v));
        ++index;
    }
    statement.bindText(index++, previous);
    statement.bindText(index, Sha256Hex(encode(table, fields, previous)));
    statement.step();
}

// A value as stored; a column that holds something of another kind than its
// own (an edit by hand) is read as text, so that its hash no longer matches.
Value readValue(const sqlite::Statement& row, int column, Kind kind) {
    // Asking for the text first tells a null from a value whatever the kind, so a null comes back
    // as the empty variant and is hashed as "N", just as it was when stored.
    auto asText = row.text(column);
    if (!asText)
        return Value();
    switch (kind) {
    case Kind::Real:
    case Kind::OptionalReal: {
        auto r = row.real(column);
        return r ? Value(*r) : Value();
    }
    case Kind::Integer:
    case Kind::OptionalInteger:
        return Value(row.integer(column));
    case Kind::Text:
    case Kind::OptionalText:
        break;
    }
    return Value(*asText);
}

// Rows come in the order stored, which the callers rely on: the last correlation of a pair and the
// last details are the ones that hold.
std::vector<StoredRow> readTable(sqlite::Connection& db, const Table& table) {
    std::vector<StoredRow> rows;
    if (!hasTable(db, table.name))
        return rows;
    std::string names;
    for (const Column& c : table.columns)
        names += quoted(c.name) + ", ";
    sqlite::Statement select(db, "SELECT " + names + "\"PreviousHash\", \"Hash\" FROM " +
                                     quoted(table.name) + " ORDER BY rowid");
    const int n = static_cast<int>(table.columns.size());
    while (select.step()) {
        StoredRow row;
        for (int i = 0; i < n; ++i)
            row.fields.push_back(readValue(select, i, table.columns[i].kind));
        // The columns were selected with the two chain columns behind them, so these sit at n and
        // n + 1.
        row.previousHash = select.text(n).value_or("");
        row.hash = select.text(n + 1).value_or("");
        rows.push_back(std::move(row));
    }
    return rows;
}

// --------------------------------------------------------- the tables

const Table& variablesTable() {
    // The numbers in describe, fieldsOf and variableOf are positions in this list. Moving or
    // adding a column means changing all three, and rows stored under the old list would no longer
    // match their hashes. The same goes for the tables below.
    static const Table table{"CaseVariables",
                             {{"Name", Kind::Text},
                              {"Version", Kind::Integer},
                              {"Value", Kind::Real},
                              {"Unit", Kind::Text},
                              {"Vary", Kind::Text},
                              {"Source", Kind::Text},
                              {"StoredAtUtc", Kind::Text}},
                             [](const Fields& f) {
                                 return "case variable " + text(f[0]) + " version " +
                                        std::to_string(integer(f[1]));
                             }};
    return table;
}

const Table& correlationsTable() {
    static const Table table{
        "CaseCorrelations",
        {{"First", Kind::Text},
         {"Second", Kind::Text},
         {"Rho", Kind::Real},
         {"StoredAtUtc", Kind::Text}},
        [](const Fields& f) { return "case correlation " + text(f[0]) + " " + text(f[1]); }};
    return table;
}

const Table& detailsTable() {
    // Details have no key of their own, so a finding names the row by its time of storing, field
    // 5.
    static const Table table{"CaseDetails",
                             {{"CaseNumber", Kind::Text},
                              {"Investigator", Kind::Text},
                              {"Agency", Kind::Text},
                              {"CrashDate", Kind::Text},
                              {"Description", Kind::Text},
                              {"StoredAtUtc", Kind::Text}},
                             [](const Fields& f) { return "case details of " + text(f[5]); }};
    return table;
}

const Table& bindingsTable() {
    // Variable and Version, or else FromRecord and FromBox, are filled; the other pair is null.
    // That is why these four are optional.
    static const Table table{"CaseBindings",
                             {{"Record", Kind::Integer},
                              {"Slot", Kind::Integer},
                              {"Variable", Kind::OptionalText},
                              {"Version", Kind::OptionalInteger},
                              {"FromRecord", Kind::OptionalInteger},
                              {"FromBox", Kind::OptionalInteger},
                              {"Value", Kind::Real},
                              {"FromUnit", Kind::Text},
                              {"ToUnit", Kind::Text},
                              {"Conversion", Kind::Text},
                              {"StoredAtUtc", Kind::Text}},
                             [](const Fields& f) {
                                 return "case binding of record " + std::to_string(integer(f[0])) +
                                        " box " + std::to_string(integer(f[1]));
                             }};
    return table;
}

const Table& supersessionsTable() {
    static const Table table{
        "CaseSupersessions",
        {{"Record", Kind::Integer}, {"SupersededBy", Kind::Integer}, {"StoredAtUtc", Kind::Text}},
        [](const Fields& f) {
            return "case supersession of record " + std::to_string(integer(f[0]));
        }};
    return table;
}

const Table& analysesTable() {
    // Seed is a text because an SQLite integer is signed with 64 bits, and an unsigned seed can
    // reach 18446744073709551615.
    static const Table table{
        "CaseAnalyses",
        {{"Samples", Kind::Integer},
         {"Seed", Kind::Text},
         {"Result", Kind::OptionalInteger},
         {"Side", Kind::OptionalText},
         {"Threshold", Kind::OptionalReal},
         {"Records", Kind::Text},
         {"Correlations", Kind::Text},
         {"Analysis", Kind::Text},
         {"StoredAtUtc", Kind::Text}},
        [](const Fields& f) { return "stored joint analysis of " + text(f[8]); }};
    return table;
}

// CaseChainFindings checks the tables in this list and no others, so a new table has to be added
// here. The pointers stay good because the tables are function statics.
const std::vector<const Table*>& allTables() {
    static const std::vector<const Table*> tables = {&variablesTable(),     &correlationsTable(),
                                                     &detailsTable(),       &bindingsTable(),
                                                     &supersessionsTable(), &analysesTable()};
    return tables;
}

// ------------------------------------------------ rows and their data

Fields fieldsOf(const CaseVariable& v) {
    return {v.name,       static_cast<long long>(v.version), v.value, v.unit, v.vary, v.source,
            v.storedAtUtc};
}
CaseVariable variableOf(const Fields& f) {
    return {
        text(f[0]), static_cast<int>(integer(f[1])), real(f[2]), text(f[3]), text(f[4]), text(f[5]),
        text(f[6])};
}
Fields fieldsOf(const CaseCorrelation& c) {
    return {c.first, c.second, c.rho, c.storedAtUtc};
}
CaseCorrelation correlationOf(const Fields& f) {
    return {text(f[0]), text(f[1]), real(f[2]), text(f[3])};
}
Fields fieldsOf(const CaseDetails& d) {
    return {d.number, d.investigator, d.agency, d.crashDate, d.description, d.storedAtUtc};
}
CaseDetails detailsOf(const Fields& f) {
    return {text(f[0]), text(f[1]), text(f[2]), text(f[3]), text(f[4]), text(f[5])};
}
// The kind of source has no column; it is told by which pair is null. A variable's name is written
// even when empty, so that bindingOf still reads the row as a variable's.
Fields fieldsOf(const CaseBinding& b) {
    const bool variable = b.from == CaseBinding::From::Variable;
    return {static_cast<long long>(b.record),
            static_cast<long long>(b.slot),
            optionalText(b.variable, variable),
            variable ? Value(static_cast<long long>(b.version)) : Value(),
            variable ? Value() : Value(static_cast<long long>(b.fromRecord)),
            variable ? Value() : Value(static_cast<long long>(b.fromBox)),
            b.value,
            b.fromUnit,
            b.toUnit,
            b.conversion,
            b.storedAtUtc};
}
// A null in Variable means the value came from a record. The members of the unused pair then end
// up empty or 0 through text() and integer().
CaseBinding bindingOf(const Fields& f) {
    CaseBinding b;
    b.record = integer(f[0]);
    b.slot = static_cast<int>(integer(f[1]));
    b.from = std::holds_alternative<std::monostate>(f[2]) ? CaseBinding::From::Record
                                                          : CaseBinding::From::Variable;
    b.variable = text(f[2]);
    b.version = static_cast<int>(integer(f[3]));
    b.fromRecord = integer(f[4]);
    b.fromBox = static_cast<int>(integer(f[5]));
    b.value = real(f[6]);
    b.fromUnit = text(f[7]);
    b.toUnit = text(f[8]);
    b.conversion = text(f[9]);
    b.storedAtUtc = text(f[10]);
    return b;
}
Fields fieldsOf(const Supersession& s) {
    return {static_cast<long long>(s.record), static_cast<long long>(s.by), s.storedAtUtc};
}
Supersession supersessionOf(const Fields& f) {
    return {integer(f[0]), integer(f[1]), text(f[2])};
}

// "1,2,4" and "a b 0.8;c d -0.5": lists kept as texts of the file's own
// number form, read back without the locale.
std::string recordList(const std::vector<std::int64_t>& records) {
    std::string text;
    for (std::int64_t r : records)
        text += (text.empty() ? "" : ",") + std::to_string(r);
    return text;
}
// Reads one number at `at` and moves `at` to the first character after it. When nothing reads as a
// number the result is 0 and `at` stays put, so a caller's loop has to advance by itself.
template <class Number> Number numberAt(const std::string& text, std::size_t& at) {
    Number n{};
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), n);
    at = static_cast<std::size_t>(end - text.data());
    (void)error;
    return n;
}
std::vector<std::int64_t> recordsOf(const std::string& text) {
    std::vector<std::int64_t> records;
    // For "1,2,4" numberAt leaves `at` on the comma and ++at steps over it, giving 1, 2 and 4. The
    // same step ends the loop on text that is not a number.
    for (std::size_t at = 0; at < text.size(); ++at)
        records.push_back(numberAt<std::int64_t>(text, at));
    return records;
}
// Spaces and semicolons separate the parts without any escaping, which works because a well-formed
// variable name contains neither.
std::string correlationList(const std::vector<CaseCorrelation>& correlations) {
    std::string text;
    for (const CaseCorrelation& c : correlations)
        text += (text.empty() ? "" : ";") + c.first + " " + c.second + " " + shortest(c.rho);
    return text;
}
std::vector<CaseCorrelation> correlationsOf(const std::string& text) {
    std::vector<CaseCorrelation> correlations;
    // In "a b 0.8;c d -0.5" the spaces at 1 and 3 bound the names, the number is read from 4 and
    // leaves `at` on the semicolon at 7, and ++at starts the next entry at 8. An entry without two
    // spaces ends the reading and keeps the entries before it.
    for (std::size_t at = 0; at < text.size(); ++at) {
        CaseCorrelation c;
        const std::size_t first = text.find(' ', at);
        const std::size_t second = text.find(' ', first + 1);
        if (first == std::string::npos || second == std::string::npos)
            break;
        c.first = text.substr(at, first - at);
        c.second = text.substr(first + 1, second - first - 1);
        at = second + 1;
        c.rho = numberAt<double>(text, at);
        correlations.push_back(c);
    }
    return correlations;
}

// The threshold is stored only together with a side; without one both columns are null, so a
// leftover threshold in the item is not kept.
Fields fieldsOf(const StoredAnalysis& a) {
    return {static_cast<long long>(a.samples),
            std::to_string(a.seed),
            a.result ? Value(static_cast<long long>(*a.result)) : Value(),
            a.atOrAbove ? Value(std::string(*a.atOrAbove ? "above" : "below")) : Value(),
            a.atOrAbove ? Value(a.threshold) : Value(),
            recordList(a.records),
            correlationList(a.correlations),
            a.json,
            a.storedAtUtc};
}
StoredAnalysis analysisOf(const Fields& f) {
    StoredAnalysis a;
    a.samples = integer(f[0]);
    std::size_t at = 0;
    a.seed = numberAt<std::uint64_t>(text(f[1]), at);
    // Testing the kind held, not the value, keeps "no result given" apart from result 0. The side
    // below is treated likewise.
    if (std::holds_alternative<long long>(f[2]))
        a.result = integer(f[2]);
    if (std::holds_alternative<std::string>(f[3]))
        a.atOrAbove = text(f[3]) == "above";
    a.threshold = real(f[4]);
    a.records = recordsOf(text(f[5]));
    a.correlations = correlationsOf(text(f[6]));
    a.json = text(f[7]);
    a.storedAtUtc = text(f[8]);
    return a;
}

// Creating the table, reading the last hash and inserting the row share one transaction, and
// commit comes last. The item is a copy, so the time set here replaces whatever the caller had in
// it. Its type picks the fieldsOf overload, which has to belong to the table passed.
template <class Item> void appendOne(const std::string& path, const Table& table, Item item) {
    auto db = OpenCalcFileForAppend(path, BusyTimeout());
    sqlite::Transaction transaction(*db);
    item.storedAtUtc = UtcTimestamp(); // under the lock: never earlier than the row before
    insert(*db, table, fieldsOf(item));
    transaction.commit();
}

// Turns rows into items in stored order without comparing hashes; that is left to
// CaseChainFindings, so an edited row is still read.
template <class Item, class Make>
std::vector<Item> readAll(sqlite::Connection& db, const Table& table, Make make) {
    std::vector<Item> items;
    for (const StoredRow& row : readTable(db, table))
        items.push_back(make(row.fields));
    return items;
}

} // namespace

CaseData ReadCase(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadOnly);
    // A plain BEGIN fixes the snapshot at the first read. Without it a binding stored between two
    // reads could name a variable version missing from the list read earlier.
    db->execute("BEGIN"); // one snapshot for all the tables
    CaseData data;
    data.variables = readAll<CaseVariable>(*db, variablesTable(), variableOf);
    data.correlations = readAll<CaseCorrelation>(*db, correlationsTable(), correlationOf);
    data.details = readAll<CaseDetails>(*db, detailsTable(), detailsOf);
    data.bindings = readAll<CaseBinding>(*db, bindingsTable(), bindingOf);
    data.supersessions = readAll<Supersession>(*db, supersessionsTable(), supersessionOf);
    data.analyses = readAll<StoredAnalysis>(*db, analysesTable(), analysisOf);
    db->execute("COMMIT");
    return data;
}

std::int64_t NextRecordNumber(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadOnly);
    // MAX gives null on an empty table, hence IFNULL: the first number is 1, and after record 7 it
    // is 8. The number is not reserved, so another writer may take it before the caller stores its
    // record.
    sqlite::Statement query(*db, "SELECT IFNULL(MAX(rowid), 0) + 1 FROM \"Formulas\"");
    query.step();
    return query.integer(0);
}

void AppendVariable(const std::string& path, const CaseVariable& variable) {
    appendOne(path, variablesTable(), variable);
}

void AppendCorrelation(const std::string& path, const CaseCorrelation& correlation) {
    appendOne(path, correlationsTable(), correlation);
}

void AppendDetails(const std::string& path, const CaseDetails& details) {
    appendOne(path, detailsTable(), details);
}

// Works inside whatever transaction the caller has open, so the bindings are kept or dropped with
// its other writes. All rows of one call share a single time, and an empty list writes nothing and
// creates no table.
void AppendBindings(sqlite::Connection& db, const std::vector<CaseBinding>& bindings) {
    const std::string now = UtcTimestamp();
    for (CaseBinding b : bindings) {
        b.storedAtUtc = now;
        insert(db, bindingsTable(), fieldsOf(b));
    }
}

// The numbers are stored as given. CaseData::currentFor follows a row only when `by` is greater
// than `record`.
void AppendSupersession(sqlite::Connection& db, const Supersession& supersession) {
    Supersession s = supersession;
    s.storedAtUtc = UtcTimestamp();
    insert(db, supersessionsTable(), fieldsOf(s));
}

void AppendAnalysis(const std::string& path, const StoredAnalysis& analysis) {
    appendOne(path, analysesTable(), analysis);
}

std::vector<std::string> CaseChainFindings(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadOnly);
    std::vector<std::string> findings;
    for (const Table* table : allTables()) {
        // Each table has a chain of its own, so the expected link starts afresh here.
        std::string before;
        for (const StoredRow& row : readTable(*db, *table)) {
            const std::string what = table->describe(row.fields);
            if (Sha256Hex(encode(*table, row.fields, row.previousHash)) != row.hash)
                findings.push_back(what + ": the stored row does not match its hash (edited)");
            if (row.previousHash != before)
                findings.push_back(what + ": its link is not the hash of the row before it in " +
                                   table->name + " (a row removed or inserted)");
            // The stored hash is carried on, not the recomputed one, so a row edited without
            // touching its hash gives one finding and not a second at its successor. With the
            // second of three rows removed, the third is reported, since its link does not equal
            // the first row's hash.
            before = row.hash;
        }
    }
    return findings;
}

} // namespace velquor::cases

#include "calcfile/CalculationTable.h"

#include "base/AppError.h"
#include "base/Sha256.h"
#include "calcfile/EngineErrors.h"

#include <charconv>
#include <cstring>
#include <type_traits>

namespace velquor {

namespace {

// The first line of every canonical encoding; a new layout gets a new number.
constexpr char kEncodingHeader[] = "velquor-calculation 1\n";

// ------------------------------------------------------------ value texts

// Shortest text that reads back as the same double, never touched by the
// locale (the command line runs under QCoreApplication, which sets it).
std::string numberText(double x) {
    char digits[32];
    const auto end = std::to_chars(digits, digits + sizeof digits, x).ptr;
    return std::string(digits, end);
}

[[noreturn]] void damaged(const std::string& column, const std::string& text) {
    throw AppError(engine::Other, "The table " + std::string(kCalculationsTable) +
                                      " is damaged: " + column + " holds \"" + text + "\".");
}

template <typename Number> Number parseNumber(const std::string& column, const std::string& text) {
    Number value{};
    const char* end = text.data() + text.size();
    const auto [ptr, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || ptr != end)
        damaged(column, text);
    return value;
}

const char* systemText(Units units) {
    return unitsName(units);
}

const char* speedModeText(SpeedMode mode) {
    return mode == SpeedMode::MphKph ? "mph-kph" : "fts-ms";
}

// A list as one text: "0,1", "62.59234,3.5"; an empty list is "".
template <typename Number> std::string listText(const std::vector<Number>& values) {
    std::string text;
    for (Number v : values) {
        if (!text.empty())
            text += ',';
        if constexpr (std::is_same_v<Number, double>)
            text += numberText(v);
        else
            text += std::to_string(v);
    }
    return text;
}

template <typename Number>
std::vector<Number> parseList(const std::string& column, const std::string& text) {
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
    visit("FormulaKey", row.formulaKey);
    visit("Caption", row.caption);
    visit("Category", row.category);
    visit("System", row.units);
    visit("SpeedMode", row.speedMode);
    visit("Surfaces", row.surfaces);
    visit("ProgramVersion", row.programVersion);
    visit("StoredAtUtc", row.storedAtUtc);
    visit("PictureSha256", row.pictureSha256);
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

std::string quoted(const std::string& identifier) {
    return "\"" + identifier + "\"";
}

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

struct NameVisitor {
    std::string names;
    int count = 0;
    template <typename Value> void operator()(const std::string& name, const Value&) {
        names += ", " + quoted(name);
        ++count;
    }
};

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
    std::string bytes = kEncodingHeader;
    void text(const std::string& name, const std::string& value) {
        bytes += name + ":T" + std::to_string(value.size()) + ":" + value + "\n";
    }
    void operator()(const std::string& name, const std::optional<std::string>& value) {
        value ? text(name, *value) : void(bytes += name + ":N\n");
    }
    void operator()(const std::string& name, const std::optional<double>& value) {
        bytes += name + (value ? ":D" + numberText(*value) : std::string(":N")) + "\n";
    }
    void operator()(const std::string& name, const bool& flag) {
        bytes += name + (flag ? ":I1\n" : ":I0\n");
    }
    template <typename Value> void operator()(const std::string& name, const Value& value) {
        text(name, storedText(value));
    }
};

std::string columnNames() {
    NameVisitor names;
    const CalculationRow row;
    visitColumns(row, names);
    return "\"FormulasRowId\"" + names.names + ", \"Hash\"";
}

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
    BindVisitor bind{insert, 2};
    visitColumns(row, bind);
    insert.bindText(bind.index, row.hash);
    insert.step();
}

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
    return label->empty() ? std::string(" ") : *label;
}

} // namespace

std::string CanonicalEncoding(const CalculationRow& row) {
    EncodeVisitor encode;
    visitColumns(row, encode);
    return encode.bytes;
}

std::string CalculationHash(const CalculationRow& row) {
    return Sha256Hex(CanonicalEncoding(row));
}

CalcRecord FormulasRecordFor(const CalculationRow& row, const std::string& pictureBytes) {
    CalcRecord record;
    record.equation = pictureBytes;
    record.equationSize = std::to_string(pictureBytes.size());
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

CalculationRow AppendCalculation(const std::string& path, CalculationRow row,
                                 const std::string& pictureBytes,
                                 std::chrono::milliseconds busyTimeout) {
    row.pictureSha256 = Sha256Hex(pictureBytes);
    const CalcRecord record = FormulasRecordFor(row, pictureBytes);
    auto db = OpenCalcFileForAppend(path, busyTimeout);
    // The transaction is taken before the last hash is read, so a second
    // writer waits and chains to this row instead of to the same parent.
    sqlite::Transaction transaction(*db);
    if (!hasCalculationsTable(*db))
        db->execute(createTableSql());
    row.formulasRowId = InsertCalcRecord(*db, record);
    row.previousHash = lastHash(*db);
    row.hash = CalculationHash(row);
    insertRow(*db, row);
    transaction.commit();
    return row;
}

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
    sqlite::Statement any(*db, "SELECT EXISTS (SELECT 1 FROM " + quoted(kCalculationsTable) + ")");
    any.step();
    return any.integer(0) != 0;
}

} // namespace velquor

#pragma once

#include <string>
#include <vector>

namespace velquor {

inline constexpr char kFormulasTable[] = "Formulas";

// Marks in the database header that tell our calculation files apart from
// any other SQLite file: "VQXF" as the application id, and the version of
// the table layout.
inline constexpr int kCalcFileApplicationId = 0x56515846;
inline constexpr int kCalcFileFormatVersion = 1;
// The version a file is marked with once a calculation row has been written
// to it (the "Formulas" layout is the same). The table "Calculations" is only
// ever created together with its first row, so a marked file without rows
// has lost its chain; an unmarked file without rows may be one of a version
// that kept none. Readers that do not know the mark ignore it.
inline constexpr int kCalcFileChainedVersion = 2;

// The field kinds of the table.
enum class FieldType {
    Memo, // any bytes, every value 0..255 kept
    Text, // at most `size` characters
};

// The column type a field kind is stored as ("BLOB", "TEXT").
const char* SqlTypeOf(FieldType type);

struct FieldDefinition {
    std::string name;
    FieldType type;
    int size; // characters; 0 for the memo
};

// The 52 fields of "Formulas" in the order of the table's columns.
const std::vector<FieldDefinition>& FormulasFields();

// A table definition being built, field by field.
struct TableDefinition {
    std::string name;
    std::vector<FieldDefinition> fields;
};

// Adds a field to `table`. A field without a name, defined twice, or with a
// size that does not suit its type is a programming error: std::logic_error.
void AddField(TableDefinition& table, const FieldDefinition& field);

// The CREATE TABLE statement for `table` (identifiers quoted, sizes enforced
// by the schema so no writer can store more than a field holds).
std::string CreateTableSql(const TableDefinition& table);

// "\"Equation\", \"EquationDescription\", ..." for SELECT and INSERT.
std::string FormulasColumnList();

} // namespace velquor

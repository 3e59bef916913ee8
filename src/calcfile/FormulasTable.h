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

// The field kinds of the table, under the type codes the template builder
// passes as decimal text.
enum class FieldType {
    Memo, // "12": any bytes, every value 0..255 kept
    Text, // "10": at most `size` characters
};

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

// Adds a field to `table`; the type code is "12" (memo) or "10" (text). A
// field that cannot be defined (unknown type, a name given twice) is left
// out of the table, without a message.
void AddField(TableDefinition& table, const std::string& name, const std::string& typeCode,
              short size);

// The CREATE TABLE statement for `table` (identifiers quoted, sizes enforced
// by the schema so no writer can store more than a field holds).
std::string CreateTableSql(const TableDefinition& table);

// "\"Equation\", \"EquationDescription\", ..." for SELECT and INSERT.
std::string FormulasColumnList();

} // namespace velquor

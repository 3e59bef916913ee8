#include "calcfile/FormulasTable.h"

#include "calcfile/EngineErrors.h"

#include <algorithm>

namespace velquor {

namespace {

struct FieldRow {
    const char* name;
    const char* typeCode;
    short size;
};

// The table "Formulas": the head fields, the four fields that repeat for
// each slot (the slot number is appended), and the comment last.
constexpr FieldRow kHeadFields[] = {
    {"Equation", "12", 0},
    {"EquationDescription", "10", 150},
    {"EquationSize", "10", 6},
};
constexpr FieldRow kSlotFields[] = {
    {"Variable", "10", 10},
    {"Value", "10", 9},
    {"Meas", "10", 15},
    {"Description", "10", 80},
};
constexpr FieldRow kTailFields[] = {
    {"Comments", "10", 75},
};
constexpr int kSlots = 12;

TableDefinition buildFormulasDefinition() {
    TableDefinition table{kFormulasTable, {}};
    for (const FieldRow& f : kHeadFields)
        AddField(table, f.name, f.typeCode, f.size);
    for (int slot = 0; slot < kSlots; ++slot)
        for (const FieldRow& f : kSlotFields)
            AddField(table, f.name + std::to_string(slot), f.typeCode, f.size);
    for (const FieldRow& f : kTailFields)
        AddField(table, f.name, f.typeCode, f.size);
    return table;
}

std::string quoted(const std::string& identifier) {
    std::string text = "\"";
    for (char c : identifier)
        text += c == '"' ? std::string("\"\"") : std::string(1, c);
    return text + "\"";
}

std::string columnSql(const FieldDefinition& field) {
    if (field.type == FieldType::Memo)
        return quoted(field.name) + " BLOB";
    return quoted(field.name) + " TEXT CHECK (length(" + quoted(field.name) +
           ") <= " + std::to_string(field.size) + ")";
}

FieldDefinition createField(const std::string& name, const std::string& typeCode, short size) {
    if (typeCode == "12")
        return {name, FieldType::Memo, 0};
    if (typeCode == "10" && size > 0)
        return {name, FieldType::Text, size};
    throw AppError(3259, "Invalid field data type.");
}

void appendField(TableDefinition& table, const FieldDefinition& field) {
    const bool taken = std::any_of(table.fields.begin(), table.fields.end(),
                                   [&](const FieldDefinition& f) { return f.name == field.name; });
    if (taken || field.name.empty())
        throw AppError(3191, "Cannot define field more than once.");
    table.fields.push_back(field);
}

} // namespace

const std::vector<FieldDefinition>& FormulasFields() {
    static const std::vector<FieldDefinition> fields = buildFormulasDefinition().fields;
    return fields;
}

void AddField(TableDefinition& table, const std::string& name, const std::string& typeCode,
              short size) {
    // Every field allows zero-length text, so there is no separate step for it.
    try {
        appendField(table, createField(name, typeCode, size));
    } catch (const AppError&) {
        // The field stays out of the table; the builder goes on with the next.
    }
}

std::string CreateTableSql(const TableDefinition& table) {
    std::string sql = "CREATE TABLE " + quoted(table.name) + " (";
    for (std::size_t i = 0; i < table.fields.size(); ++i)
        sql += (i ? ", " : "") + columnSql(table.fields[i]);
    // STRICT: a text field takes only text and the memo only bytes, so a null,
    // a zero-length text and a number never turn into one another.
    return sql + ") STRICT";
}

std::string FormulasColumnList() {
    std::string list;
    for (const FieldDefinition& field : FormulasFields())
        list += (list.empty() ? "" : ", ") + quoted(field.name);
    return list;
}

} // namespace velquor

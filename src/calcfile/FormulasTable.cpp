#include "calcfile/FormulasTable.h"

#include "base/Slots.h"

#include <algorithm>
#include <stdexcept>

namespace velquor {

namespace {

// The table "Formulas": the head fields, the four fields that repeat for
// each slot (the slot number is appended), and the comment last.
const FieldDefinition kHeadFields[] = {
    {"Equation", FieldType::Memo, 0},
    {"EquationDescription", FieldType::Text, 150},
    {"EquationSize", FieldType::Text, 6},
};
const FieldDefinition kSlotFields[] = {
    {"Variable", FieldType::Text, 10},
    {"Value", FieldType::Text, 9},
    {"Meas", FieldType::Text, 15},
    {"Description", FieldType::Text, 80},
};
const FieldDefinition kTailFields[] = {
    {"Comments", FieldType::Text, 75},
};

TableDefinition buildFormulasDefinition() {
    TableDefinition table{kFormulasTable, {}};
    for (const FieldDefinition& f : kHeadFields)
        AddField(table, f);
    for (int slot = 0; slot < kMaxSlots; ++slot)
        for (const FieldDefinition& f : kSlotFields)
            AddField(table, {f.name + std::to_string(slot), f.type, f.size});
    for (const FieldDefinition& f : kTailFields)
        AddField(table, f);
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
        return quoted(field.name) + " " + SqlTypeOf(field.type);
    return quoted(field.name) + " " + SqlTypeOf(field.type) + " CHECK (length(" +
           quoted(field.name) + ") <= " + std::to_string(field.size) + ")";
}

} // namespace

const char* SqlTypeOf(FieldType type) {
    return type == FieldType::Memo ? "BLOB" : "TEXT";
}

const std::vector<FieldDefinition>& FormulasFields() {
    static const std::vector<FieldDefinition> fields = buildFormulasDefinition().fields;
    return fields;
}

void AddField(TableDefinition& table, const FieldDefinition& field) {
    const bool taken = std::any_of(table.fields.begin(), table.fields.end(),
                                   [&](const FieldDefinition& f) { return f.name == field.name; });
    const bool sized = field.type == FieldType::Memo ? field.size == 0 : field.size > 0;
    // A table that would silently lose a column would make files every reader
    // rejects; a mistake here must stop the build of the template at once.
    if (field.name.empty() || taken || !sized)
        throw std::logic_error("the field '" + field.name + "' of table " + table.name +
                               " is defined wrongly or twice");
    table.fields.push_back(field);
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

/*
 * Converts rows of the table "Formulas" into CalcRecord values. ForEachCalcRecord opens the file
 * through OpenCalcFile, streams a SELECT and hands each row, converted by CalcRecordFromColumns,
 * to a callback; ReadCalcRecords builds on it with a callback that collects copies and asks for
 * more. CountCalcRecords lets the database count and converts no row.
 */
#include "calcfile/CalcFileReader.h"

#include "calcfile/CalcFile.h"
#include "calcfile/FormulasTable.h"

namespace velquor {

CalcRecord CalcRecordFromColumns(const sqlite::Statement& row) {
    CalcRecord record;
    // Columns are read by position, so this order must match FormulasColumnList(), with the rowid
    // added last.
    int column = 0;
    record.equation = row.blob(column++);
    record.equationDescription = row.text(column++);
    record.equationSize = row.text(column++);
    for (StoredSlot& slot : record.storedSlots) {
        slot.variable = row.text(column++);
        slot.value = row.text(column++);
        slot.meas = row.text(column++);
        slot.description = row.text(column++);
    }
    record.comments = row.text(column++);
    record.rowId = row.integer(column);
    return record;
}

void ForEachCalcRecord(const std::string& path,
                       const std::function<bool(const CalcRecord&)>& visit) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    // rowid order is the order of adding: records are only ever appended.
    sqlite::Statement select(*db, "SELECT " + FormulasColumnList() + ", rowid FROM \"" +
                                      kFormulasTable + "\" ORDER BY rowid");
    while (select.step())
        if (!visit(CalcRecordFromColumns(select)))
            break;
}

std::vector<CalcRecord> ReadCalcRecords(const std::string& path) {
    std::vector<CalcRecord> records;
    ForEachCalcRecord(path, [&](const CalcRecord& record) {
        records.push_back(record);
        return true;
    });
    return records;
}

long long CountCalcRecords(const std::string& path) {
    auto db = OpenCalcFile(path, sqlite::OpenMode::ReadWrite);
    sqlite::Statement count(*db, std::string("SELECT count(*) FROM \"") + kFormulasTable + "\"");
    // count(*) without GROUP BY yields exactly one row, 0 for an empty table, so step() needs no
    // test.
    count.step();
    return count.integer(0);
}

} // namespace velquor

#pragma once

#include "calcfile/CalcRecord.h"

#include <functional>
#include <string>
#include <vector>

namespace velquor {

namespace sqlite {
class Statement;
} // namespace sqlite

// Reading a calculation file. Each call opens the file, checks that it is one
// of ours, reads and closes it again; nothing stays open between calls.
// Failures arrive as AppError: 3343 for a file that is not a calculation
// database, 3078 when the table "Formulas" is missing.

// Every record, in the order in which they were added.
std::vector<CalcRecord> ReadCalcRecords(const std::string& path);

// Visits the records in the order in which they were added, one at a time
// (the file is streamed, not loaded whole); `visit` returns false to stop.
void ForEachCalcRecord(const std::string& path,
                       const std::function<bool(const CalcRecord&)>& visit);

// The record in the current row of a SELECT of FormulasColumnList() and
// then the rowid, for readers that run their own query.
CalcRecord CalcRecordFromColumns(const sqlite::Statement& select);

// The number of records in the file.
long long CountCalcRecords(const std::string& path);

} // namespace velquor

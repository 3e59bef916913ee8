#pragma once

#include "calcfile/CalcFile.h"
#include "calcfile/CalcRecord.h"
#include "calcfile/CalculationRow.h"

#include <chrono>
#include <string>
#include <vector>

namespace velquor {

// The table beside "Formulas" that holds one CalculationRow per stored
// calculation. Files written before it existed do not have it; it is created
// by the first append that needs it. docs/calculation-table.md describes its
// columns and the canonical encoding the chain hashes.
inline constexpr char kCalculationsTable[] = "Calculations";

// The bytes the row's hash is taken over: every field but the hash itself
// and the link to the "Formulas" record, previousHash included.
std::string CanonicalEncoding(const CalculationRow& row);

// Hex SHA-256 of CanonicalEncoding(row).
std::string CalculationHash(const CalculationRow& row);

// The "Formulas" record that belongs to `row`: caption, comment and every
// slot's four fields taken from the row's boxes, the picture from
// `pictureBytes`. Writing uses it, and checking compares a stored record
// with it field by field.
CalcRecord FormulasRecordFor(const CalculationRow& row, const std::string& pictureBytes);

// Appends one calculation in one transaction: its "Formulas" record (built by
// FormulasRecordFor) and its row in "Calculations", chained to the last row
// there; the table is created first when the file has none. Either both are
// written or, after any failure, neither. Returns the row as stored, with
// its link, picture digest and hashes filled in. Failures as AppendCalcRecord.
CalculationRow AppendCalculation(const std::string& path, CalculationRow row,
                                 const std::string& pictureBytes,
                                 std::chrono::milliseconds busyTimeout = kBusyTimeout);

// Every row of the table in chain order (the order of appending); empty for
// a file without the table. Fails like ReadCalcRecords.
std::vector<CalculationRow> ReadCalculationRows(const std::string& path);

// Whether the file holds at least one calculation row, without reading them.
bool HasCalculationRows(const std::string& path);

} // namespace velquor

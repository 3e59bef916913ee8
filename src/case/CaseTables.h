#pragma once

#include "case/CaseData.h"

#include <cstdint>
#include <string>
#include <vector>

namespace velquor::sqlite {
class Connection;
} // namespace velquor::sqlite

// The case's tables in the calculation file: "CaseVariables",
// "CaseCorrelations", "CaseDetails", "CaseBindings", "CaseSupersessions" and "CaseAnalyses".
// Each is created by the first row written to it, so a file without them
// opens, shows, prints and verifies as before. Rows are only ever appended;
// each carries the hash of its canonical encoding chained to the row before
// it in the same table (as "Calculations" does), so an edited, removed or
// inserted row is found by verify.
namespace velquor::cases {

// Reads every case table of the file; an empty CaseData for a file without
// them. Failures as ReadCalcRecords.
CaseData ReadCase(const std::string& path);

// The number the next record appended to the file will have.
std::int64_t NextRecordNumber(const std::string& path);

// Each append is one transaction of its own; a failure leaves the file as it
// was. The stored time is taken under the write lock.
void AppendVariable(const std::string& path, const CaseVariable& variable);
void AppendCorrelation(const std::string& path, const CaseCorrelation& correlation);
void AppendDetails(const std::string& path, const CaseDetails& details);

// Inside a write transaction the caller holds (the one that appends the
// record they belong to), so that a record and its bindings are stored together.
void AppendBindings(sqlite::Connection& db, const std::vector<CaseBinding>& bindings);
void AppendSupersession(sqlite::Connection& db, const Supersession& supersession);

// A joint analysis kept in "CaseAnalyses"; one transaction.
void AppendAnalysis(const std::string& path, const StoredAnalysis& analysis);

// What is wrong with the case tables' chains: one line per row whose hash is
// not its own or whose link is not the hash of the row before, naming the
// row ("case variable surface_f version 2: ..."). Empty when all is sound.
std::vector<std::string> CaseChainFindings(const std::string& path);

} // namespace velquor::cases

#pragma once

#include "calcfile/CalculationRow.h"
#include "case/CaseData.h"

#include <string>
#include <vector>

// The case as a reader of a report, the viewer or `dump` meets it: short
// lines that say where each number came from.
namespace velquor::cases {

// An uncertainty in words: "exact", "uniform 0.65..0.75",
// "triangular 1..3, mode 2", "normal, mean 5, SD 0.1".
std::string UncertaintyPhrase(const std::string& vary, double value);

// "surface_f = 0.7, uniform 0.65..0.75; source: test skids 1-3"; a later
// version names its number.
std::string VariableLine(const CaseVariable& variable);

// The details that were given, one line each ("Case number: 2026-0147").
std::vector<std::string> DetailLines(const CaseDetails& details);

// "surface_f and grade_f: ρ = 0.8"
std::string CorrelationLine(const CaseCorrelation& correlation);

// Where a bound box of a record took its value from, as the working names it:
// "f = surface_f = 0.7 (case variable, uniform 0.65..0.75; source: test skids 1-3)",
// "S2 = 59.6794 KPH (result of record 2)", with the conversion when one was applied.
std::string BoundInputLine(const CaseBinding& binding, const CaseData& data,
                           const std::vector<CalculationRow>& rows);

// Every bound box of `record`, in the order of the boxes.
std::vector<std::string> BoundInputLines(std::int64_t record, const CaseData& data,
                                         const std::vector<CalculationRow>& rows);

// "superseded by record 5"; empty when the record stands.
std::string SupersededText(std::int64_t record, const CaseData& data);

} // namespace velquor::cases

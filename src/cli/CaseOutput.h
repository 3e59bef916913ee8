#pragma once

#include "calcfile/CalculationRow.h"
#include "case/CaseData.h"
#include "case/JointAnalysis.h"

#include <iosfwd>
#include <string>
#include <vector>

namespace velquor::cli {

// "0.7 (no unit), uniform 0.65..0.75; source: test skids 1-3"
std::string VariableText(const cases::CaseVariable& v);

void PrintDetails(std::ostream& out, const cases::CaseDetails* details);

// `case FILE`: details, every version of every variable, the correlations,
// and each record with its results, its bindings and what supersedes it.
void PrintCaseHuman(std::ostream& out, const std::string& file, const cases::CaseData& data,
                    const std::vector<CalculationRow>& rows);
void PrintCaseJson(std::ostream& out, const std::string& file, const cases::CaseData& data,
                   const std::vector<CalculationRow>& rows);

// `case FILE analyse`.
void PrintJointHuman(std::ostream& out, const cases::JointResult& result);
void PrintJointJson(std::ostream& out, const cases::JointResult& result);

} // namespace velquor::cli

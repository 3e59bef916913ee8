#pragma once

#include "case/CaseData.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// What the Case window shows of the open calculation file, and what each of
// its edits stores. Every edit appends (a variable's next version, a
// correlation, the details) through the case library; nothing is changed in
// place. A refused edit stores nothing and returns the message to show.
namespace velquor {

// One variable's row: its latest version.
struct CaseVariableRow {
    std::string name;
    int version = 1;
    std::string value;       // as stored, in the fewest digits
    std::string unit;        // "none" for a pure number
    std::string uncertainty; // the --vary text; empty when exact
    std::string source;
    std::string correlation; // "d2 0.8; grade -0.3": each pair it belongs to
};

// One stored record with its results and where its bound boxes took their values.
struct CaseRecordRow {
    std::int64_t record = 0;
    std::string key;
    std::string caption;
    std::vector<std::string> results;  // "s = 59.6794 KPH"
    std::vector<std::string> bindings; // as the report names them
    std::string superseded;            // "superseded by record N", empty while it stands
};

struct CaseWindowState {
    cases::CaseDetails details;
    std::vector<CaseVariableRow> variables;
    std::vector<CaseRecordRow> records;
};

// The case of the file as it stands; failures as ReadCase.
CaseWindowState LoadCaseWindow(const std::string& path);

// The columns of a variable's row that an edit may change.
enum class VariableField { Value, Unit, Uncertainty, Source, Correlation };

// The cell `field` of variable `name` now reads `text`: Value, Unit,
// Uncertainty and Source store the variable's next version with the other
// fields as they were (its unit stays: the records bound to it took their
// values in it, so another unit is refused); Correlation takes "NAME RHO"
// and stores that pair's correlation.
std::optional<std::string> EditVariable(const std::string& path, const std::string& name,
                                        VariableField field, const std::string& text);

// A new variable (version 1); `unit` "none" or empty for a pure number.
std::optional<std::string> AddVariable(const std::string& path, const cases::CaseVariable& variable,
                                       const std::string& valueText);

// The case's details as the window's fields hold them, stored when they differ.
std::optional<std::string> EditDetails(const std::string& path, const cases::CaseDetails& details);

} // namespace velquor

#pragma once

#include "calcfile/CalculationRow.h"
#include "uncertainty/FormulaModel.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor::worked {

// One line of a worked calculation, in the order a reader checks them.
struct WorkedLine {
    enum class Kind {
        Prepared,     // a value the formula changes before it starts ("G = 5 / 100 = 0.05")
        Definition,   // a named part of the formula, worked out ("q = ...")
        Equation,     // the rule in symbols ("d = (s / K)² / f")
        Substitution, // the same with the case's numbers, down to the result
        Note,         // how a step was computed where it is not one expression
        Message,      // what "Calculate" showed instead of (or besides) a result
    };
    Kind kind;
    std::string text; // the whole line: "s = 15.95 × √(22 m × 0.7) = ... = 62.5923 KPH"
    int slot = -1;    // Equation, Substitution: the slot the line solves
};

// A box "Calculate" wrote.
struct WorkedResult {
    int slot = -1;
    std::string symbol;
    std::string unit;
    std::string shown;        // the box's text as the program writes it: "62.5923"
    std::string threeFigures; // the value to three significant figures: "62.6"
};

struct WorkedCalculation {
    std::string relation;
    std::string assumptions;
    std::vector<std::string> constants; // "K = 15.95 ≈ √(2 × 9.81) × 3.6, ...", "g = 9.81"
    // Other keys that compute the same quantity with another constant or form,
    // and by how much ("di3: +0.634 % — its d from the same s and f, ...").
    std::vector<std::string> related;
    std::vector<WorkedLine> lines;
    std::vector<WorkedResult> results;
};

// The working of one press of "Calculate" on this panel: the rule that
// "Calculate" chooses, its constants from the formula's own preparations and
// notes, every step with the case's numbers, and what "Calculate" wrote.
WorkedCalculation WorkCalculation(const uncertainty::FormulaState& state);

// The working as a reader sees it, in the report and in the window: each
// line, with what "Calculate" showed quoted; and each result as written and
// to three significant figures.
std::vector<std::string> WorkingLines(const WorkedCalculation& worked);
std::vector<std::string> ResultLines(const WorkedCalculation& worked);

// The panel of a stored calculation as it stood before "Calculate": its
// key's boxes with the stored texts, the solved entry boxes empty again.
// nullopt for a key the program does not carry.
std::optional<uncertainty::FormulaState> StateOfRow(const CalculationRow& row);

} // namespace velquor::worked

#pragma once

#include <string>
#include <vector>

namespace velquor {

class FormulasController;

// One headed part of the explanation: "Relation", "Working", ...
struct ExplanationSection {
    std::string title;
    std::vector<std::string> lines;
};

// How the chosen formula computes its answer, for the window: the relation
// and its assumptions, the constants with their derivations, and the working
// with the panel's own numbers, in the words and lines the worked report
// prints. Empty when no formula is chosen.
std::vector<ExplanationSection> ExplainPanel(const FormulasController& controller);

} // namespace velquor

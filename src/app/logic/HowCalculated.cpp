/*
 * Works the chosen formula through from the panel's state and sorts the outcome into titled
 * sections, in the order the window receives them. Parts with nothing to say are left out.
 */
#include "app/logic/HowCalculated.h"

#include "app/logic/FormulasController.h"
#include "app/logic/PanelState.h"
#include "worked/WorkedCalculation.h"

namespace velquor {

namespace {

void add(std::vector<ExplanationSection>& sections, const std::string& title,
         std::vector<std::string> lines) {
    // Relation and assumptions arrive as a list of one string, so an empty text shows up as one
    // empty line, not as an empty list; both forms are dropped.
    if (!lines.empty() && !(lines.size() == 1 && lines.front().empty()))
        sections.push_back({title, std::move(lines)});
}

} // namespace

std::vector<ExplanationSection> ExplainPanel(const FormulasController& controller) {
    if (controller.selectedKey().empty())
        return {};
    const worked::WorkedCalculation worked =
        worked::WorkCalculation(PanelBeforeCalculate(controller));
    std::vector<ExplanationSection> sections;
    add(sections, "Relation", {worked.relation});
    add(sections, "Assumptions", {worked.assumptions});
    add(sections, "Constants", worked.constants);
    add(sections, "Working", worked::WorkingLines(worked));
    add(sections, "Result", worked::ResultLines(worked));
    add(sections, "Related keys", worked.related);
    return sections;
}

} // namespace velquor

#include "app/logic/EntryCheck.h"

#include "base/NumberText.h"
#include "formulas/Catalogue.h"

namespace velquor {

bool IsAcceptedEntry(const std::string& text) {
    if (text.empty() || text == "-" || text == "." || text == "-.")
        return true;
    if (WholeNumber(text))
        return true;
    // A mantissa followed by an exponent letter and maybe its sign, waiting
    // for the exponent's digits ("1E", "2.5e-"): typing an exponent passes
    // through these texts, and results in exponent form must be retypable.
    std::size_t e = text.find_first_of("Ee");
    if (e == std::string::npos || e == 0)
        return false;
    std::string rest = text.substr(e + 1);
    if (!(rest.empty() || rest == "-" || rest == "+"))
        return false;
    std::string mantissa = text.substr(0, e);
    return WholeNumber(mantissa).has_value() && mantissa.back() != ' ';
}

bool CalculateAllowed(const std::vector<EntryBox>& boxes, int lastSlot, bool twoResultGroup) {
    if (lastSlot < 0 || lastSlot >= static_cast<int>(boxes.size()))
        return false;
    int filled = 0;
    for (int i = 0; i <= lastSlot; ++i)
        if (!boxes[i].text.empty())
            ++filled;
    if (twoResultGroup) {
        if (!boxes[0].text.empty())
            --filled;
        if (lastSlot >= 1 && !boxes[1].text.empty())
            --filled;
        return filled >= lastSlot - 1;
    }
    if (!boxes[0].enabled && !boxes[0].text.empty())
        --filled;
    return filled == lastSlot; // all of the lastSlot + 1 boxes but the one to solve
}

bool IsTwoResultGroup(const std::string& key) {
    const FormulaDefinition* formula = FindFormula(key);
    return formula && formula->twoResults;
}

} // namespace velquor

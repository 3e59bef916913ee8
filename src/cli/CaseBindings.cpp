/*
 * Fills panel boxes from values stored in the open calculation file and reports those bindings as
 * text or JSON. BindBox resolves the reference against the symbol and unit of the panel row before
 * it touches the panel, so a refusal leaves the box as it was.
 */
#include "cli/CaseBindings.h"

#include "app/logic/FormulasController.h"
#include "base/Json.h"
#include "calcfile/CalculationTable.h"
#include "case/CaseTables.h"
#include "cli/Args.h"

#include <ostream>

namespace velquor::cli {

cases::ResolvedBinding BindBox(FormulasController& controller, int slot, const std::string& text) {
    const std::string& file = controller.calcFilePath();
    // at() throws for a slot outside the panel; a negative one becomes a huge index and throws
    // too.
    const PanelRow& row = controller.rows().at(static_cast<std::size_t>(slot));
    const cases::TargetBox box{slot, row.symbol, row.unit};
    cases::ResolvedBinding resolved;
    try {
        // Only BindingRefused becomes a Failure; other exceptions from reading the file pass
        // through.
        resolved = cases::ResolveBinding(text, box, cases::ReadCase(file),
                                         ReadCalculationRows(file), cases::NextRecordNumber(file));
    } catch (const cases::BindingRefused& refused) {
        throw Failure(std::string(refused.what()) + "; nothing was added to " + file);
    }
    controller.typeIntoBox(slot, resolved.boxText);
    controller.leaveBox(slot);
    return resolved;
}

void PrintBindings(std::ostream& out, const std::vector<cases::ResolvedBinding>& bound) {
    for (const cases::ResolvedBinding& b : bound)
        out << "bound: " << b.shown << "\n";
}

// Returns a bare member for the caller to place inside an object; no bindings give an empty array.
std::string BindingsJsonMember(const std::vector<cases::ResolvedBinding>& bound) {
    std::string json = "\"bindings\":[";
    for (std::size_t i = 0; i < bound.size(); ++i) {
        const cases::CaseBinding& b = bound[i].binding;
        json += std::string(i ? "," : "") + "{\"index\":" + std::to_string(b.slot) +
                ",\"shown\":" + JsonString(bound[i].shown) + ",\"value\":" + JsonNumber(b.value) +
                ",\"conversion\":" + JsonString(b.conversion) + "}";
    }
    return json + "]";
}

} // namespace velquor::cli

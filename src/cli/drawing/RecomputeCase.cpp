// velquor-cli case FILE recompute: every standing record whose bound inputs
// changed is solved again and appended; the old one is marked superseded.
#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "calcfile/CalculationTable.h"
#include "case/CaseTables.h"
#include "catalogue/Categories.h"
#include "cli/AddToFile.h"
#include "cli/Args.h"
#include "cli/CaseBindings.h"
#include "cli/Verbs.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <map>
#include <ostream>

namespace velquor::cli {

namespace {

const Category* categoryOf(const CalculationRow& row) {
    for (const Category& c : kCategories)
        if (row.category == c.caption)
            return &c;
    return HomeCategory(row.formulaKey);
}

// What a binding names now: the latest version of its variable, or the
// record that stands for its record. Empty when nothing changed.
std::string changedTarget(const cases::CaseData& data, const cases::CaseBinding& b) {
    if (b.from == cases::CaseBinding::From::Variable) {
        const cases::CaseVariable* latest = data.latest(b.variable);
        return latest && latest->version != b.version ? "@" + b.variable : "";
    }
    const std::int64_t now = data.currentFor(b.fromRecord);
    return now != b.fromRecord ? "@" + std::to_string(now) + "." + std::to_string(b.fromBox) : "";
}

std::string targetOf(const cases::CaseBinding& b) {
    return b.from == cases::CaseBinding::From::Variable
               ? "@" + b.variable
               : "@" + std::to_string(b.fromRecord) + "." + std::to_string(b.fromBox);
}

// Solves `row` again with its typed boxes as stored and its bound boxes
// bound anew, and stores it as superseding the old record.
std::int64_t solveAgain(const std::string& file, const CalculationRow& row,
                        const cases::CaseData& data, std::ostream& out) {
    const Category* category = categoryOf(row);
    if (!category)
        throw Failure("record " + std::to_string(row.formulasRowId) + ": no category offers " +
                      row.formulaKey);
    ScriptedUserInterface ui;
    if (!row.surfaces.empty())
        ui.answers.push_back(row.surfaces);
    MemorySettingsStore settings;
    FormulasController controller(ui, settings);
    controller.selectCategory(*category);
    controller.selectMeasurement(row.units);
    OpenCalculationFileForCli(controller, file);
    controller.chooseFormula(row.formulaKey);

    std::map<int, std::string> boundTo;
    for (const cases::CaseBinding& b : data.bindingsOf(row.formulasRowId)) {
        const std::string changed = changedTarget(data, b);
        boundTo[b.slot] = changed.empty() ? targetOf(b) : changed;
    }
    std::vector<cases::CaseBinding> bindings;
    for (int slot = 0; slot < static_cast<int>(row.boxes.size()); ++slot) {
        const bool solved = std::count(row.solvedSlots.begin(), row.solvedSlots.end(), slot) > 0;
        const CalculationBox& box = row.boxes[static_cast<std::size_t>(slot)];
        if (solved || box.resultBox || !box.text || box.text->empty())
            continue;
        if (auto target = boundTo.find(slot); target != boundTo.end()) {
            const cases::ResolvedBinding b = BindBox(controller, slot, target->second);
            out << "  " << b.shown << "\n";
            bindings.push_back(b.binding);
            continue;
        }
        controller.typeIntoBox(slot, *box.text);
        controller.leaveBox(slot);
    }
    const std::size_t shownBefore = ui.messages.size();
    controller.calculate();
    controller.setComments(row.comment);
    return AddCalculationForCli(controller,
                                ui.messages.size() > shownBefore ? ui.messages.back().text : "",
                                std::nullopt, bindings, row.formulasRowId);
}

} // namespace

int RecomputeCase(const std::string& file, std::ostream& out) {
    int solved = 0;
    // Records are taken in the order of their numbers, so a record solved
    // again is there before any record that takes its result; the case is
    // read again after each, to see it.
    std::vector<std::int64_t> done;
    for (;;) {
        const cases::CaseData data = cases::ReadCase(file);
        const std::vector<CalculationRow> rows = ReadCalculationRows(file);
        auto next = std::find_if(rows.begin(), rows.end(), [&](const CalculationRow& row) {
            if (data.supersededBy(row.formulasRowId) ||
                std::count(done.begin(), done.end(), row.formulasRowId))
                return false;
            const auto bindings = data.bindingsOf(row.formulasRowId);
            return std::any_of(bindings.begin(), bindings.end(), [&](const cases::CaseBinding& b) {
                return !changedTarget(data, b).empty();
            });
        });
        if (next == rows.end())
            break;
        out << "record " << next->formulasRowId << " (" << next->formulaKey
            << "): its inputs changed\n";
        const std::int64_t stored = solveAgain(file, *next, data, out);
        done.push_back(next->formulasRowId);
        out << "  stored as record " << stored << "; record " << next->formulasRowId
            << " superseded by record " << stored << "\n";
        if (next->uncertainty)
            out << "  (its stored uncertainty analysis is not repeated: run case analyse)\n";
        ++solved;
    }
    out << (solved == 0
                ? std::string("nothing to recompute: every record's inputs are current")
                : std::to_string(solved) + (solved == 1 ? " record" : " records") + " solved again")
        << "\n";
    return 0;
}

} // namespace velquor::cli

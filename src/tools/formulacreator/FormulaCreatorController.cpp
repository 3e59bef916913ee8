#include "tools/formulacreator/FormulaCreatorController.h"

#include "base/AppError.h"
#include "tools/formulacreator/FormulaEvaluator.h"

#include <algorithm>
#include <unordered_map>

namespace velquor::formulacreator {

bool FormulaCreatorController::acceptInsertion(const std::string& text) {
    auto refused = FirstRefusedCharacter(text);
    if (!refused)
        return true;
    port_->showMessage(RefusedCharacterMessage(*refused), kRefusedTitle);
    return false;
}

void FormulaCreatorController::setFormula(const std::string& text) {
    if (text == formula_)
        return;
    formula_ = text;
    rows_.clear();
    updateHeight();
}

void FormulaCreatorController::showVariables() {
    rows_.clear();
    if (IsOverLong(formula_)) {
        port_->showMessage(OverLongFormulaMessage(), kRefusedTitle);
        updateHeight();
        return;
    }
    for (const std::string& name : FormulaVariables(formula_))
        rows_.push_back({name, ""});
    updateHeight();
}

void FormulaCreatorController::setValue(std::size_t row, const std::string& text) {
    if (row < rows_.size())
        rows_[row].value = text;
}

bool FormulaCreatorController::calculateEnabled() const {
    return variablesShown() && std::all_of(rows_.begin(), rows_.end(),
                                           [](const VariableRow& r) { return !r.value.empty(); });
}

void FormulaCreatorController::calculate() {
    if (!calculateEnabled())
        return;
    // One look-up per occurrence of a name: a map keeps a formula of
    // thousands of names from costing their square.
    std::unordered_map<std::string, std::string> values;
    for (const VariableRow& row : rows_)
        values.emplace(row.name, row.value);
    auto valueOf = [&values](const std::string& name) {
        auto found = values.find(name);
        return found == values.end() ? std::string() : found->second;
    };
    Evaluation result = EvaluateFormula(formula_, valueOf);
    port_->showMessage(result.text, result.title);
}

// The outer height: below the last value box (row 0's place while no rows are
// shown) the buttons and the frame.
void FormulaCreatorController::updateHeight() {
    std::size_t lastRow = rows_.empty() ? 0 : rows_.size() - 1;
    heightTwips_ = kFirstValueTop + static_cast<int>(lastRow) * kRowStep + kValueHeight +
                   kCalculateHeight + kHeightBelowValues;
}

// "New" only chooses the file; "Open" reads it first and changes nothing at
// all when it cannot, so the lists never show one file while "Save" writes to
// another.
void FormulaCreatorController::chooseList(const std::string& title, bool read) {
    auto path = port_->chooseFormulaList(title, FormulaListFilters());
    if (!path || path->empty())
        return;
    std::vector<FormulaListEntry> entries;
    if (read) {
        try {
            std::vector<std::size_t> overLongLines;
            entries = ReadFormulaList(*path, &overLongLines);
            if (!overLongLines.empty())
                port_->showMessage(OverLongLinesMessage(overLongLines), kRefusedTitle);
        } catch (const AppError& e) {
            port_->showMessage(e.report() + ": " + *path, kFailureTitle);
            return;
        }
    }
    listPath_ = *path;
    entries_ = std::move(entries);
    ++entriesVersion_;
}

void FormulaCreatorController::saveFormula() {
    if (!saveEnabled())
        return;
    try {
        AppendFormula(listPath_, {formula_, description_});
    } catch (const AppError& e) {
        port_->showMessage(e.report() + ": " + listPath_, kFailureTitle);
    }
}

void FormulaCreatorController::pickEntry(std::size_t index) {
    if (index >= entries_.size())
        return;
    setFormula(entries_[index].formula);
    description_ = entries_[index].description;
}

} // namespace velquor::formulacreator

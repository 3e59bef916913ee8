/*
 * Drives a FormulasController through a formula choice and its typed boxes, against a scripted
 * interface and in-memory settings, then copies what it holds into a FormulaState. state() reads
 * the controller afresh, so changes made through controller() show in the next call.
 */
#pragma once

#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "settings/SettingsStore.h"
#include "uncertainty/FormulaModel.h"

#include <map>
#include <memory>
#include <string>

namespace velquor::uncertainty::testing {

// A formula chosen from its category's list and typed into, as a user (or
// velquor-cli) does it; state() is the panel "Calculate" would read.
class FormulaPanel {
public:
    FormulaPanel(const std::string& key, Units units, const Category& category,
                 const std::map<int, std::string>& typed = {}, const std::string& surfaces = "3")
        : controller_(std::make_unique<FormulasController>(ui_, settings_)) {
        // Queued before the first controller call, so the answer is waiting whichever call asks
        // for it.
        ui_.answers.push_back(surfaces);
        controller_->selectCategory(category);
        controller_->selectMeasurement(units);
        controller_->chooseFormula(key);
        for (const auto& [slot, text] : typed)
            controller_->changeBoxText(slot, text);
    }

    FormulaState state() const {
        FormulaState s{controller_->selectedKey(),
                       controller_->units(),
                       controller_->speedMode(),
                       controller_->surfaces(),
                       {}};
        for (const PanelRow& row : controller_->rows()) {
            // The first hidden row ends the list; a visible row after it would be left out too.
            if (!row.visible)
                break;
            s.boxes.push_back({row.symbol, row.unit, row.text, !row.enabled});
        }
        return s;
    }
    FormulasController& controller() { return *controller_; }
    ScriptedUserInterface& ui() { return ui_; }

private:
    // ui_ and settings_ stand before controller_, whose initialiser uses both: members are built
    // in this order and destroyed in reverse.
    ScriptedUserInterface ui_;
    MemorySettingsStore settings_;
    std::unique_ptr<FormulasController> controller_;
};

} // namespace velquor::uncertainty::testing

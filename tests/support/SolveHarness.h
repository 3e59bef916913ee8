#pragma once

// Drives the main window's logic the way a user does: choose the category and
// the measurement system, click a formula, type into boxes, press "Calculate".
#include "app/logic/FormulasController.h"
#include "app/logic/ScriptedUserInterface.h"
#include "catalogue/Categories.h"
#include "settings/SettingsStore.h"

#include <memory>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace velquor {

// A category in a test's failure message: its caption.
inline void PrintTo(const Category& category, std::ostream* os) {
    *os << category.number << " \"" << category.caption << "\"";
}

} // namespace velquor

namespace velquor::testing {

struct Harness {
    ScriptedUserInterface ui;
    MemorySettingsStore settings;
    FormulasController controller{ui, settings};

    // Sets the formula up in `category` (none: the key's home) and `units`.
    Harness& setUp(const std::string& key, Units units = Units::Metric,
                   std::optional<Category> category = std::nullopt,
                   std::vector<std::string> surfacesAnswers = {}) {
        for (auto& answer : surfacesAnswers)
            ui.answers.push_back(answer);
        const Category* home = HomeCategory(key);
        if (!category && !home)
            throw std::logic_error("no category lists " + key);
        controller.selectCategory(category ? *category : *home);
        controller.selectMeasurement(units);
        controller.chooseFormula(key);
        return *this;
    }
    // Types each text into its box and leaves the box.
    Harness& type(const std::vector<std::pair<int, std::string>>& entries) {
        for (const auto& [slot, text] : entries) {
            controller.typeIntoBox(slot, text);
            controller.leaveBox(slot);
        }
        return *this;
    }
    // Presses "Calculate" as the window and velquor-cli do: only while it is
    // enabled. A case that needs a disabled button pressed is one no user can
    // make, so it stops the test instead of passing on a result nobody sees.
    Harness& calculate() {
        if (!controller.calculateEnabled())
            throw std::logic_error("\"Calculate\" is disabled for " + controller.selectedKey() +
                                   ": a user cannot make this calculation");
        controller.calculate();
        return *this;
    }

    const std::string& box(int slot) const { return controller.rows().at(slot).text; }
    std::vector<std::string> messageTexts() const {
        std::vector<std::string> texts;
        for (const auto& m : ui.messages)
            texts.push_back(m.text);
        return texts;
    }
    std::string lastMessage() const { return ui.messages.empty() ? "" : ui.messages.back().text; }
};

// One line: set up, type, calculate.
inline std::unique_ptr<Harness> Solve(const std::string& key, Units units,
                                      const std::vector<std::pair<int, std::string>>& entries,
                                      std::optional<Category> category = std::nullopt) {
    auto h = std::make_unique<Harness>();
    h->setUp(key, units, category).type(entries).calculate();
    return h;
}

} // namespace velquor::testing

#pragma once

#include "tools/formulacreator/FormulaCreatorPort.h"
#include "tools/formulacreator/FormulaListFile.h"

#include <string>
#include <vector>

namespace velquor::formulacreator {

// One variable row: the name's label and the text of its value box.
struct VariableRow {
    std::string name;
    std::string value;
};

// The Formula Creator's state and decisions; the window only shows them.
class FormulaCreatorController {
public:
    // Design geometry in twips (outer window height, title bar included).
    // Labels and boxes step by the same amount so that a name stays beside its
    // box however many rows there are.
    static constexpr int kDesignHeight = 2460;
    static constexpr int kFirstValueTop = 1440;
    static constexpr int kValueHeight = 285;
    static constexpr int kRowStep = kValueHeight + 75;
    static constexpr int kCalculateHeight = 375;
    static constexpr int kHeightBelowValues = 700; // title bar, borders and the gap

    explicit FormulaCreatorController(FormulaCreatorPort& port) : port_(&port) {}
    void setPort(FormulaCreatorPort& port) { port_ = &port; }

    // The character filter of the formula box: true when the UTF-8 text may
    // be inserted; otherwise its first refused character is reported.
    bool acceptInsertion(const std::string& text);

    // The formula box changed: the rows go, "Calculate" is disabled.
    void setFormula(const std::string& text);
    void setDescription(const std::string& text) { description_ = text; }
    const std::string& formula() const { return formula_; }
    const std::string& description() const { return description_; }

    // "Show Variables": one row per distinct name, in order of first appearance.
    void showVariables();
    void setValue(std::size_t row, const std::string& text);
    const std::vector<VariableRow>& rows() const { return rows_; }
    bool variablesShown() const { return !rows_.empty(); }
    bool variablesEnabled() const { return !formula_.empty(); }
    bool calculateEnabled() const;
    // Evaluates and shows the answer or the failing step's message.
    void calculate();

    // The tool bar's file buttons.
    void newList() { chooseList("New", false); }
    void openList() { chooseList("Open", true); }
    void saveFormula();
    bool saveEnabled() const { return !listPath_.empty(); }
    const std::string& listPath() const { return listPath_; }
    std::string caption() const { return FormulaCreatorCaption(listPath_); }
    const std::vector<FormulaListEntry>& entries() const { return entries_; }
    // Counts changes of the entries, so the window refills its lists only then.
    int entriesVersion() const { return entriesVersion_; }
    // Picking entry i of either list fills both boxes.
    void pickEntry(std::size_t index);

    // The window's outer height in twips, as the rows need it.
    int windowHeightTwips() const { return heightTwips_; }

private:
    void chooseList(const std::string& title, bool read);
    void updateHeight();

    FormulaCreatorPort* port_;
    std::string formula_;
    std::string description_;
    std::vector<VariableRow> rows_;
    std::string listPath_;
    std::vector<FormulaListEntry> entries_;
    int entriesVersion_ = 0;
    int heightTwips_ = kDesignHeight;
};

} // namespace velquor::formulacreator

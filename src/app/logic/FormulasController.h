#pragma once

#include "app/logic/UserInterface.h"
#include "base/Units.h"
#include "catalogue/FormulaLists.h"
#include "solver/Calculation.h"

#include <map>
#include <string>
#include <vector>

namespace velquor {

class SettingsStore;

// One row of the variable panel: Label(i), txtVariable(i), lblMeas(i),
// lblDescription(i) as the main window shows them.
struct PanelRow {
    std::string symbol;
    std::string text;
    std::string unit;
    std::string description;
    bool enabled = true;
    bool visible = false;
    bool infoBackground = false; // the colour of a disabled result box
};

// The main window's state and everything it decides: category and formula
// lists, the variable panel and its entry check, the formula set-up, the
// calculation, and the enabled states that follow. The window only shows this
// state and forwards the user's actions; tests and velquor-cli drive it directly.
class FormulasController {
public:
    FormulasController(UserInterface& ui, SettingsStore& settings);

    // Start-up: restore the stored category, then the stored measurement system.
    void restoreFromSettings();

    // The "F&ormulas" menu.
    void selectCategory(const Category& category);
    // The "&Measurement System" menu.
    void selectMeasurement(Units units);
    // Choosing a formula in the list (the list's selected item is `key`).
    void chooseFormula(const std::string& key);

    // The box's text changed to `text` (typed, pasted or set); the entry check runs.
    void changeBoxText(int slot, const std::string& text);
    // Types the characters one by one at the end of the box, as a user would;
    // characters beyond the box's nine are not taken.
    void typeIntoBox(int slot, const std::string& characters);
    // The box loses the focus: a lone "-" becomes "-1", a lone "." becomes "0".
    void leaveBox(int slot);
    // "Calculate". "Add to File" is enabled, while a file is open, only when
    // this press wrote a result; any later change of the panel disables it.
    void calculate();
    void clear(); // "Clear": empties every box

    // Calculation-file state (set by the file actions).
    void fileOpened(const std::string& path, const std::string& fileName, bool hasRecords);
    void fileClosed();
    void calculationAdded(); // after a successful "Add to File"
    void setComments(const std::string& text) { comments_ = text; }

    // --- state, for the window and the tests ---
    // The empty Category (number 0) until one is chosen.
    const Category& category() const { return category_; }
    Units units() const { return units_; }
    SpeedMode speedMode() const { return speedMode_; }
    const std::vector<FormulaListItem>& formulaList() const { return formulaList_; }
    const std::vector<std::string>& imageList() const { return imageList_; }
    int picturesLoaded() const { return picturesLoaded_; }
    const std::string& selectedKey() const { return selectedKey_; }
    const FormulaListItem* selectedItem() const;
    const std::vector<PanelRow>& rows() const { return rows_; }
    // The index of the panel's last box: the formula's boxes are 0..lastSlot().
    int lastSlot() const { return lastSlot_; }
    bool calculateEnabled() const { return calculateEnabled_; }
    bool addToFileEnabled() const { return addToFileEnabled_; }
    bool viewFileEnabled() const { return viewFileEnabled_; }
    bool fileOpen() const { return fileOpen_; }
    const std::string& calcFilePath() const { return calcFilePath_; }
    const std::string& calcFileName() const { return calcFileName_; }
    std::string title() const;
    const std::string& comments() const { return comments_; }
    bool surfacesAsked() const { return surfacesAsked_; }
    const std::string& surfaces() const { return surfaces_; } // the last answer of the prompt
    // What the last press of "Calculate" wrote, slot by slot in the order of
    // writing, in full precision where the rule told it (else as written).
    const std::vector<ComputedResult>& lastResults() const { return lastResults_; }
    // Whether the panel still stands as the last "Calculate" left it, with a
    // result that press wrote: no box or choice has changed since.
    bool resultCurrent() const { return resultCurrent_; }
    // Whether the box still shows the text the last "Calculate" wrote into it.
    bool showsCalculatedText(int slot) const;

private:
    void AddFormulas();
    void ClearScreen();
    void CreateVariableRows(int n);
    void runEntryCheck(int slot);
    bool askSurfaces(int& surfaces);
    void applyLayoutCaptions(const struct FormulaLayout& layout);
    void colourBoxes();
    void finishCalculation();
    // The panel no longer shows what the last calculation produced: "Add to
    // File" waits for the next one.
    void forgetResult();

    UserInterface& ui_;
    SettingsStore& settings_;

    Category category_;
    Units units_ = Units::English; // 0 when the window loads; start-up restores the system
    SpeedMode speedMode_ = SpeedMode::MphKph;
    std::vector<FormulaListItem> formulaList_;
    std::vector<std::string> imageList_;
    int picturesLoaded_ = 0; // pictures loaded into the image list, counted for tests
    std::string selectedKey_;

    std::vector<PanelRow> rows_;
    int lastSlot_ = 0;
    bool calculateEnabled_ = false;
    bool resultCurrent_ = false;
    std::string surfaces_;
    bool surfacesAsked_ = false;

    bool fileOpen_ = false;
    bool addToFileEnabled_ = false;
    bool viewFileEnabled_ = false;
    std::string calcFilePath_;
    std::string calcFileName_;
    std::string comments_;
    std::vector<ComputedResult> lastResults_;
    std::map<int, std::string> lastWrittenTexts_;
};

} // namespace velquor

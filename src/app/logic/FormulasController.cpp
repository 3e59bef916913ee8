#include "app/logic/FormulasController.h"

#include "app/logic/EntryCheck.h"
#include "base/NumberText.h"
#include "catalogue/FormulaSetup.h"
#include "formulas/Catalogue.h"
#include "settings/SettingsStore.h"
#include "solver/Calculation.h"

#include <algorithm>
#include <cmath>

namespace velquor {

namespace {

// The category a first start shows.
const Category& kDefaultCategory = Category::SpeedMphKph;

// The settings keep the measurement system as its place in the menu.
constexpr int kStoredEnglish = 0;
constexpr int kStoredMetric = 1;

// The integer a stored index text stands for, or `fallback` when the text is
// not a whole number within [low, high].
int storedIndex(const std::string& text, int low, int high, int fallback) {
    std::optional<double> value = WholeNumber(text);
    if (!value || *value != std::floor(*value) || *value < low || *value > high)
        return fallback;
    return static_cast<int>(*value);
}

// The category and the system the settings keep; the defaults where they keep
// none or something else.
const Category& storedCategory(SettingsStore& settings) {
    const std::string text = settings.ReadSetting(settings::kSection, settings::kFormulaList,
                                                  std::to_string(kDefaultCategory.number));
    return *FindCategory(storedIndex(text, kCategories.front().number, kCategories.back().number,
                                     kDefaultCategory.number));
}

Units storedSystem(SettingsStore& settings) {
    const std::string text = settings.ReadSetting(settings::kSection, settings::kMeasurementSystem,
                                                  std::to_string(kStoredMetric));
    return storedIndex(text, kStoredEnglish, kStoredMetric, kStoredMetric) == kStoredMetric
               ? Units::Metric
               : Units::English;
}

} // namespace

FormulasController::FormulasController(UserInterface& ui, SettingsStore& settings)
    : ui_(ui), settings_(settings) {
    rows_.resize(1); // element 0 of each control array exists, hidden, from the start
}

void FormulasController::restoreFromSettings() {
    speedMode_ = SpeedMode::MphKph;
    selectCategory(storedCategory(settings_));
    selectMeasurement(storedSystem(settings_));
}

void FormulasController::selectCategory(const Category& category) {
    if (!FindCategory(category.number))
        return;
    formulaList_.clear();
    selectedKey_.clear();
    imageList_.clear();
    surfacesAsked_ = false;
    forgetResult();
    ClearScreen();
    category_ = category;
    if (category == Category::SpeedMphKph)
        speedMode_ = SpeedMode::MphKph;
    else if (category == Category::SpeedFtsMs)
        speedMode_ = SpeedMode::FtsMs;
    AddFormulas();
    settings_.WriteSetting(settings::kSection, settings::kFormulaList,
                           std::to_string(category.number));
}

void FormulasController::selectMeasurement(Units units) {
    units_ = units;
    settings_.WriteSetting(settings::kSection, settings::kMeasurementSystem,
                           std::to_string(units == Units::Metric ? kStoredMetric : kStoredEnglish));
    surfacesAsked_ = false;
    forgetResult();
    ClearScreen();
    formulaList_.clear();
    selectedKey_.clear();
    AddFormulas();
}

void FormulasController::AddFormulas() {
    // Pictures already in the image list keep theirs: a change of measurement
    // system loads nothing twice.
    for (const std::string& key : CategoryPictureKeys(category_)) {
        if (std::find(imageList_.begin(), imageList_.end(), key) == imageList_.end()) {
            imageList_.push_back(key);
            ++picturesLoaded_;
        }
    }
    formulaList_ = BuildFormulaList(category_, units_);
}

const FormulaListItem* FormulasController::selectedItem() const {
    for (const FormulaListItem& item : formulaList_)
        if (item.key == selectedKey_)
            return &item;
    return nullptr;
}

void FormulasController::ClearScreen() {
    PanelRow& first = rows_[0];
    first.symbol.clear();
    first.unit.clear();
    first.description.clear();
    first.visible = false;
    if (!first.text.empty())
        changeBoxText(0, ""); // the check runs while the old rows still exist
    first.enabled = true;
    rows_.resize(1);
    calculateEnabled_ = false;
    lastWrittenTexts_.clear();
    ui_.resetPanelScroll();
}

void FormulasController::CreateVariableRows(int n) {
    rows_[0].visible = true;
    for (int i = 1; i <= n; ++i) {
        PanelRow row = rows_[0]; // a new element takes element 0's properties
        row.visible = true;
        rows_.push_back(row);
    }
}

void FormulasController::chooseFormula(const std::string& key) {
    // Choosing sp6 again before a calculation keeps its rows and typed values.
    // Once its panel is gone (another formula, a cancelled prompt, another
    // category or system) the prompt is asked again: otherwise sp6 would show
    // an empty panel that no calculation could ever clear.
    const FormulaDefinition* formula = FindFormula(key);
    const bool asksSurfaces = formula && formula->asksSurfaces;
    if (!asksSurfaces)
        surfacesAsked_ = false;
    forgetResult();
    selectedKey_ = key;
    const bool keepSurfacesPanel = surfacesAsked_ && asksSurfaces;
    if (!keepSurfacesPanel)
        ClearScreen();
    const bool ftsMsChecked = category_ == Category::SpeedFtsMs;

    if (asksSurfaces) {
        int surfaces = 0;
        if (!keepSurfacesPanel) {
            if (!askSurfaces(surfaces)) {
                surfacesAsked_ = false;
                return; // cancelled: no rows, and the boxes are not recoloured
            }
            FormulaLayout layout = ContinuousSkidLayout(surfaces, units_, ftsMsChecked);
            lastSlot_ = layout.lastSlot();
            CreateVariableRows(lastSlot_);
            applyLayoutCaptions(layout);
        }
        colourBoxes();
        return;
    }

    std::optional<FormulaLayout> layout = LayoutForKey(key, units_, ftsMsChecked);
    if (layout) {
        if (layout->helpTopic != 0)
            ui_.showHelpTopic(layout->helpTopic);
        lastSlot_ = layout->lastSlot();
        CreateVariableRows(lastSlot_);
        applyLayoutCaptions(*layout);
    }
    colourBoxes();
}

bool FormulasController::askSurfaces(int& surfaces) {
    surfacesAsked_ = true;
    for (;;) {
        std::optional<std::string> answer =
            ui_.inputBox("Enter the number of surfaces:", "Number of Surfaces", "1");
        surfaces_ = answer.value_or("");
        SurfacesAnswer checked = CheckSurfacesAnswer(surfaces_);
        switch (checked.kind) {
        case SurfacesAnswer::Kind::Cancelled:
            return false;
        case SurfacesAnswer::Kind::Rejected:
            ui_.showMessage(checked.message, kAppTitle);
            continue;
        case SurfacesAnswer::Kind::Accepted:
            surfaces = checked.surfaces;
            return true;
        }
    }
}

void FormulasController::applyLayoutCaptions(const FormulaLayout& layout) {
    for (std::size_t i = 0; i < layout.slots.size() && i < rows_.size(); ++i) {
        rows_[i].symbol = layout.slots[i].symbol;
        rows_[i].description = layout.slots[i].description;
        rows_[i].unit = layout.slots[i].unit;
        if (layout.slots[i].resultBox)
            rows_[i].enabled = false;
    }
}

void FormulasController::colourBoxes() {
    for (PanelRow& row : rows_)
        row.infoBackground = !row.enabled;
}

void FormulasController::changeBoxText(int slot, const std::string& text) {
    if (slot < 0 || slot >= static_cast<int>(rows_.size()))
        return;
    if (rows_[slot].text == text)
        return; // no change, no Change event
    forgetResult();
    rows_[slot].text = text.substr(0, kBoxLength);
    runEntryCheck(slot);
}

void FormulasController::runEntryCheck(int slot) {
    const std::string text = rows_[slot].text;
    if (!IsAcceptedEntry(text)) {
        ui_.showMessage("Enter a valid number", kAppTitle);
        // Removes the last character, wherever the wrong one was typed, and
        // checks the shortened text again.
        changeBoxText(slot, text.substr(0, text.size() - 1));
        return;
    }
    if (lastSlot_ >= static_cast<int>(rows_.size()))
        return; // rows are being rebuilt: the check ends quietly
    std::vector<EntryBox> boxes;
    for (const PanelRow& row : rows_)
        boxes.push_back({row.text, row.enabled});
    calculateEnabled_ = CalculateAllowed(boxes, lastSlot_, IsTwoResultGroup(selectedKey_));
}

void FormulasController::typeIntoBox(int slot, const std::string& characters) {
    for (char c : characters) {
        if (slot < 0 || slot >= static_cast<int>(rows_.size()))
            return;
        if (rows_[slot].text.size() >= kBoxLength)
            return;
        changeBoxText(slot, rows_[slot].text + c);
    }
}

void FormulasController::leaveBox(int slot) {
    if (slot < 0 || slot >= static_cast<int>(rows_.size()))
        return;
    if (rows_[slot].text == "-")
        changeBoxText(slot, "-1");
    if (rows_[slot].text == ".")
        changeBoxText(slot, "0");
}

void FormulasController::clear() {
    forgetResult();
    for (std::size_t i = 0; i < rows_.size(); ++i)
        changeBoxText(static_cast<int>(i), "");
}

bool FormulasController::showsCalculatedText(int slot) const {
    auto written = lastWrittenTexts_.find(slot);
    return written != lastWrittenTexts_.end() && slot < static_cast<int>(rows_.size()) &&
           rows_[slot].visible && rows_[slot].text == written->second;
}

void FormulasController::forgetResult() {
    addToFileEnabled_ = false;
    resultCurrent_ = false;
}

namespace {

// The panel as the solver sees it, writing back through the entry check.
class PanelHost : public CalculationHost {
public:
    PanelHost(FormulasController& controller, UserInterface& ui)
        : controller_(controller), ui_(ui) {}
    std::string boxText(int slot) const override { return controller_.rows().at(slot).text; }
    bool boxEnabled(int slot) const override { return controller_.rows().at(slot).enabled; }
    std::string symbol(int slot) const override { return controller_.rows().at(slot).symbol; }
    void writeBox(int slot, const std::string& text) override {
        controller_.changeBoxText(slot, text);
        wroteResult_ = true;
        results_.written(slot, text);
        writtenTexts_[slot] = controller_.rows().at(slot).text;
    }
    void resultComputed(int slot, double value) override { results_.told(slot, value); }
    void showMessage(const std::string& text, const std::string& title) override {
        ui_.showMessage(text, title);
    }

    bool wroteResult() const { return wroteResult_; }
    const std::vector<ComputedResult>& results() const { return results_.results(); }
    const std::map<int, std::string>& writtenTexts() const { return writtenTexts_; }

private:
    FormulasController& controller_;
    UserInterface& ui_;
    bool wroteResult_ = false;
    ResultRecorder results_;
    std::map<int, std::string> writtenTexts_;
};

} // namespace

void FormulasController::calculate() {
    if (selectedKey_.empty())
        return;
    surfacesAsked_ = false;
    CalculationRequest request{selectedKey_, units_, speedMode_, surfaces_, lastSlot_};
    PanelHost host(*this, ui_);
    const CalculationEnd end = Calculate(request, FindEquationBlock(selectedKey_), host);
    lastResults_ = host.results();
    lastWrittenTexts_ = host.writtenTexts();
    if (end != CalculationEnd::Stopped)
        finishCalculation(); // a stop leaves "Calculate" enabled and the panel where it is
    // Only a result that this press wrote may go into the file: a stop, a
    // message without a result, or a panel that nothing was solved on would
    // store values that no calculation produced.
    addToFileEnabled_ = fileOpen_ && end == CalculationEnd::Finished && host.wroteResult();
    resultCurrent_ = end == CalculationEnd::Finished && host.wroteResult();
}

void FormulasController::finishCalculation() {
    calculateEnabled_ = false;
    ui_.resetPanelScroll();
}

void FormulasController::fileOpened(const std::string& path, const std::string& fileName,
                                    bool hasRecords) {
    fileOpen_ = true;
    calcFilePath_ = path;
    calcFileName_ = fileName;
    viewFileEnabled_ = hasRecords;
}

void FormulasController::fileClosed() {
    fileOpen_ = false;
    calcFilePath_.clear();
    calcFileName_.clear();
    addToFileEnabled_ = false;
    viewFileEnabled_ = false;
}

void FormulasController::calculationAdded() {
    comments_.clear();
    viewFileEnabled_ = true;
    addToFileEnabled_ = false;
}

std::string FormulasController::title() const {
    return fileOpen_ ? std::string(kAppTitle) + " - " + calcFileName_ : kAppTitle;
}

} // namespace velquor

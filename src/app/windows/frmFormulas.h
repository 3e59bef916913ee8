#pragma once

#include "app/logic/FormulaSearch.h"
#include "app/logic/FormulasController.h"
#include "app/ranges/LiveRanges.h"
#include "app/logic/UserInterface.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QPushButton;
class QSplitter;
class QToolButton;

namespace velquor {

class FormulaListView;
class HowCalculatedDialog;
class PictureStore;
class PlotsPanel;
class RangesPanel;
class SettingsStore;
class VariablePanel;

// The main window. It shows the controller's state and forwards every user
// action to it; it decides nothing itself.
class frmFormulas : public QMainWindow, public UserInterface {
    Q_OBJECT
public:
    explicit frmFormulas(SettingsStore& settings, QWidget* parent = nullptr);
    ~frmFormulas() override;

    // Start-up: place the window (stored height), restore category and system.
    void startUp();

    // The formula list keeps its pictures in `store` and shows those it holds.
    void usePictureStore(const PictureStore& store);

    FormulasController& controller() { return controller_; }
    QListWidget* formulaList() const;
    QLineEdit* searchField() const { return txtSearch_; }
    // The text under the search field ("No formula matches ..."), hidden when empty.
    QLabel* searchStatus() const { return lblSearchStatus_; }
    // Edit ▸ Copy Result (Ctrl+Shift+C): ResultClipboardText on the clipboard.
    void copyResult();
    std::string clipboardText() const;
    QAction* copyAction() const { return mnuCopy_; }
    QMenu* recentFilesMenu() const { return mnuFileRecent_; }
    // Ctrl+F and "/": the search field, its text selected for typing over.
    void focusSearch();
    QLineEdit* commentsBox() const { return txtComments_; }
    VariablePanel* panel() const { return panel_; }
    // The entries of the "&Add-Ins" menu, in its order.
    enum class AddIn { FormulaCreator, FrictionTable, Conversions, Calculator };

    QAction* categoryAction(const Category& category) const {
        return categoryActions_.at(category.number);
    }
    QAction* measurementAction(Units units) const {
        return units == Units::Metric ? mnuMetric_ : mnuEnglish_;
    }
    QAction* addInAction(AddIn addIn) const {
        return addInActions_.at(static_cast<std::size_t>(addIn));
    }
    QPushButton* calculateButton() const { return cmdCalculate_; }
    QPushButton* addToFileButton() const { return cmdFile_; }
    QAction* verifyFileAction() const { return mnuFileVerify_; }
    QAction* caseAction() const { return mnuCase_; }
    QAction* signFileAction() const { return mnuFileSign_; }
    HowCalculatedDialog* howCalculatedDialog() const { return howCalculated_; }
    QAction* rangesAction() const { return mnuRanges_; }
    QToolButton* rangesButton() const { return cmdRanges_; }
    RangesPanel* rangesPanel() const { return rangesPanel_; }
    PlotsPanel* plotsPanel() const { return plotsPanel_; }
    // The analysis sits in a column beside the list and panel (a wide window).
    bool analysisBeside() const { return analysisBeside_; }
    LiveRanges& ranges() { return *ranges_; }
    // An analysis for the panel as it stands is running or waiting.
    bool rangesBusy() const { return ranges_->busy(); }
    // What "Add to File" stores with Ranges on (LiveRanges::jsonForFile).
    std::optional<std::string> rangesForFile() { return ranges_->jsonForFile(controller_); }

    // Hooks for the windows and tools other parts of the program provide;
    // each defaults to doing nothing until set.
    struct Tools {
        std::function<void(int contextNumber)> showHelp;
        std::function<void()> showFriction, showConversions, showFormulaCreator, runCalculator;
        std::function<void()> showAbout, newOpenFile, closeFile, addToFile, viewFile, verifyFile;
        std::function<void()> signFile, showCase;
        std::function<void(const std::string& path)> openRecentFile;
    };
    Tools tools;

    // UserInterface
    void showMessage(const std::string& text, const std::string& title) override;
    std::optional<std::string> inputBox(const std::string& prompt, const std::string& title,
                                        const std::string& defaultAnswer) override;
    std::optional<std::string> secretBox(const std::string& prompt,
                                         const std::string& title) override;
    std::optional<std::string> chooseExistingFile(const std::string& title,
                                                  const std::string& filter) override;
    void showBusy(bool busy) override;
    void showHelpTopic(int contextNumber) override;
    void resetPanelScroll() override;

    // Shows the controller's current state in every control.
    void refresh();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void buildMenus();
    void fillRecentFiles();
    // Help ▸ "How is this calculated?": opens (or brings up) the explanation
    // of the chosen formula, which then follows the panel.
    void showHowCalculated();
    QWidget* buildFormulaArea();
    QWidget* buildPanelArea();
    void buildAnalysis();
    void placeAnalysis();
    void fitPanel(bool always);
    QLayout* buildCommentsRow();
    QLayout* buildButtons();
    void refreshFormulaList();
    void refreshChosenPicture();
    void showSearchHits();
    // A key pressed in the search field; whether the field leaves it alone.
    bool pressSearchKey(SearchKey key);
    // The user chose a row of the list: a formula of the category, or a
    // search hit, whose category is chosen first as the menu would.
    void chooseListRow(QListWidgetItem* item, bool moveFocus);
    void run(const std::function<void()>& action); // runs a controller action, then refreshes
    void switchRanges(bool on);
    void refreshRanges();
    void showRangeAnswer();

    SettingsStore& settings_;
    FormulasController controller_;

    QLineEdit* txtSearch_ = nullptr;
    QLabel* lblSearchStatus_ = nullptr;
    FormulaListView* lvFormulas_ = nullptr;
    QLabel* picEquation_ = nullptr; // the chosen formula's equation, large
    VariablePanel* panel_ = nullptr;
    QLabel* lblComments_ = nullptr;
    QLineEdit* txtComments_ = nullptr;
    QPushButton *cmdCalculate_ = nullptr, *cmdFile_ = nullptr, *cmdFriction_ = nullptr;
    QPushButton *cmdClear_ = nullptr, *cmdViewFile_ = nullptr, *cmdConversions_ = nullptr;
    QAction *mnuFileNew_ = nullptr, *mnuFileClose_ = nullptr, *mnuFileVerify_ = nullptr;
    QAction* mnuCase_ = nullptr;
    QAction* mnuFileSign_ = nullptr;
    QMenu* mnuFileRecent_ = nullptr;
    QAction *mnuFind_ = nullptr, *mnuCopy_ = nullptr;
    HowCalculatedDialog* howCalculated_ = nullptr; // made on first use
    std::map<int, QAction*> categoryActions_;      // by category number
    QAction *mnuEnglish_ = nullptr, *mnuMetric_ = nullptr;
    std::array<QAction*, 4> addInActions_{}; // in the order of AddIn
    std::vector<std::string> shownListKeys_;
    std::string shownPictureKey_;
    QSize shownPictureRoom_;
    bool showingSearchHits_ = false;
    bool refreshing_ = false;

    QAction* mnuRanges_ = nullptr;
    QToolButton* cmdRanges_ = nullptr;
    QWidget* formulaColumn_ = nullptr;  // the list over the panel, the comments and the buttons
    QWidget* analysisColumn_ = nullptr; // beside it in a wide window, with the analysis
    QSplitter* split_ = nullptr;
    int fittedRows_ = -1; // what the rows needed when the panel's height was last set
    bool fittedFill_ = false;
    QWidget* analysis_ = nullptr; // the figures and charts of Ranges
    bool analysisBeside_ = false;
    RangesPanel* rangesPanel_ = nullptr;
    PlotsPanel* plotsPanel_ = nullptr;
    // Last: its analysis thread stops before anything it reports to goes.
    std::unique_ptr<LiveRanges> ranges_;
};

} // namespace velquor

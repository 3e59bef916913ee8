#pragma once

#include "tools/formulacreator/FormulaCreatorController.h"
#include "tools/formulacreator/QtFormulaCreatorPort.h"

#include <QDialog>

#include <vector>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolBar;

namespace velquor::formulacreator {
class FormulaEdit;
}

// The Formula Creator: the user writes a formula of their own, gives it a
// description, types a value for every variable and has it evaluated; formulas
// can be kept in and picked from a formula list file. Shown modally (exec()).
// The window forwards every event to its controller and shows its state.
class frmFormulaCreator : public QDialog {
public:
    explicit frmFormulaCreator(QWidget* parent = nullptr);
    ~frmFormulaCreator() override;

    // Messages and file dialogs go to this port instead of the window's own
    // (a test's script); the port must outlive the window.
    void setPort(velquor::formulacreator::FormulaCreatorPort& port);
    const velquor::formulacreator::FormulaCreatorController& controller() const { return logic_; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    struct ValueRow {
        QLabel* label;
        QLineEdit* box;
    };

    void buildToolbar();
    void buildControls();
    void toolbarButtonClicked(int index);
    void formulaChanged();
    void showVariablesClicked();
    void valueChanged(std::size_t row, const QString& text);
    void entryPicked(int index);
    void calculateClicked();

    // Brings the widgets in line with the controller's state.
    void refresh();
    void refreshRows();
    void refreshLists();
    void refreshHeight();
    ValueRow addRowWidgets(std::size_t row);
    void updateTabOrder();

    velquor::formulacreator::QtFormulaCreatorPort ownPort_;
    velquor::formulacreator::FormulaCreatorController logic_;

    QToolBar* Toolbar = nullptr;
    std::vector<QAction*> toolbarButtons_; // by index 1 to 10; index 4 is the separator
    QLabel* lblFormula[2] = {};
    QComboBox* cboFormula = nullptr;
    velquor::formulacreator::FormulaEdit* txtFormula = nullptr;
    QComboBox* cboDescription = nullptr;
    QLineEdit* txtDescription = nullptr;
    QPushButton* cmdVariables = nullptr;
    std::vector<ValueRow> rows_; // row 0 always exists, hidden while no variables are shown
    QPushButton* cmdCalculate = nullptr;
    QPushButton* cmdClose = nullptr;

    int shownEntriesVersion_ = -1;
    int appliedHeightTwips_ = 0;
    bool refreshing_ = false;
    bool centred_ = false;
};

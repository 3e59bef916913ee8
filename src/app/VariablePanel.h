#pragma once

#include "app/FormulasController.h"

#include <QScrollArea>

#include <vector>

class QGridLayout;
class QLabel;
class QLineEdit;

namespace velquor {

// The variable panel: a scrolling frame (picParent) around the panel
// (picVariables) with one row of Label / txtVariable / lblMeas /
// lblDescription per slot. It shows the controller's rows and forwards what
// the user does to the boxes. The rows are laid out by a grid, so they follow
// the desktop's font and the window's width.
class VariablePanel : public QScrollArea {
    Q_OBJECT
public:
    explicit VariablePanel(QWidget* parent = nullptr);

    // Shows the rows as the controller holds them (creating or removing row widgets).
    void showRows(const std::vector<PanelRow>& rows, int numVars);
    void scrollToTop();
    QLineEdit* entryBox(int slot) const;
    // The first visible box that takes input; nullptr when there is none.
    QLineEdit* firstEntryBox() const;
    int scrollValue() const;
    bool scrollBarVisible() const;

signals:
    void boxEdited(int slot, const QString& text);
    void boxLeft(int slot);
    void enterPressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets {
        QLabel* symbol;
        QLineEdit* box;
        QLabel* unit;
        QLabel* description;
    };
    void addRow();
    void removeLastRow();
    void showRow(RowWidgets& widgets, const PanelRow& row);
    void boxGotFocus(int slot);
    int slotOf(QObject* box) const;

    QWidget* panel_; // picVariables
    QGridLayout* grid_;
    std::vector<RowWidgets> rows_;
};

} // namespace velquor

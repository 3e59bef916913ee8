#pragma once

#include "app/FormulasController.h"

#include <QWidget>

#include <functional>
#include <vector>

class QLabel;
class QLineEdit;
class QScrollBar;

namespace velquor {

// The variable panel: the clipping frame picParent, the panel picVariables
// inside it with one row of Label / txtVariable / lblMeas / lblDescription per
// slot, and the scroll bar vscVariables. It shows the controller's rows and
// forwards what the user does to the boxes.
class VariablePanel : public QWidget {
    Q_OBJECT
public:
    explicit VariablePanel(QWidget* parent = nullptr);

    // Shows the rows as the controller holds them (creating or removing row widgets).
    void showRows(const std::vector<PanelRow>& rows, int numVars);
    void scrollToTop();
    QLineEdit* entryBox(int slot) const;
    int scrollValue() const;
    bool scrollBarVisible() const;

signals:
    void boxEdited(int slot, const QString& text);
    void boxLeft(int slot);
    void enterPressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct RowWidgets {
        QLabel* symbol;
        QLineEdit* box;
        QLabel* unit;
        QLabel* description;
    };
    void addRow();
    void placeRow(int row);
    void updateScrollBar();
    void boxGotFocus(int slot);
    int slotOf(QObject* box) const;

    QWidget* panel_;        // picVariables
    QScrollBar* scrollBar_; // vscVariables
    std::vector<RowWidgets> rows_;
    int numVars_ = 0;
};

} // namespace velquor

#pragma once

#include "app/logic/FormulasController.h"
#include "app/logic/RangeEditing.h"

#include <QScrollArea>

#include <vector>

class QComboBox;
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
    void showRows(const std::vector<PanelRow>& rows, int lastSlot);
    void scrollToTop();
    QLineEdit* entryBox(int slot) const;
    // The first visible box that takes input; nullptr when there is none.
    QLineEdit* firstEntryBox() const;
    int scrollValue() const;
    bool scrollBarVisible() const;

    // What the line under a row shows while Ranges is on: nothing, the
    // editor of an input's range, or the range a result takes.
    struct RangeLine {
        enum class Shows { Nothing, Editor, Result } shows = Shows::Nothing;
        RowRange range;          // Editor
        std::string result;      // Result: "57.5085 – 67.6701"
        std::string resultWhere; // Result: its tooltip
    };
    // One line per slot; an empty list hides every range line.
    void showRangeLines(const std::vector<RangeLine>& lines);
    QComboBox* rangeKindBox(int slot) const;
    // The two fields of a range, as RowRange names them.
    enum class RangeField { First, Second };
    QLineEdit* rangeField(int slot, RangeField field) const;
    QLabel* rangeResult(int slot) const;

signals:
    void rangeEdited(int slot, const RowRange& range);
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
        // The range line under the row, in the grid's next row.
        QWidget* rangeLine;
        QComboBox* rangeKind;
        QLineEdit* rangeFields[2];
        QLabel* rangeResult;
    };
    void addRow();
    void addRangeLine(RowWidgets& row, int slot);
    void showRangeLine(RowWidgets& widgets, const RangeLine& line);
    RowRange rangeOf(const RowWidgets& widgets) const;
    void removeLastRow();
    void showRow(RowWidgets& widgets, const PanelRow& row);
    void boxGotFocus(int slot);
    int slotOf(QObject* box) const;

    QWidget* panel_; // picVariables
    QGridLayout* grid_;
    std::vector<RowWidgets> rows_;
};

} // namespace velquor

#pragma once

#include "app/logic/FormulasController.h"
#include "app/logic/RangeEditing.h"

#include <QScrollArea>

#include <vector>

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velquor {

// Where the value in a box comes from, which the box shows in its look, its
// tooltip and its accessible name. A computed box the user types into
// becomes typed. Bound values come with the case: a value taken from it.
enum class ValueOrigin { Typed, Computed, Bound };

// The variable panel: a scrolling frame (picParent) around the panel
// (picVariables) with one row of Label / txtVariable / lblMeas /
// lblDescription per slot. It shows the controller's rows and forwards what
// the user does to the boxes. The rows are laid out by a grid, so they follow
// the desktop's font and the window's width. It is the window's one scroll
// area: what goes under the rows (the analysis of a narrow window) scrolls
// with them, and it asks for the height its content needs.
class VariablePanel : public QScrollArea {
    Q_OBJECT
public:
    explicit VariablePanel(QWidget* parent = nullptr);

    // Shows the rows as the controller holds them (creating or removing row
    // widgets), each box in the look of its origin (typed where none is given).
    void showRows(const std::vector<PanelRow>& rows, int lastSlot,
                  const std::vector<ValueOrigin>& origins = {});
    // Puts `widget` under the rows, inside the scrolling frame.
    void setBelowRows(QWidget* widget);
    // What the panel says while no formula is chosen; hidden once one is.
    QLabel* howToBegin() const { return lblHowToBegin_; }
    // The height the content asks for: every row and what is under them.
    QSize sizeHint() const override;
    // As wide as the content at its narrowest: nothing in it is ever cut at
    // the side, as it does not scroll sideways.
    QSize minimumSizeHint() const override;
    // The part of that height taken by what is under the rows.
    int belowRowsHeight() const;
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
    // One line per slot; an empty list hides every range line. While lines
    // are given, each shown row keeps its line's room even where it shows
    // nothing, so that no row moves when a line comes or goes.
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
    // Rows or what is under them came, went or changed their height.
    void contentResized();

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
    void showRow(RowWidgets& widgets, const PanelRow& row, ValueOrigin origin);
    void boxGotFocus(int slot);
    int slotOf(QObject* box) const;

    QWidget* panel_; // picVariables
    QLabel* lblHowToBegin_;
    QGridLayout* grid_;
    QVBoxLayout* column_;
    QWidget* belowRows_ = nullptr;
    std::vector<RowWidgets> rows_;
};

} // namespace velquor

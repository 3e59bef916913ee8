/*
 * Shows the rows it is handed as labels and entry boxes on an inner panel, which a scroll bar
 * moves up and down behind this widget's frame. showRows matches widgets to rows by position and
 * then has the scroll range worked out again, as a resize does. What the user does in a box
 * travels the other way, as signals carrying the slot number; text set by showRows is not reported
 * as an edit. An event filter on the boxes scrolls a newly focused box into view and reports one
 * that was left.
 */
#include "app/VariablePanel.h"

#include "app/MainLayout.h"
#include "base/NumberText.h"
#include "common/WindowHelpers.h"

#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QTimer>

namespace velquor {

using namespace layout;

namespace {

// Leaving a box is the user moving on (tab, click, shortcut); a message box or
// another window taking the focus for a moment is not.
bool leavesBox(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

} // namespace

VariablePanel::VariablePanel(QWidget* parent) : QWidget(parent) {
    panel_ = new QWidget(this);
    scrollBar_ = new QScrollBar(Qt::Vertical, this);
    scrollBar_->hide();
    scrollBar_->setSingleStep(TwipsToPixels(kScrollSmallChange, this));
    // The panel follows the thumb while it is dragged, and every change alike.
    connect(scrollBar_, &QScrollBar::valueChanged, this,
            [this](int value) { panel_->move(0, -value); });
    addRow(); // row 0 exists from the start and is never removed
}

void VariablePanel::addRow() {
    RowWidgets row;
    row.symbol = new QLabel(panel_);
    row.symbol->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.box = new QLineEdit(panel_);
    row.box->setMaxLength(static_cast<int>(kBoxLength));
    row.unit = new QLabel(panel_);
    row.description = new QLabel(panel_);
    row.box->installEventFilter(this);
    // The slot is the row's position, copied into the lambda. It stays right because rows are
    // added and removed only at the end of rows_.
    const int slot = static_cast<int>(rows_.size());
    connect(row.box, &QLineEdit::textEdited, this,
            [this, slot](const QString& text) { emit boxEdited(slot, text); });
    connect(row.box, &QLineEdit::returnPressed, this, &VariablePanel::enterPressed);
    rows_.push_back(row);
    placeRow(slot);
}

void VariablePanel::placeRow(int row) {
    // One set of cell rectangles serves all rows; only the vertical offset from kFirstRowTop
    // differs between them.
    const int top = RowTop(row) - kFirstRowTop;
    auto place = [top](QWidget* w, const Rect& r) {
        PlaceTwips(w, r.left, r.top + top, r.width, r.height);
    };
    place(rows_[row].symbol, kSymbolCell);
    place(rows_[row].box, kEntryBox);
    place(rows_[row].unit, kUnitCell);
    place(rows_[row].description, kDescriptionCell);
}

void VariablePanel::showRows(const std::vector<PanelRow>& rows, int numVars) {
    numVars_ = numVars;
    while (rows_.size() < rows.size())
        addRow();
    // One row of widgets stays even when the list is empty.
    while (rows_.size() > rows.size() && rows_.size() > 1) {
        RowWidgets row = rows_.back();
        rows_.pop_back();
        // Deletion waits for the event loop, because showRows may be running inside a signal sent
        // by one of these very boxes.
        for (QWidget* w : {static_cast<QWidget*>(row.symbol), static_cast<QWidget*>(row.box),
                           static_cast<QWidget*>(row.unit), static_cast<QWidget*>(row.description)})
            w->deleteLater();
    }
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const PanelRow& model = rows[i];
        RowWidgets& w = rows_[i];
        w.symbol->setText(QString::fromStdString(model.symbol));
        w.unit->setText(QString::fromStdString(model.unit));
        w.description->setText(QString::fromStdString(model.description));
        const QString text = QString::fromStdString(model.text);
        // setText moves the cursor to the end, so a box that already shows the right text is left
        // alone while the user types in it.
        if (w.box->text() != text)
            w.box->setText(text);
        w.box->setEnabled(model.enabled);
        QPalette palette = w.box->palette();
        // The plain colour comes from this widget's palette, not from the box's, since the box may
        // still carry the tooltip colour of an earlier call.
        palette.setColor(QPalette::Base, model.infoBackground
                                             ? palette.color(QPalette::ToolTipBase)
                                             : QWidget::palette().color(QPalette::Base));
        palette.setColor(QPalette::Disabled, QPalette::Base,
                         palette.color(QPalette::Active, QPalette::Base));
        // A result box only takes no input: its result must read as clearly as
        // any typed value.
        palette.setColor(QPalette::Disabled, QPalette::Text,
                         palette.color(QPalette::Active, QPalette::Text));
        w.box->setPalette(palette);
        for (QWidget* widget :
             {static_cast<QWidget*>(w.symbol), static_cast<QWidget*>(w.box),
              static_cast<QWidget*>(w.unit), static_cast<QWidget*>(w.description)})
            widget->setVisible(model.visible);
    }
    // The tab order runs 0, 1, ..., numVars.
    for (std::size_t i = 1; i < rows_.size(); ++i)
        QWidget::setTabOrder(rows_[i - 1].box, rows_[i].box);
    // The highest row index, not a count: five rows give 4, a single row gives 0. The condition
    // keeps an empty list from giving -1.
    const int panelRows = rows.size() > 1 || (rows.size() == 1 && rows[0].visible)
                              ? static_cast<int>(rows.size()) - 1
                              : 0;
    panel_->resize(TwipsToPixels(kPanelWidth, this), TwipsToPixels(PanelHeight(panelRows), this));
    updateScrollBar();
}

void VariablePanel::updateScrollBar() {
    // Whether to scroll is decided in twips, but the bar's range is set in pixels, because its
    // value is used directly as the panel's offset.
    const int frameTwips = PixelsToTwips(height(), this);
    const int panelTwips = PixelsToTwips(panel_->height(), this);
    PanelScroll scroll = ComputePanelScroll(panelTwips, frameTwips);
    if (!scroll.visible) {
        // valueChanged is sent only when the value really changes, so the panel is also moved back
        // by hand below.
        scrollBar_->setValue(0);
        scrollBar_->hide();
        panel_->move(0, 0);
        return;
    }
    scrollBar_->setGeometry(width() - TwipsToPixels(kScrollBarWidth, this), 0,
                            TwipsToPixels(kScrollBarWidth, this), height());
    // The furthest the panel has to move up: a panel of 600 pixels in a frame of 400 gives 200. A
    // value beyond the new maximum is pulled back by the bar, which moves the panel too.
    scrollBar_->setMaximum(panel_->height() - height());
    scrollBar_->setPageStep(height());
    scrollBar_->show();
    scrollBar_->raise();
}

void VariablePanel::resizeEvent(QResizeEvent*) {
    updateScrollBar();
}

void VariablePanel::scrollToTop() {
    scrollBar_->setValue(0);
}

int VariablePanel::scrollValue() const {
    return scrollBar_->value();
}

bool VariablePanel::scrollBarVisible() const {
    return scrollBar_->isVisible();
}

// A slot outside the current rows gives nullptr, so callers have to test the result.
QLineEdit* VariablePanel::entryBox(int slot) const {
    return slot >= 0 && slot < static_cast<int>(rows_.size()) ? rows_[slot].box : nullptr;
}

// Gives -1 for an object that is no current box, including one taken out of rows_ that still waits
// for its deletion and can still send events.
int VariablePanel::slotOf(QObject* box) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].box == box)
            return static_cast<int>(i);
    return -1;
}

// Expects a valid slot; eventFilter has checked it before calling.
void VariablePanel::boxGotFocus(int slot) {
    if (scrollBar_->isVisible()) {
        // Scrolled down in steps until the box's bottom edge is inside the frame;
        // never back up.
        const int value = ScrollValueForFocus(
            PixelsToTwips(scrollBar_->value(), this), PixelsToTwips(scrollBar_->maximum(), this),
            RowTop(slot), kEntryBox.height, PixelsToTwips(height(), this));
        // The value went from pixels to twips and back, so the limit keeps rounding from carrying
        // it past the end.
        scrollBar_->setValue(std::min(scrollBar_->maximum(), TwipsToPixels(value, this)));
    }
    // After a click the line edit places its cursor once the focus has
    // arrived; select everything just after that.
    QLineEdit* box = rows_[slot].box;
    // With the box as context object, the call is dropped if the box is deleted before the timer
    // fires.
    QTimer::singleShot(0, box, [box] { box->selectAll(); });
}

bool VariablePanel::eventFilter(QObject* watched, QEvent* event) {
    const int slot = slotOf(watched);
    if (slot >= 0 && event->type() == QEvent::FocusIn)
        boxGotFocus(slot);
    else if (slot >= 0 && event->type() == QEvent::FocusOut &&
             leavesBox(static_cast<QFocusEvent*>(event)))
        emit boxLeft(slot);
    // The focus events are only watched here; the box must still receive them to handle its own
    // cursor and selection.
    return QWidget::eventFilter(watched, event);
}

} // namespace velquor

#include "app/windows/VariablePanel.h"

#include "app/logic/MainLayout.h"
#include "base/NumberText.h"
#include "common/WindowHelpers.h"

#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QScrollBar>
#include <QVBoxLayout>

namespace velquor {

using namespace layout;

namespace {

// Leaving a box is the user moving on (tab, click, shortcut); a message box or
// another window taking the focus for a moment is not.
bool leavesBox(const QFocusEvent* event) {
    return event->reason() != Qt::ActiveWindowFocusReason &&
           event->reason() != Qt::PopupFocusReason;
}

QColor blend(const QColor& a, const QColor& b, double share) {
    return QColor::fromRgbF(a.redF() + (b.redF() - a.redF()) * share,
                            a.greenF() + (b.greenF() - a.greenF()) * share,
                            a.blueF() + (b.blueF() - a.blueF()) * share);
}

// A result box takes no input and is shaded grey, darker than the window
// behind it, in a light and a dark palette alike; its value reads in the
// ordinary text colour, as clearly as any typed value.
QPalette resultBoxPalette(const QPalette& base) {
    QPalette palette = base;
    const QColor shade = blend(base.color(QPalette::Active, QPalette::Window),
                               base.color(QPalette::Active, QPalette::Mid), 0.45);
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        palette.setColor(group, QPalette::Base, shade);
        palette.setColor(group, QPalette::Text, base.color(QPalette::Active, QPalette::Text));
    }
    return palette;
}

// A box that takes typing but holds a value it did not get from the keyboard
// is tinted: computed values towards the selection colour, bound ones
// towards the link colour; a little, so that the text keeps its contrast.
QPalette tintedBoxPalette(const QPalette& base, QPalette::ColorRole towards) {
    QPalette palette = base;
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
        palette.setColor(group, QPalette::Base,
                         blend(base.color(group, QPalette::Base), base.color(group, towards), 0.18));
    return palette;
}

struct BoxLook {
    QPalette palette;
    bool italic = false;
    bool bold = false;
    QString origin;  // said after the box's name to assistive technology
    QString toolTip; // empty: the box says nothing of its own
};

BoxLook lookOf(const QPalette& window, bool takesTyping, bool empty, ValueOrigin origin) {
    BoxLook look;
    if (!takesTyping) {
        look.palette = resultBoxPalette(window);
        look.italic = !empty;
        look.origin = empty ? "result" : "result, computed";
        look.toolTip = "Computed by Calculate; this box takes no typing";
        return look;
    }
    if (empty)
        origin = ValueOrigin::Typed; // nothing in it comes from anywhere yet
    switch (origin) {
    case ValueOrigin::Typed:
        break;
    case ValueOrigin::Computed:
        look.palette = tintedBoxPalette(window, QPalette::Highlight);
        look.italic = true;
        look.origin = "computed";
        look.toolTip = "Computed by Calculate. Typing here makes it a typed value.";
        break;
    case ValueOrigin::Bound:
        look.palette = tintedBoxPalette(window, QPalette::Link);
        look.bold = true;
        look.origin = "bound";
        look.toolTip = "Bound to the case. Typing here makes it a typed value.";
        break;
    }
    return look;
}

void applyLook(QLineEdit& box, const BoxLook& look, const QString& name) {
    box.setPalette(look.palette);
    QFont font = box.font();
    font.setItalic(look.italic);
    font.setBold(look.bold);
    box.setFont(font);
    box.setToolTip(look.toolTip);
    box.setAccessibleName(look.origin.isEmpty() ? name : name + ", " + look.origin);
}

// Wide enough for the nine characters a box holds, in the widest digits.
int boxWidth(const QLineEdit& box) {
    const QFontMetrics metrics(box.font());
    return metrics.horizontalAdvance(QString(static_cast<int>(kBoxLength) + 1, QChar('0'))) +
           metrics.averageCharWidth() * 2;
}

} // namespace

VariablePanel::VariablePanel(QWidget* parent) : QScrollArea(parent) {
    setObjectName("picParent");
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setObjectName("vscVariables");
    verticalScrollBar()->setSingleStep(TwipsToPixels(kScrollSmallChange, this));
    panel_ = new QWidget;
    panel_->setObjectName("picVariables");
    column_ = new QVBoxLayout(panel_);
    lblHowToBegin_ = new QLabel(
        "Choose a formula in the list above, or search for one by its caption, a symbol or "
        "its key (Ctrl+F). Its values are typed here, one row each; leave empty the one to "
        "calculate and press Calculate.",
        panel_);
    lblHowToBegin_->setObjectName("lblHowToBegin");
    lblHowToBegin_->setWordWrap(true);
    lblHowToBegin_->setAlignment(Qt::AlignCenter);
    lblHowToBegin_->setEnabled(false); // in the palette's quieter colour: a hint, not content
    column_->addWidget(lblHowToBegin_);
    grid_ = new QGridLayout;
    grid_->setColumnStretch(3, 1); // the description takes the width that is left
    // Rows close together, as in a form: on a low screen all of them show.
    grid_->setVerticalSpacing(3);
    const QMargins margins = column_->contentsMargins();
    column_->setContentsMargins(margins.left(), 2, margins.right(), 2);
    column_->addLayout(grid_);
    column_->addStretch(1);
    setWidget(panel_);
    panel_->installEventFilter(this); // its height is what this asks for
    addRow(); // row 0 exists from the start and is never removed
}

void VariablePanel::addRow() {
    RowWidgets row;
    row.symbol = new QLabel(panel_);
    row.symbol->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row.box = new QLineEdit(panel_);
    row.box->setMaxLength(static_cast<int>(kBoxLength));
    row.box->setFixedWidth(boxWidth(*row.box));
    row.unit = new QLabel(panel_);
    row.description = new QLabel(panel_);
    row.box->installEventFilter(this);
    const int slot = static_cast<int>(rows_.size());
    connect(row.box, &QLineEdit::textEdited, this,
            [this, slot](const QString& text) { emit boxEdited(slot, text); });
    connect(row.box, &QLineEdit::returnPressed, this, &VariablePanel::enterPressed);
    // Each slot takes two grid rows: its boxes, and under them its range
    // line, which is hidden (and so takes no room) while Ranges is off.
    grid_->addWidget(row.symbol, 2 * slot, 0);
    grid_->addWidget(row.box, 2 * slot, 1);
    grid_->addWidget(row.unit, 2 * slot, 2);
    grid_->addWidget(row.description, 2 * slot, 3);
    for (QLabel* label : {row.symbol, row.unit, row.description})
        label->setBuddy(row.box);
    addRangeLine(row, slot);
    rows_.push_back(row);
}

void VariablePanel::addRangeLine(RowWidgets& row, int slot) {
    row.rangeLine = new QWidget(panel_);
    row.rangeLine->setObjectName(QString("rangeLine%1").arg(slot));
    auto* line = new QHBoxLayout(row.rangeLine);
    line->setContentsMargins(0, 0, 0, 0);
    row.rangeKind = new QComboBox(row.rangeLine);
    for (const RangeKindInfo& info : kRangeKinds)
        row.rangeKind->addItem(QString::fromUtf8(info.caption));
    row.rangeKind->setToolTip("How the value is uncertain: the shape Monte Carlo draws from, "
                              "and whether both ends or a spread around the value are given");
    line->addWidget(row.rangeKind);
    for (QLineEdit*& field : row.rangeFields) {
        field = new QLineEdit(row.rangeLine);
        field->setFixedWidth(boxWidth(*row.box));
        line->addWidget(field);
        connect(field, &QLineEdit::textEdited, this,
                [this, slot] { emit rangeEdited(slot, rangeOf(rows_[slot])); });
    }
    row.rangeResult = new QLabel(row.rangeLine);
    row.rangeResult->setObjectName(QString("rangeResult%1").arg(slot));
    line->addWidget(row.rangeResult);
    line->addStretch(1);
    connect(row.rangeKind, QOverload<int>::of(&QComboBox::activated), this, [this, slot](int kind) {
        // A field whose meaning changes (a low end becoming a ± spread)
        // starts empty rather than keep a number meant for something else.
        const RangeKindInfo& info = kRangeKinds[std::max(0, kind)];
        const char* hints[2] = {info.firstHint, info.secondHint};
        for (int k = 0; k < 2; ++k)
            if (rows_[slot].rangeFields[k]->placeholderText() != QString::fromUtf8(hints[k]))
                rows_[slot].rangeFields[k]->clear();
        const RowRange range = rangeOf(rows_[slot]);
        showRangeLine(rows_[slot], {RangeLine::Shows::Editor, range, {}, {}});
        emit rangeEdited(slot, range);
    });
    grid_->addWidget(row.rangeLine, 2 * slot + 1, 1, 1, 3);
    // A line is as high as its editor whatever it shows, so that a result's
    // range taking the place of an editor moves nothing under it.
    row.rangeLine->setMinimumHeight(
        std::max(row.rangeKind->sizeHint().height(), row.rangeFields[0]->sizeHint().height()));
    row.rangeLine->hide();
}

void VariablePanel::setBelowRows(QWidget* widget) {
    // Under the rows, above the stretch that keeps the rows at the top when
    // it is hidden; shown, it takes the height that is left.
    column_->insertWidget(column_->count() - 1, widget, 1);
    column_->setStretch(column_->count() - 1, 0);
    belowRows_ = widget;
}

QSize VariablePanel::minimumSizeHint() const {
    const int width = panel_->minimumSizeHint().width() + 2 * frameWidth() +
                      verticalScrollBar()->sizeHint().width();
    return {width, QScrollArea::minimumSizeHint().height()};
}

int VariablePanel::belowRowsHeight() const {
    if (!belowRows_ || belowRows_->parentWidget() != panel_ || belowRows_->isHidden())
        return 0;
    return belowRows_->sizeHint().height() + column_->spacing();
}

QSize VariablePanel::sizeHint() const {
    const QSize content = panel_->sizeHint();
    const int frame = 2 * frameWidth();
    return {content.width() + frame, content.height() + frame};
}

RowRange VariablePanel::rangeOf(const RowWidgets& w) const {
    const int kind = std::max(0, w.rangeKind->currentIndex());
    return {kRangeKinds[kind].kind, w.rangeFields[0]->text().trimmed().toStdString(),
            w.rangeFields[1]->text().trimmed().toStdString()};
}

void VariablePanel::showRangeLine(RowWidgets& w, const RangeLine& line) {
    const bool editor = line.shows == RangeLine::Shows::Editor;
    const bool result = line.shows == RangeLine::Shows::Result && !line.result.empty();
    w.rangeLine->setVisible(editor || result);
    w.rangeKind->setVisible(editor);
    w.rangeResult->setVisible(result);
    if (editor) {
        const RangeKindInfo& info = InfoOf(line.range.kind);
        w.rangeKind->setCurrentIndex(static_cast<int>(&info - kRangeKinds));
        const char* hints[2] = {info.firstHint, info.secondHint};
        const std::string texts[2] = {line.range.first, line.range.second};
        for (int k = 0; k < 2; ++k) {
            QLineEdit* field = w.rangeFields[k];
            field->setVisible(*hints[k] != '\0');
            field->setPlaceholderText(QString::fromUtf8(hints[k]));
            // The user's own text stays as typed, caret and all.
            if (field->text().trimmed().toStdString() != texts[k])
                field->setText(QString::fromStdString(texts[k]));
        }
    } else {
        for (QLineEdit* field : w.rangeFields)
            field->hide();
    }
    w.rangeResult->setText(QString::fromStdString(line.result));
    w.rangeResult->setToolTip(QString::fromStdString(line.resultWhere));
}

void VariablePanel::showRangeLines(const std::vector<RangeLine>& lines) {
    static const RangeLine nothing;
    const bool rangesOn = !lines.empty();
    for (std::size_t i = 0; i < rows_.size(); ++i) {
        const bool rowShown = !rows_[i].box->isHidden();
        QSizePolicy policy = rows_[i].rangeLine->sizePolicy();
        if (policy.retainSizeWhenHidden() != (rangesOn && rowShown)) {
            policy.setRetainSizeWhenHidden(rangesOn && rowShown);
            rows_[i].rangeLine->setSizePolicy(policy);
        }
        showRangeLine(rows_[i], i < lines.size() && rowShown ? lines[i] : nothing);
    }
}

QComboBox* VariablePanel::rangeKindBox(int slot) const {
    return slot >= 0 && slot < static_cast<int>(rows_.size()) ? rows_[slot].rangeKind : nullptr;
}

QLineEdit* VariablePanel::rangeField(int slot, RangeField field) const {
    if (slot < 0 || slot >= static_cast<int>(rows_.size()))
        return nullptr;
    return rows_[slot].rangeFields[field == RangeField::First ? 0 : 1];
}

QLabel* VariablePanel::rangeResult(int slot) const {
    return slot >= 0 && slot < static_cast<int>(rows_.size()) ? rows_[slot].rangeResult : nullptr;
}

void VariablePanel::removeLastRow() {
    RowWidgets row = rows_.back();
    rows_.pop_back();
    for (QWidget* w :
         {static_cast<QWidget*>(row.symbol), static_cast<QWidget*>(row.box),
          static_cast<QWidget*>(row.unit), static_cast<QWidget*>(row.description), row.rangeLine}) {
        grid_->removeWidget(w);
        w->hide();
        w->deleteLater();
    }
}

void VariablePanel::showRow(RowWidgets& w, const PanelRow& row, ValueOrigin origin) {
    w.symbol->setText(QString::fromStdString(row.symbol));
    w.unit->setText(QString::fromStdString(row.unit));
    w.description->setText(QString::fromStdString(row.description));
    const QString text = QString::fromStdString(row.text);
    if (w.box->text() != text)
        w.box->setText(text); // the caret goes to the end of the text
    w.box->setEnabled(row.enabled);
    applyLook(*w.box, lookOf(palette(), row.enabled, text.isEmpty(), origin),
              QString::fromStdString(row.symbol + " " + row.description));
    for (QWidget* widget : {static_cast<QWidget*>(w.symbol), static_cast<QWidget*>(w.box),
                            static_cast<QWidget*>(w.unit), static_cast<QWidget*>(w.description)})
        widget->setVisible(row.visible);
}

void VariablePanel::showRows(const std::vector<PanelRow>& rows, int,
                             const std::vector<ValueOrigin>& origins) {
    while (rows_.size() < rows.size())
        addRow();
    while (rows_.size() > rows.size() && rows_.size() > 1)
        removeLastRow();
    bool anyShown = false;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        showRow(rows_[i], rows[i], i < origins.size() ? origins[i] : ValueOrigin::Typed);
        anyShown = anyShown || rows[i].visible;
    }
    lblHowToBegin_->setVisible(!anyShown);
    // The tab order runs 0, 1, ..., lastSlot, each box followed by its range
    // editor (skipped while hidden).
    QWidget* previous = nullptr;
    for (const RowWidgets& row : rows_)
        for (QWidget* w : {static_cast<QWidget*>(row.box), static_cast<QWidget*>(row.rangeKind),
                           static_cast<QWidget*>(row.rangeFields[0]),
                           static_cast<QWidget*>(row.rangeFields[1])}) {
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
}

void VariablePanel::scrollToTop() {
    verticalScrollBar()->setValue(0);
}

int VariablePanel::scrollValue() const {
    return verticalScrollBar()->value();
}

bool VariablePanel::scrollBarVisible() const {
    return verticalScrollBar()->isVisible();
}

QLineEdit* VariablePanel::entryBox(int slot) const {
    return slot >= 0 && slot < static_cast<int>(rows_.size()) ? rows_[slot].box : nullptr;
}

QLineEdit* VariablePanel::firstEntryBox() const {
    for (const RowWidgets& row : rows_)
        if (row.box->isEnabled() && !row.box->isHidden())
            return row.box;
    return nullptr;
}

int VariablePanel::slotOf(QObject* box) const {
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].box == box)
            return static_cast<int>(i);
    return -1;
}

void VariablePanel::boxGotFocus(int slot) {
    // Scrolled down in steps until the box's bottom edge is inside the frame;
    // never back up. (The line edit itself selects its whole text when it is
    // reached with Tab, and only then: a click places the caret.)
    QScrollBar* bar = verticalScrollBar();
    if (bar->maximum() <= 0)
        return;
    const QLineEdit* box = rows_[slot].box;
    const int value =
        ScrollValueForFocus(PixelsToTwips(bar->value(), this), PixelsToTwips(bar->maximum(), this),
                            PixelsToTwips(box->y(), this), PixelsToTwips(box->height(), this),
                            PixelsToTwips(viewport()->height(), this));
    bar->setValue(std::min(bar->maximum(), TwipsToPixels(value, this)));
}

bool VariablePanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == panel_ && event->type() == QEvent::LayoutRequest) {
        updateGeometry(); // rows came or went: the window shares its height out again
        emit contentResized();
    }
    const int slot = slotOf(watched);
    if (slot >= 0 && event->type() == QEvent::FocusIn)
        boxGotFocus(slot);
    else if (slot >= 0 && event->type() == QEvent::FocusOut &&
             leavesBox(static_cast<QFocusEvent*>(event)))
        emit boxLeft(slot);
    return QScrollArea::eventFilter(watched, event);
}

} // namespace velquor

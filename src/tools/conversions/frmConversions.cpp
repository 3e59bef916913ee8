#include "tools/conversions/frmConversions.h"

#include "common/WindowHelpers.h"

#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>

namespace velquor {

namespace {

constexpr ConversionBox kBoxes[] = {ConversionBox::First, ConversionBox::Second};

// Designed widths in twips, the least the controls get: the list across the
// window, the value boxes at its right edge, the buttons centred below.
constexpr int kListWidth = 4335;
constexpr int kBoxWidth = 1215;
constexpr int kButtonWidth = 1815;

// The keys the old text box reported as typed characters: printable text,
// Backspace and the editing shortcuts. Enter belongs to the default button,
// Tab and Escape to the window, and copying leaves both boxes alone.
bool typesIntoBox(const QKeyEvent* key) {
    if (key->matches(QKeySequence::Paste) || key->matches(QKeySequence::Cut))
        return true;
    if (key->key() == Qt::Key_Backspace)
        return true;
    const QString text = key->text();
    return !text.isEmpty() && text.at(0).isPrint() &&
           !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// LostFocus belongs to moving within the window, not to switching windows
// or opening a message box.
bool leavesWithinWindow(Qt::FocusReason reason) {
    return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason ||
           reason == Qt::MouseFocusReason || reason == Qt::ShortcutFocusReason ||
           reason == Qt::OtherFocusReason;
}

} // namespace

frmConversions::frmConversions(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint) {
    setWindowTitle("Velquor - Conversions");
    setModal(false);
    KeepOnScreenWhenShown(*this);
    createControls();
    load();
}

void frmConversions::createControls() {
    cboConversions = new QComboBox(this);
    cboConversions->setEditable(false);
    cboConversions->setMinimumWidth(TwipsToPixels(kListWidth, this));
    for (const ConversionPair& p : ConversionPairs())
        cboConversions->addItem(QString::fromUtf8(p.entry));
    for (ConversionBox box : kBoxes) {
        const std::size_t i = static_cast<std::size_t>(box);
        Label[i] = new QLabel(this);
        txtVariable[i] = new QLineEdit(this);
        txtVariable[i]->setMaxLength(9);
        txtVariable[i]->setFixedWidth(TwipsToPixels(kBoxWidth, this));
        Label[i]->setBuddy(txtVariable[i]);
        txtVariable[i]->installEventFilter(this);
        connect(txtVariable[i], &QLineEdit::textChanged, this,
                [this, box] { txtVariable_Change(box); });
    }
    cmdCalculate = new QPushButton("Calculate", this);
    cmdCalculate->setDefault(true);
    cmdClose = new QPushButton("Close", this);
    cmdClose->setAutoDefault(false);
    for (QPushButton* button : {cmdCalculate, cmdClose})
        button->setMinimumWidth(TwipsToPixels(kButtonWidth, this));

    auto* grid = new QGridLayout(this);
    grid->addWidget(cboConversions, 0, 0, 1, 2);
    grid->setRowMinimumHeight(1, TwipsToPixels(120, this));
    for (int i = 0; i < 2; ++i) {
        grid->addWidget(Label[i], 2 + i, 0);
        grid->addWidget(txtVariable[i], 2 + i, 1, Qt::AlignRight);
    }
    grid->setRowMinimumHeight(4, TwipsToPixels(120, this));
    grid->addWidget(cmdCalculate, 5, 0, 1, 2, Qt::AlignHCenter);
    grid->addWidget(cmdClose, 6, 0, 1, 2, Qt::AlignHCenter);
    // A fixed dialog border: the window takes the size its controls need.
    grid->setSizeConstraint(QLayout::SetFixedSize);

    connect(cboConversions, &QComboBox::activated, this, &frmConversions::cboConversions_Click);
    connect(cmdCalculate, &QPushButton::clicked, this, &frmConversions::cmdCalculate_Click);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);
    setTabOrder(cboConversions, txtVariable[0]);
    setTabOrder(txtVariable[0], txtVariable[1]);
    setTabOrder(txtVariable[1], cmdCalculate);
    setTabOrder(cmdCalculate, cmdClose);
}

// What loading the window does; a closed window shown again starts afresh.
void frmConversions::load() {
    model_ = ConversionsModel();
    cboConversions->setCurrentIndex(0);
    cboConversions_Click(0);
}

void frmConversions::showEvent(QShowEvent* event) {
    if (!event->spontaneous()) {
        load();
        CenterForm(*this);
        cboConversions->setFocus(Qt::OtherFocusReason);
    }
    QDialog::showEvent(event);
}

QLineEdit* frmConversions::boxWidget(ConversionBox box) const {
    return txtVariable[static_cast<std::size_t>(box)];
}

std::optional<ConversionBox> frmConversions::boxOf(QObject* object) const {
    for (ConversionBox box : kBoxes)
        if (object == boxWidget(box))
            return box;
    return std::nullopt;
}

bool frmConversions::eventFilter(QObject* watched, QEvent* event) {
    const std::optional<ConversionBox> box = boxOf(watched);
    if (!box)
        return QDialog::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::KeyPress:
        if (typesIntoBox(static_cast<QKeyEvent*>(event))) {
            model_.keyPress(*box);
            showBoxes();
        }
        break;
    case QEvent::FocusIn:
        // Queued so that the click which gave the focus does not undo it.
        QTimer::singleShot(0, boxWidget(*box), &QLineEdit::selectAll);
        break;
    case QEvent::FocusOut:
        if (leavesWithinWindow(static_cast<QFocusEvent*>(event)->reason()))
            txtVariable_LostFocus(*box);
        break;
    default:
        break;
    }
    return QDialog::eventFilter(watched, event);
}

void frmConversions::cboConversions_Click(int index) {
    model_.select(static_cast<std::size_t>(index));
    for (int i = 0; i < 2; ++i) {
        const ConversionPair& p = model_.pair();
        Label[i]->setText(QString::fromUtf8(i == 0 ? p.firstUnit : p.secondUnit));
    }
    showBoxes();
}

void frmConversions::txtVariable_Change(ConversionBox box) {
    model_.change(box, boxWidget(box)->text().toStdString());
}

void frmConversions::txtVariable_LostFocus(ConversionBox box) {
    // The message box is shown once the focus change is over, so that the
    // widget losing the focus is not re-entered from its own event.
    QPointer<frmConversions> self(this);
    QTimer::singleShot(0, this, [self, box] {
        if (!self || !self->isVisible())
            return;
        if (auto message = self->model_.lostFocus(box)) {
            ShowMessageBox(self, QString::fromStdString(*message), "Velquor", QMessageBox::Warning);
            if (self)
                self->boxWidget(box)->setFocus(Qt::OtherFocusReason);
        }
    });
}

void frmConversions::cmdCalculate_Click() {
    if (auto failure = model_.calculate())
        ShowMessageBox(this, QString::fromStdString(*failure), "Velquor", QMessageBox::Warning);
    showBoxes();
}

// The model holds the texts; the boxes only show them.
void frmConversions::showBoxes() {
    for (ConversionBox box : kBoxes) {
        const QString text = QString::fromStdString(model_.text(box));
        if (boxWidget(box)->text() != text) {
            QSignalBlocker block(boxWidget(box));
            boxWidget(box)->setText(text);
        }
    }
}

} // namespace velquor

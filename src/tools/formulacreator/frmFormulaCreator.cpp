/*
 * Lays out a modal dialog for writing, saving and evaluating formulas, and keeps its widgets in
 * step with logic_, which holds the state. User input goes to a handler, which calls logic_; where
 * more than one widget may be affected, refresh() then copies the outcome back. The refreshing_
 * flag stops changes that refresh() itself makes to the formula and value boxes from being taken
 * for typing. The widgets must be built before the first refresh() or resize, because both
 * dereference them.
 */
#include "tools/formulacreator/frmFormulaCreator.h"

#include "common/WindowHelpers.h"
#include "tools/formulacreator/FormulaEdit.h"
#include "tools/formulacreator/ToolbarPictures.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QToolBar>

#include <iterator>

using velquor::PlaceTwips;
using velquor::TwipsToPixels;
using velquor::formulacreator::FormulaCreatorController;

namespace {

// The original window's heights are outer heights: they include its title bar
// and borders (26 pixels at 15 twips a pixel). Qt sizes the inside, so the
// window takes these off. The inside keeps the design width, which leaves as
// much room right of "Show Variables" as left of the labels.
constexpr int kFrameHeightTwips = 390;
// The controls were laid out for an 8.25-point face; larger text would not fit
// the labels and the narrow "Show Variables" button.
constexpr double kFontPointSize = 8.25;
constexpr int kDesignWidth = 6495;
constexpr int kToolbarHeight = 420;
constexpr int kButtonBottomMargin = 100;
constexpr int kLabelOffset = 15; // a name sits this much lower than its box's top
constexpr int kLabelLeft = 120, kLabelWidth = 2055, kLabelHeight = 255;
// The boxes start a little right of their design place (1080) so that
// "Description:" keeps a gap before its box; their right edges stay.
constexpr int kBoxLeft = 1140, kBoxWidth = 4335 - (kBoxLeft - 1080);
// The names end at 120 + 2055 = 2175 and the value boxes begin at 2280, so 105 twips stay free
// between them.
constexpr int kValueLeft = 2280, kValueWidth = 1215;

// The tool bar, one row per button: index, key, tool tip, the operator it
// inserts (0 for the file buttons) and a keyboard shortcut.
struct ToolbarButton {
    // Also the slot in toolbarButtons_ and the value that toolbarButtonClicked() switches on, so
    // renumbering a row means changing those uses too.
    int index;
    const char* key;
    const char* toolTip;
    char op;
    QKeySequence::StandardKey shortcut;
};

constexpr ToolbarButton kToolbarButtons[] = {
    {1, "New", "Create New Formula List", 0, QKeySequence::New},
    {2, "Open", "Open Formula List", 0, QKeySequence::Open},
    {3, "Save", "Save Formula to File", 0, QKeySequence::Save},
    {4, nullptr, nullptr, 0, QKeySequence::UnknownKey}, // separator
    {5, "Plus", "Insert Plus Sign", '+', QKeySequence::UnknownKey},
    {6, "Minus", "Insert Minus Sign", '-', QKeySequence::UnknownKey},
    {7, "Multiply", "Insert Multiplication Sign", '*', QKeySequence::UnknownKey},
    {8, "Divide", "Insert Division Sign", '/', QKeySequence::UnknownKey},
    {9, "Power", "Insert An Exponent", '^', QKeySequence::UnknownKey},
    {10, "Square", "Insert A Sqare Root", '~', QKeySequence::UnknownKey},
};

// A push button whose caption wraps onto several lines, as the narrow
// "Show Variables" button needs.
class WrappingButton : public QPushButton {
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent*) override {
        QStylePainter painter(this);
        QStyleOptionButton option;
        initStyleOption(&option);
        // The style draws the frame without a caption; with the text left in, an unwrapped copy
        // would show beneath the wrapped one.
        option.text.clear();
        painter.drawControl(QStyle::CE_PushButton, option);
        const int margin = style()->pixelMetric(QStyle::PM_ButtonMargin, &option, this) / 2;
        painter.drawItemText(rect().adjusted(margin, margin, -margin, -margin),
                             Qt::AlignCenter | Qt::TextWordWrap, palette(), isEnabled(),
                             text().trimmed(), QPalette::ButtonText);
    }
};

} // namespace

// ownPort_ is declared before logic_ and so is already constructed when logic_ receives it.
frmFormulaCreator::frmFormulaCreator(QWidget* parent)
    : QDialog(parent), ownPort_(this), logic_(ownPort_) {
    setObjectName("frmFormulaCreator");
    setModal(true);
    setSizeGripEnabled(true);
    velquor::KeepOnScreenWhenShown(*this);
    QFont windowFont = font();
    windowFont.setPointSizeF(kFontPointSize);
    setFont(windowFont);
    buildToolbar();
    buildControls();
    resize(TwipsToPixels(kDesignWidth, this),
           TwipsToPixels(FormulaCreatorController::kDesignHeight - kFrameHeightTwips, this));
    appliedHeightTwips_ = FormulaCreatorController::kDesignHeight;
    refresh();
}

frmFormulaCreator::~frmFormulaCreator() = default;

void frmFormulaCreator::setPort(velquor::formulacreator::FormulaCreatorPort& port) {
    logic_.setPort(port);
}

void frmFormulaCreator::buildToolbar() {
    Toolbar = new QToolBar(this);
    Toolbar->setObjectName("Toolbar");
    Toolbar->setMovable(false);
    Toolbar->setFloatable(false);
    Toolbar->setIconSize(QSize(TwipsToPixels(240, this), TwipsToPixels(240, this)));
    // One slot more than the table has rows: 10 rows give 11 slots, so indexes 1 to 10 can be used
    // directly and slot 0 stays null.
    toolbarButtons_.assign(std::size(kToolbarButtons) + 1, nullptr);
    for (const ToolbarButton& b : kToolbarButtons) {
        if (!b.key) {
            toolbarButtons_[b.index] = Toolbar->addSeparator();
            continue;
        }
        QAction* action = Toolbar->addAction(velquor::formulacreator::ToolbarPicture(b.key), b.key);
        action->setObjectName(b.key);
        action->setToolTip(b.toolTip);
        if (b.shortcut != QKeySequence::UnknownKey) {
            action->setShortcut(b.shortcut);
            action->setShortcutContext(Qt::WindowShortcut);
        }
        const int index = b.index;
        connect(action, &QAction::triggered, this, [this, index] { toolbarButtonClicked(index); });
        toolbarButtons_[b.index] = action;
    }
    PlaceTwips(Toolbar, 0, 0, kDesignWidth, kToolbarHeight);
}

void frmFormulaCreator::buildControls() {
    const char* captions[2] = {"Formula:", "Description:"};
    const int labelTops[2] = {630, 960};
    for (int i = 0; i < 2; ++i) {
        lblFormula[i] = new QLabel(captions[i], this);
        lblFormula[i]->setObjectName(QString("lblFormula%1").arg(i));
        PlaceTwips(lblFormula[i], 120, labelTops[i], kBoxLeft - 120, 255);
    }

    // The combo lists lie behind the boxes; only their drop-down buttons show.
    // The formula's list is as tall as the rich text box over it.
    cboFormula = new QComboBox(this);
    cboFormula->setObjectName("cboFormula");
    cboFormula->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(cboFormula, kBoxLeft, 600, kBoxWidth, 345);
    cboDescription = new QComboBox(this);
    cboDescription->setObjectName("cboDescription");
    cboDescription->setFocusPolicy(Qt::NoFocus);
    PlaceTwips(cboDescription, kBoxLeft, 960, kBoxWidth, 315);

    // Sibling widgets stack in creation order, so the text boxes must be made after the combos to
    // lie on top of them.
    txtFormula = new velquor::formulacreator::FormulaEdit(this);
    txtFormula->setObjectName("txtFormula");
    txtFormula->acceptInsertion = [this](const QString& text) {
        return logic_.acceptInsertion(text.toStdString());
    };
    txtDescription = new QLineEdit(this);
    txtDescription->setObjectName("txtDescription");
    // The boxes leave exactly the combo's arrow uncovered, however wide the
    // style draws it.
    QStyleOptionComboBox comboOption;
    comboOption.initFrom(cboFormula);
    comboOption.rect = cboFormula->rect();
    const int arrow = style()
                          ->subControlRect(QStyle::CC_ComboBox, &comboOption,
                                           QStyle::SC_ComboBoxArrow, cboFormula)
                          .width();
    txtFormula->setGeometry(cboFormula->x(), cboFormula->y(), cboFormula->width() - arrow,
                            cboFormula->height());
    txtDescription->setGeometry(cboDescription->x(), cboDescription->y(),
                                cboDescription->width() - arrow, cboDescription->height());
    for (auto [box, combo] : {std::pair<QWidget*, QComboBox*>{txtFormula, cboFormula},
                              {txtDescription, cboDescription}}) {
        // The combos take no focus, so Alt+Down in a box opens the list behind it. WidgetShortcut
        // limits the key to its own box; with a window-wide context the two shortcuts would be
        // ambiguous.
        auto* openList = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_Down), box);
        openList->setContext(Qt::WidgetShortcut);
        connect(openList, &QShortcut::activated, combo, &QComboBox::showPopup);
    }
    lblFormula[0]->setBuddy(txtFormula);
    lblFormula[1]->setBuddy(txtDescription);

    cmdVariables = new WrappingButton("  Show Variables", this);
    cmdVariables->setObjectName("cmdVariables");
    cmdVariables->setToolTip("Allows for typing the values for each variable");
    PlaceTwips(cmdVariables, 5520, 600, 855, 735);

    rows_.push_back(addRowWidgets(0));

    cmdCalculate = new QPushButton("Calculate", this);
    cmdCalculate->setObjectName("cmdCalculate");
    cmdCalculate->setDefault(true);
    PlaceTwips(cmdCalculate, 1920, 1920, 1215, 375);
    cmdClose = new QPushButton("Close", this);
    cmdClose->setObjectName("cmdClose");
    // Keeps Close from becoming the default button when it gains focus, so Enter still goes to
    // Calculate.
    cmdClose->setAutoDefault(false);
    PlaceTwips(cmdClose, 3360, 1920, 1215, 375);

    connect(txtFormula, &QTextEdit::textChanged, this, &frmFormulaCreator::formulaChanged);
    connect(txtDescription, &QLineEdit::textChanged, this,
            [this](const QString& text) { logic_.setDescription(text.toStdString()); });
    // This signal is sent only for a choice by the user, so the setCurrentIndex() calls in
    // entryPicked() and refreshLists() do not lead back here.
    connect(cboFormula, qOverload<int>(&QComboBox::activated), this,
            &frmFormulaCreator::entryPicked);
    connect(cboDescription, qOverload<int>(&QComboBox::activated), this,
            &frmFormulaCreator::entryPicked);
    connect(cmdVariables, &QPushButton::clicked, this, &frmFormulaCreator::showVariablesClicked);
    connect(cmdCalculate, &QPushButton::clicked, this, &frmFormulaCreator::calculateClicked);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::reject);
}

// Builds the label and box of one variable, kRowStep below the row before. The row number is fixed
// in the signal handler, so rows must be added at index rows_.size() and removed only from the
// end; otherwise a box would report its value for the wrong variable.
frmFormulaCreator::ValueRow frmFormulaCreator::addRowWidgets(std::size_t row) {
    const int top = FormulaCreatorController::kFirstValueTop +
                    static_cast<int>(row) * FormulaCreatorController::kRowStep;
    ValueRow widgets{new QLabel(this), new QLineEdit(this)};
    widgets.label->setObjectName(QString("lblVariable%1").arg(row));
    widgets.label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    PlaceTwips(widgets.label, kLabelLeft, top + kLabelOffset, kLabelWidth, kLabelHeight);
    widgets.box->setObjectName(QString("txtValue%1").arg(row));
    PlaceTwips(widgets.box, kValueLeft, top, kValueWidth, FormulaCreatorController::kValueHeight);
    widgets.label->setBuddy(widgets.box);
    connect(widgets.box, &QLineEdit::textChanged, this,
            [this, row](const QString& text) { valueChanged(row, text); });
    return widgets;
}

void frmFormulaCreator::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Toolbar->resize(width(), Toolbar->height());
    // Measured from the bottom edge, so the buttons move down as the window gets taller; their x
    // stays as built.
    const int top =
        height() -
        TwipsToPixels(FormulaCreatorController::kCalculateHeight + kButtonBottomMargin, this);
    cmdCalculate->move(cmdCalculate->x(), top);
    cmdClose->move(cmdClose->x(), top);
}

void frmFormulaCreator::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Only the first show centres the window; a later one leaves it where the user moved it.
    if (!centred_) {
        centred_ = true;
        velquor::CenterForm(*this);
    }
}

void frmFormulaCreator::toolbarButtonClicked(int index) {
    switch (index) {
    case 1:
        logic_.newList();
        break;
    case 2:
        logic_.openList();
        break;
    case 3:
        logic_.saveFormula();
        break;
    // The other indexes insert the operator of their row: 5 gives '+', 10 gives '~'. The separator
    // has op 0 and inserts nothing.
    default:
        for (const ToolbarButton& b : kToolbarButtons)
            if (b.index == index && b.op)
                txtFormula->insertOperator(QChar(b.op));
        return; // the formula's own change refreshes
    }
    refresh();
}

void frmFormulaCreator::formulaChanged() {
    if (refreshing_)
        return;
    logic_.setFormula(txtFormula->toPlainText().toStdString());
    refresh();
}

void frmFormulaCreator::showVariablesClicked() {
    logic_.showVariables();
    // Must come before the focus change: refreshRows() unhides the first row, and a hidden box
    // cannot take the focus. Tab as the reason makes the line edit select its text, so typing
    // replaces an old value.
    refresh();
    if (logic_.variablesShown())
        rows_.front().box->setFocus(Qt::TabFocusReason);
}

// Updates only the Calculate button. A full refresh() could delete rows, and with them the box
// whose textChanged signal is still being handled.
void frmFormulaCreator::valueChanged(std::size_t row, const QString& text) {
    if (refreshing_)
        return;
    logic_.setValue(row, text.toStdString());
    cmdCalculate->setEnabled(logic_.calculateEnabled());
}

void frmFormulaCreator::entryPicked(int index) {
    // A negative index means no entry and would turn into a huge number in the cast below.
    if (index < 0)
        return;
    logic_.pickEntry(static_cast<std::size_t>(index));
    // Comes before the index calls, as refreshLists() sets both lists back to no selection when it
    // refills them.
    refresh();
    // Entry i of one list belongs to entry i of the other.
    cboFormula->setCurrentIndex(index);
    cboDescription->setCurrentIndex(index);
    txtFormula->setFocus(Qt::OtherFocusReason);
    txtFormula->selectAll();
}

void frmFormulaCreator::calculateClicked() {
    logic_.calculate();
}

// While refreshing_ is set, formulaChanged() and valueChanged() return at once; without it,
// setting the formula would call refresh() again from within itself. The description's handler
// needs no such check, as it just stores the same text back in logic_.
void frmFormulaCreator::refresh() {
    refreshing_ = true;
    const QString formula = QString::fromStdString(logic_.formula());
    // Replaced only when different, because setPlainText() moves the cursor to the start and drops
    // the undo history, which would disturb the user while typing.
    if (txtFormula->toPlainText() != formula)
        txtFormula->setPlainText(formula);
    const QString description = QString::fromStdString(logic_.description());
    if (txtDescription->text() != description)
        txtDescription->setText(description);
    setWindowTitle(QString::fromStdString(logic_.caption()));
    toolbarButtons_[3]->setEnabled(logic_.saveEnabled());
    cmdVariables->setEnabled(logic_.variablesEnabled());
    refreshLists();
    refreshRows();
    cmdCalculate->setEnabled(logic_.calculateEnabled());
    refreshHeight();
    refreshing_ = false;
}

// Refills both lists only when entriesVersion() has changed, so ordinary typing neither rebuilds
// them nor loses the picked entry.
void frmFormulaCreator::refreshLists() {
    if (shownEntriesVersion_ == logic_.entriesVersion())
        return;
    shownEntriesVersion_ = logic_.entriesVersion();
    cboFormula->clear();
    cboDescription->clear();
    for (const auto& entry : logic_.entries()) {
        cboFormula->addItem(QString::fromStdString(entry.formula));
        cboDescription->addItem(QString::fromStdString(entry.description));
    }
    // Adding to an empty combo selects its first item; -1 undoes that until the user picks one.
    cboFormula->setCurrentIndex(-1);
    cboDescription->setCurrentIndex(-1);
}

// Fits the number of rows to logic_.rows(), with one as the minimum. With no variables one hidden
// row remains; going from 3 variables to 1 deletes the last two rows.
void frmFormulaCreator::refreshRows() {
    const auto& rows = logic_.rows();
    const std::size_t wanted = std::max<std::size_t>(1, rows.size());
    while (rows_.size() > wanted) {
        delete rows_.back().label;
        delete rows_.back().box;
        rows_.pop_back();
    }
    while (rows_.size() < wanted)
        rows_.push_back(addRowWidgets(rows_.size()));
    for (std::size_t r = 0; r < rows_.size(); ++r) {
        const bool shown = r < rows.size();
        const QString name = shown ? QString::fromStdString(rows[r].name) : QString();
        const QString value = shown ? QString::fromStdString(rows[r].value) : QString();
        rows_[r].label->setText(name);
        if (rows_[r].box->text() != value)
            rows_[r].box->setText(value);
        // A child created after the window is on screen stays hidden until it is shown, so new
        // rows need this call.
        rows_[r].label->setVisible(shown);
        rows_[r].box->setVisible(shown);
    }
    updateTabOrder();
}

// Rebuilds the Tab chain, since a new box would otherwise come last, after Close. With two rows
// the order is formula, description, Show Variables, txtValue0, txtValue1, Calculate, Close.
void frmFormulaCreator::updateTabOrder() {
    std::vector<QWidget*> chain = {txtFormula, txtDescription, cmdVariables};
    for (const ValueRow& row : rows_)
        chain.push_back(row.box);
    chain.push_back(cmdCalculate);
    chain.push_back(cmdClose);
    for (std::size_t i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Does nothing while the height logic_ wants stays the same, so a height the user dragged to
// survives ordinary refreshes.
void frmFormulaCreator::refreshHeight() {
    const int outer = logic_.windowHeightTwips();
    if (outer == appliedHeightTwips_)
        return;
    appliedHeightTwips_ = outer;
    const int inner = TwipsToPixels(outer - kFrameHeightTwips, this);
    // Set before the resize, because the old minimum would stop the window from shrinking when
    // rows go away.
    setMinimumHeight(inner);
    resize(width(), inner);
}

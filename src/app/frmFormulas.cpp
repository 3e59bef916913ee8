/*
 * Runs the main window as a view of the controller: user actions become controller calls, and the
 * widgets are then filled again from the controller's state. run ties the two together by carrying
 * out an action and calling refresh. Widget changes made by refresh can send signals that lead
 * back to it, so refreshing_ keeps it from entering itself. layOut places the controls by the
 * window's height and by whether a file is open. Features outside the window are reached through
 * the hooks in tools, each tested before its call.
 */
#include "app/frmFormulas.h"

#include "app/MainLayout.h"
#include "app/VariablePanel.h"
#include "base/NumberText.h"
#include "catalogue/Categories.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "common/WindowHelpers.h"
#include "settings/SettingsStore.h"
#include "solver/Calculation.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>

namespace velquor {

using namespace layout;

namespace {

// The window's working surface: light grey, with the two lines drawn above
// and below the variable panel, starting 500 twips right of its left edge.
class Surface : public QWidget {
public:
    explicit Surface(QWidget* parent) : QWidget(parent) {
        // Makes Qt fill the widget with the palette's window colour before paintEvent draws the
        // lines on it.
        setAutoFillBackground(true);
        // Every control of the window uses the small dialog face at 8.25 points.
        QFont small = font();
        small.setPointSizeF(8.25);
        setFont(small);
        QPalette p = palette();
        p.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
        setPalette(p);
    }
    // Set by buildControls once the panel exists; until then no lines are drawn.
    QWidget* panelFrame = nullptr;

protected:
    void paintEvent(QPaintEvent*) override {
        if (!panelFrame)
            return;
        QPainter painter(this);
        painter.setPen(QColor(0x80, 0x80, 0x80));
        // Read afresh at each paint, so the lines follow the panel when layOut changes its height.
        const QRect frame = panelFrame->geometry();
        const int left = frame.left() + TwipsToPixels(kLineIndent, this);
        // At 96 dpi 10 twips are less than a pixel and may round to 0. The line would then lie on
        // the panel's own top row and be covered by it, hence at least one pixel.
        const int above = frame.top() - std::max(1, TwipsToPixels(10, this));
        painter.drawLine(left, above, frame.right(), above);
        painter.drawLine(left, frame.bottom() + 1, frame.right(), frame.bottom() + 1);
    }
};

// The formula pictures show as large icons, scaled down to fit (never up),
// two columns across the list with the caption below each.
const QSize kListIconSize(168, 64);

} // namespace

// The controller is handed this window before its controls exist, which is why resetPanelScroll
// and refresh test panel_. refresh comes last, since it sets both menu entries and controls.
frmFormulas::frmFormulas(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), controller_(*this, settings) {
    setWindowTitle(kAppTitle);
    buildMenus();
    buildControls();
    refresh();
}

frmFormulas::~frmFormulas() = default;

// The hooks are looked up when an entry is triggered, not while the menus are built, so they can
// be filled in later. Entries that only call a hook do not pass through run, so no refresh follows
// them from here.
void frmFormulas::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    mnuFileNew_ = file->addAction("&New/Open File", this, [this] {
        if (tools.newOpenFile)
            tools.newOpenFile();
    });
    mnuFileClose_ = file->addAction("&Close File", this, [this] {
        if (tools.closeFile)
            tools.closeFile();
    });
    file->addSeparator();
    file->addAction("E&xit", this, [this] {
        // The open file goes first; close() then leads to closeEvent, which takes the other
        // windows along.
        if (controller_.fileOpen() && tools.closeFile)
            tools.closeFile();
        close();
    });

    QMenu* formulas = menuBar()->addMenu("F&ormulas");
    // Hidden categories get an entry too, so that refresh can set the check mark for each index
    // without testing. FindCategory has to know every index in this range, as its result is used
    // directly.
    for (int index = kFirstCategory; index <= kLastCategory; ++index) {
        const Category* category = FindCategory(index);
        QAction* action = formulas->addAction(category->caption);
        action->setCheckable(true);
        action->setVisible(!category->hidden);
        // triggered is sent for the user's choice but not for setChecked, so the marks set by
        // refresh do not select a category again. Choosing the entry already ticked makes Qt
        // untick it, and the refresh after the action sets the mark from the controller again.
        connect(action, &QAction::triggered, this,
                [this, index] { run([=] { controller_.selectCategory(index); }); });
        categoryActions_[index] = action;
    }

    QMenu* system = menuBar()->addMenu("&Measurement System");
    // The position in these arrays is the number passed to selectMeasurement. refresh ticks action
    // 0 for English and 1 for Metric, so the order must stay.
    const char* systems[2] = {"&English", "&Metric"};
    const QKeySequence keys[2] = {QKeySequence("Ctrl+E"), QKeySequence("Ctrl+M")};
    for (int k = 0; k < 2; ++k) {
        QAction* action = system->addAction(systems[k]);
        action->setCheckable(true);
        action->setShortcut(keys[k]);
        connect(action, &QAction::triggered, this,
                [this, k] { run([=] { controller_.selectMeasurement(k); }); });
        measurementActions_[k] = action;
    }

    QMenu* addIns = menuBar()->addMenu("&Add-Ins");
    struct AddIn {
        const char* caption;
        const char* shortcut;
        // Names the member of Tools, not the function it holds at present, so a hook that is set
        // later is still found.
        std::function<void()> Tools::*hook;
        bool visible;
    };
    const AddIn entries[4] = {
        {"Formula Creator", "Shift+F1", &Tools::showFormulaCreator, false},
        {"Friction Value Table", "Shift+F2", &Tools::showFriction, true},
        {"Conversions", "Shift+F3", &Tools::showConversions, true},
        {"Calculator", "Shift+F4", &Tools::runCalculator, false},
    };
    for (int i = 0; i < 4; ++i) {
        const AddIn& entry = entries[i];
        // A copy for the lambda, because entry refers to a local array that is gone when the entry
        // is triggered.
        auto hook = entry.hook;
        QAction* action = addIns->addAction(entry.caption, this, [this, hook] {
            if (tools.*hook)
                (tools.*hook)();
        });
        action->setShortcut(QKeySequence(entry.shortcut));
        action->setVisible(entry.visible);
        addInActions_[i] = action;
    }
    // A hidden menu entry's shortcut does not fire in Qt: the Formula Creator's
    // Shift+F1 is attached to the window as well.
    auto* creatorKey = new QShortcut(QKeySequence("Shift+F1"), this);
    connect(creatorKey, &QShortcut::activated, this, [this] {
        if (tools.showFormulaCreator)
            tools.showFormulaCreator();
    });

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&About", this, [this] {
        if (tools.showAbout)
            tools.showAbout();
    });
    help->addSeparator();
    QAction* contents = help->addAction("Contents", this, [this] {
        if (tools.showHelp)
            tools.showHelp(0);
    });
    // The platform's own key for help, F1 on Windows.
    contents->setShortcut(QKeySequence::HelpContents);
}

void frmFormulas::buildControls() {
    auto* surface = new Surface(this);
    surface_ = surface;
    setCentralWidget(surface_);

    lvFormulas_ = new QListWidget(surface_);
    lvFormulas_->setViewMode(QListView::IconMode);
    lvFormulas_->setIconSize(kListIconSize);
    lvFormulas_->setResizeMode(QListView::Adjust);
    lvFormulas_->setMovement(QListView::Static);
    lvFormulas_->setWordWrap(true);
    // A cell is 176 by 122 pixels: the 168 by 64 picture, with 58 pixels of height left for the
    // wrapped caption.
    lvFormulas_->setGridSize(QSize(kListIconSize.width() + 8, kListIconSize.height() + 58));
    lvFormulas_->setSpacing(2);
    lvFormulas_->setTextElideMode(Qt::ElideNone);
    PlaceTwips(lvFormulas_, kFormulaList.left, kFormulaList.top, kFormulaList.width,
               kFormulaList.height);
    auto choose = [this](QListWidgetItem* item) {
        // The key travels with the item as hidden data; the caption is only for show. It is copied
        // out before run, because the refresh may clear the list and delete the item.
        const std::string key = item->data(Qt::UserRole).toString().toStdString();
        run([=] { controller_.chooseFormula(key); });
    };
    connect(lvFormulas_, &QListWidget::itemClicked, this, choose);
    // Adds the keyboard: Enter on an item activates it without sending itemClicked.
    connect(lvFormulas_, &QListWidget::itemActivated, this, choose);

    panel_ = new VariablePanel(surface_);
    PlaceTwips(panel_, kPanelFrame.left, kPanelFrame.top, kPanelFrame.width, kPanelFrame.height);
    surface->panelFrame = panel_;
    // Each keystroke leads to a full refresh. showRows then finds the box already showing this
    // text and leaves its cursor alone, unless the controller holds something else.
    connect(panel_, &VariablePanel::boxEdited, this, [this](int slot, const QString& text) {
        run([=] { controller_.changeBoxText(slot, text.toStdString()); });
    });
    connect(panel_, &VariablePanel::boxLeft, this,
            [this](int slot) { run([=] { controller_.leaveBox(slot); }); });
    connect(panel_, &VariablePanel::enterPressed, this, [this] {
        // Enter in a box does not go through the Calculate button, so the button's condition has
        // to be tested here.
        if (controller_.calculateEnabled())
            run([this] { controller_.calculate(); });
    });

    lblComments_ = new QLabel("Comments:", surface_);
    txtComments_ = new QLineEdit(surface_);
    txtComments_->setMaxLength(75);
    PlaceTwips(lblComments_, kCommentsLabel.left, kCommentsLabel.top, kCommentsLabel.width,
               kCommentsLabel.height);
    PlaceTwips(txtComments_, kCommentsBox.left, kCommentsBox.top, kCommentsBox.width,
               kCommentsBox.height);
    // Goes to the controller without run, so typing a comment does not refresh the window.
    // textChanged is also sent when refresh sets the text, which just hands the text back to the
    // controller.
    connect(txtComments_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_.setComments(text.toStdString()); });

    auto button = [this](const char* caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, surface_);
        connect(b, &QPushButton::clicked, this, [action] { action(); });
        return b;
    };
    cmdCalculate_ = button("Calculate", [this] { run([this] { controller_.calculate(); }); });
    cmdCalculate_->setDefault(true);
    cmdFile_ = button("Add to File", [this] {
        if (tools.addToFile)
            tools.addToFile();
    });
    cmdFriction_ = button("Friction Value Table", [this] {
        if (tools.showFriction)
            tools.showFriction();
    });
    cmdClear_ = button("Clear", [this] { run([this] { controller_.clear(); }); });
    cmdViewFile_ = button("View File", [this] {
        if (tools.viewFile)
            tools.viewFile();
    });
    cmdConversions_ = button("Conversions", [this] {
        if (tools.showConversions)
            tools.showConversions();
    });
}

// Gives the window its size and place from the stored height, then has the controller restore its
// own state through run, so that the widgets show it at once.
void frmFormulas::startUp() {
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen->geometry();
    const int screenHeightTwips = PixelsToTwips(available.height(), this);
    const std::string stored =
        settings_.ReadSetting(settings::kWindowSection, settings::kHeight,
                              std::to_string(screenHeightTwips - kDefaultHeightMargin));
    // The setting is text and may hold anything. If it gives no number, or one that is not
    // positive, the default is used: on a screen of 1080 pixels at 96 dpi, 16200 twips less
    // kDefaultHeightMargin.
    std::optional<double> heightTwips = WholeNumber(stored);
    if (!heightTwips || *heightTwips <= 0)
        heightTwips = screenHeightTwips - kDefaultHeightMargin;
    const int width = TwipsToPixels(kWindowWidth, this);
    // Centred across the screen: with 1920 pixels and a window of 600, the left edge lies 660
    // pixels in. The screen's own left and top are added because a second screen need not start at
    // 0.
    setGeometry(available.left() + (available.width() - width) / 2,
                available.top() + TwipsToPixels(kWindowTop, this), width,
                TwipsToPixels(static_cast<int>(*heightTwips), this));
    run([this] { controller_.restoreFromSettings(); });
}

// The refresh waits until the action returns, and so also until a message box opened by the action
// has been closed.
void frmFormulas::run(const std::function<void()>& action) {
    action();
    refresh();
}

void frmFormulas::refresh() {
    // A refresh can set off another: disabling the box that has the focus moves the focus on and
    // sends boxLeft, which comes back here through run. The inner call returns at once, while the
    // controller action before it has still been carried out.
    if (refreshing_ || !panel_)
        return;
    refreshing_ = true;
    setWindowTitle(QString::fromStdString(controller_.title()));
    for (int index = kFirstCategory; index <= kLastCategory; ++index)
        categoryActions_[index]->setChecked(index == controller_.category());
    measurementActions_[0]->setChecked(controller_.units() == Units::English);
    measurementActions_[1]->setChecked(controller_.units() == Units::Metric);
    refreshFormulaList();
    panel_->showRows(controller_.rows(), controller_.numVars());
    cmdCalculate_->setEnabled(controller_.calculateEnabled());
    cmdFile_->setEnabled(controller_.addToFileEnabled());
    cmdViewFile_->setEnabled(controller_.viewFileEnabled());
    mnuFileNew_->setEnabled(!controller_.fileOpen());
    mnuFileClose_->setEnabled(controller_.fileOpen());
    const QString comments = QString::fromStdString(controller_.comments());
    // Setting the text would move the cursor to the end, so an equal text is not set again.
    if (txtComments_->text() != comments)
        txtComments_->setText(comments);
    if (controller_.fileOpen() != laidOutWithFile_)
        layOut(); // opening or closing a file shows or hides the comments box
    refreshing_ = false;
}

void frmFormulas::refreshFormulaList() {
    std::vector<std::string> keys;
    for (const FormulaListItem& item : controller_.formulaList())
        keys.push_back(item.key);
    // Filling the list again fetches a picture for each formula and loses the highlight and scroll
    // position. As refresh runs on every keystroke, this is done only when the keys or the image
    // list have changed.
    if (keys != shownListKeys_ || controller_.imageList() != shownImageKeys_) {
        shownListKeys_ = keys;
        shownImageKeys_ = controller_.imageList();
        lvFormulas_->clear();
        for (const FormulaListItem& item : controller_.formulaList()) {
            // Passing the list as parent adds the item and hands over its ownership, so clear()
            // deletes it.
            auto* row = new QListWidgetItem(QString::fromStdString(item.caption), lvFormulas_);
            row->setData(Qt::UserRole, QString::fromStdString(item.key));
            row->setToolTip(QString::fromStdString(item.caption));
            // A null picture leaves the item with its caption alone.
            const QImage picture = FormulaPicture(item.iconKey);
            if (!picture.isNull())
                row->setIcon(QIcon(QPixmap::fromImage(picture)));
        }
    }
    // A list that was not filled again keeps its old highlight, which has to go when the
    // controller has no formula chosen.
    if (controller_.selectedKey().empty())
        lvFormulas_->clearSelection();
}

// Returns true only if everything was placed; resizeEvent stores the height on that condition. A
// minimized window is left as it is, since its size says nothing about the layout wanted.
bool frmFormulas::layOut() {
    if (!surface_ || isMinimized())
        return false;
    // Noted before the early return below, so that refresh does not ask for the same layout again
    // each time. A minimized window does not get this far, and a later refresh tries again.
    laidOutWithFile_ = controller_.fileOpen();
    const MainLayout layout =
        ComputeMainLayout(PixelsToTwips(surface_->height(), this), controller_.fileOpen());
    // Works through the columns, each with an upper and a lower button: Calculate above Clear, Add
    // to File above View File, Friction Value Table above Conversions.
    for (int column = 0; column < 3; ++column) {
        QPushButton* upper[3] = {cmdCalculate_, cmdFile_, cmdFriction_};
        QPushButton* lower[3] = {cmdClear_, cmdViewFile_, cmdConversions_};
        PlaceTwips(upper[column], kButtonColumns[column], layout.upperButtonsTop, kButtonWidth,
                   kButtonHeight);
        PlaceTwips(lower[column], kButtonColumns[column], layout.lowerButtonsTop, kButtonWidth,
                   kButtonHeight);
    }
    // Without a file the box and its label are not shown, so their position can stay as it was.
    if (controller_.fileOpen()) {
        PlaceTwips(txtComments_, kCommentsBox.left, layout.commentsTop, kCommentsBox.width,
                   kCommentsBox.height);
        PlaceTwips(lblComments_, kCommentsLabel.left, layout.commentsTop, kCommentsLabel.width,
                   kCommentsLabel.height);
        lblComments_->adjustSize(); // the desktop's face may be wider than the designed one
    }
    if (!layout.complete)
        return false; // a negative panel height: keep the panel and store no height
    txtComments_->setVisible(layout.commentsVisible);
    lblComments_->setVisible(layout.commentsVisible);
    PlaceTwips(panel_, kPanelFrame.left, kPanelFrame.top, kPanelFrame.width,
               layout.panelFrameHeight);
    // The lines around the panel belong to the surface, which must be painted again when the
    // panel's height changes.
    surface_->update();
    return true;
}

void frmFormulas::resizeEvent(QResizeEvent* event) {
    // layOut does its work in any case; its result and isVisible only decide about storing. A
    // height given before the window is on screen, or one that leaves no room for the full layout,
    // does not replace the stored one.
    QMainWindow::resizeEvent(event);
    // The height is stored on every resize, and only then: not on every
    // refresh of the controls while the user types.
    if (layOut() && isVisible())
        settings_.WriteSetting(settings::kWindowSection, settings::kHeight,
                               std::to_string(PixelsToTwips(height(), this)));
}

void frmFormulas::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the run: every other window goes with it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    // Accepted whatever the others did, so a window that refuses to close does not keep this one
    // open.
    event->accept();
}

// Blocks until the user closes the box, so the caller's next step comes after the message has been
// seen.
void frmFormulas::showMessage(const std::string& text, const std::string& title) {
    QMessageBox box(QMessageBox::NoIcon, QString::fromStdString(title),
                    QString::fromStdString(text), QMessageBox::Ok, this);
    box.exec();
}

// Cancelling gives nullopt, while OK on an empty field gives an empty string, so the caller can
// tell the two apart.
std::optional<std::string> frmFormulas::inputBox(const std::string& prompt,
                                                 const std::string& title,
                                                 const std::string& defaultAnswer) {
    bool ok = false;
    QString answer =
        QInputDialog::getText(this, QString::fromStdString(title), QString::fromStdString(prompt),
                              QLineEdit::Normal, QString::fromStdString(defaultAnswer), &ok);
    if (!ok)
        return std::nullopt;
    return answer.toStdString();
}

// The Contents entry of the Help menu uses the same hook with number 0.
void frmFormulas::showHelpTopic(int contextNumber) {
    if (tools.showHelp)
        tools.showHelp(contextNumber);
}

void frmFormulas::resetPanelScroll() {
    if (panel_)
        panel_->scrollToTop();
}

} // namespace velquor

#include "app/windows/frmFormulas.h"

#include "app/logic/CalcFileActions.h"
#include "app/windows/FormulaListView.h"
#include "app/logic/FormulaSearch.h"
#include "app/logic/HelpTopics.h"
#include "app/windows/HelpKey.h"
#include "app/windows/HowCalculatedDialog.h"
#include "app/logic/MainLayout.h"
#include "app/logic/ResultCopy.h"
#include "app/windows/PlotsPanel.h"
#include "app/windows/RangesPanel.h"
#include "app/windows/VariablePanel.h"
#include "base/NumberText.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "common/SaveDialog.h"
#include "common/WindowHelpers.h"
#include "common/WindowPlacement.h"
#include "formulas/Category.h"
#include "plots/Plots.h"
#include "settings/RecentFiles.h"
#include "settings/SettingsStore.h"
#include "solver/Calculation.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QSplitter>
#include <QToolButton>
#include <QVBoxLayout>

#include <numeric>

namespace velquor {

using namespace layout;

namespace {

// The most lines of text the chosen formula's equation may take.
constexpr int kEquationLines = 4;

// An etched line above and below the variable panel.
QFrame* etchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

// The keys the search field hands on (SearchKey); the others it types.
class SearchFieldKeys : public QObject {
public:
    SearchFieldKeys(std::function<bool(SearchKey)> press, QObject* parent)
        : QObject(parent), press_(std::move(press)) {}

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return QObject::eventFilter(watched, event);
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent->modifiers() & ~Qt::KeypadModifier)
            return false;
        switch (keyEvent->key()) {
        case Qt::Key_Down:
            return press_(SearchKey::Down);
        case Qt::Key_Up:
            return press_(SearchKey::Up);
        case Qt::Key_Return:
        case Qt::Key_Enter:
            return press_(SearchKey::Enter);
        case Qt::Key_Escape:
            return press_(SearchKey::Escape);
        default:
            return false;
        }
    }

private:
    std::function<bool(SearchKey)> press_;
};

} // namespace

frmFormulas::frmFormulas(SettingsStore& settings, QWidget* parent)
    : QMainWindow(parent), settings_(settings), controller_(*this, settings) {
    setWindowTitle(kAppTitle);
    // Answers arrive on the analysis thread and are shown on this one.
    ranges_ = std::make_unique<LiveRanges>(settings, [this] {
        QMetaObject::invokeMethod(this, &frmFormulas::showRangeAnswer, Qt::QueuedConnection);
    });
    buildMenus();
    // Two columns: the formula list over the panel, with the comments and the
    // buttons, and beside them, in a wide window, the analysis. In a narrow
    // one the analysis goes under the panel's rows and scrolls with them.
    auto* central = new QWidget(this);
    auto* columns = new QHBoxLayout(central);
    formulaColumn_ = new QWidget(central);
    auto* column = new QVBoxLayout(formulaColumn_);
    column->setContentsMargins(0, 0, 0, 0);
    split_ = new QSplitter(Qt::Vertical, formulaColumn_);
    split_->setChildrenCollapsible(false);
    buildAnalysis(); // before the panel, which forwards its edits
    split_->addWidget(buildFormulaArea());
    split_->addWidget(buildPanelArea());
    split_->installEventFilter(this); // its height shared out again as it changes
    column->addWidget(split_, 1);
    column->addLayout(buildCommentsRow());
    column->addLayout(buildButtons());
    // The window may grow from its designed width but not below it.
    const QMargins margins = columns->contentsMargins();
    formulaColumn_->setMinimumWidth(TwipsToPixels(kWindowWidth, this) - margins.left() -
                                    margins.right());
    columns->addWidget(formulaColumn_, 2);
    analysisColumn_ = new QWidget(central);
    analysisColumn_->setObjectName("analysisColumn");
    // It adds nothing to the window's minimum width: made narrower than the
    // analysis needs, the window takes the analysis back under the panel.
    analysisColumn_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    auto* analysisLayout = new QVBoxLayout(analysisColumn_);
    analysisLayout->setContentsMargins(0, 0, 0, 0);
    analysisColumn_->hide();
    columns->addWidget(analysisColumn_, 3);
    placeAnalysis();
    setCentralWidget(central);
    // A chart is saved where the case files are, under the chart's own name.
    plotsPanel_->askFileName = [this](const QString& title, const QString& filter,
                                      const QString& name) {
        const QString folder = QString::fromStdString(ReadLastFolder(settings_));
        return AskSaveFileName(this, title, filter,
                               folder.isEmpty() ? name : QDir(folder).filePath(name));
    };
    // Copy is also offered where the result is shown: the panel, the
    // equation over it and the analysis.
    for (QWidget* shown : {static_cast<QWidget*>(panel_), static_cast<QWidget*>(picEquation_),
                           static_cast<QWidget*>(rangesPanel_)}) {
        shown->addAction(mnuCopy_);
        shown->setContextMenuPolicy(Qt::ActionsContextMenu);
    }
    // Ctrl+E and the other menu shortcuts work in the value and comments boxes too.
    LetWindowShortcutsWin(*this);
    KeepOnScreenWhenShown(*this);
    refresh();
}

frmFormulas::~frmFormulas() {
    ranges_.reset(); // no answer may arrive while the window is taken apart
}

void frmFormulas::buildMenus() {
    QMenu* file = menuBar()->addMenu("&File");
    mnuFileNew_ = file->addAction("&New/Open File", this, [this] {
        if (tools.newOpenFile)
            tools.newOpenFile();
    });
    // One entry opens and makes files: both the usual keys reach it.
    mnuFileNew_->setShortcuts({QKeySequence::New, QKeySequence::Open});
    mnuFileRecent_ = file->addMenu("Recent &Files");
    // Read when opened: another window or run may have changed the list.
    connect(mnuFileRecent_, &QMenu::aboutToShow, this, &frmFormulas::fillRecentFiles);
    mnuFileClose_ = file->addAction("&Close File", this, [this] {
        if (tools.closeFile)
            tools.closeFile();
    });
    mnuFileVerify_ = file->addAction("&Verify File", this, [this] {
        if (tools.verifyFile)
            tools.verifyFile();
    });
    mnuFileSign_ = file->addAction("&Sign…", this, [this] {
        if (tools.signFile)
            tools.signFile();
    });
    file->addSeparator();
    file->addAction("E&xit", this, [this] {
        if (controller_.fileOpen() && tools.closeFile)
            tools.closeFile();
        close();
    });

    QMenu* edit = menuBar()->addMenu("&Edit");
    mnuFind_ = edit->addAction("&Find Formula", this, &frmFormulas::focusSearch);
    mnuFind_->setShortcut(QKeySequence::Find);
    mnuCopy_ = edit->addAction("&Copy Result", this, &frmFormulas::copyResult);
    mnuCopy_->setShortcut(QKeySequence("Ctrl+Shift+C"));
    // "/" finds as in a browser or a pager; a text box still types it.
    auto* slash = new QShortcut(QKeySequence(Qt::Key_Slash), this);
    connect(slash, &QShortcut::activated, this, &frmFormulas::focusSearch);

    QMenu* formulas = menuBar()->addMenu("F&ormulas");
    for (const Category& category : kCategories) {
        QAction* action = formulas->addAction(category.caption);
        action->setCheckable(true);
        action->setVisible(!category.hidden);
        connect(action, &QAction::triggered, this,
                [this, category] { run([&] { controller_.selectCategory(category); }); });
        categoryActions_[category.number] = action;
    }

    QMenu* system = menuBar()->addMenu("&Measurement System");
    auto addSystem = [this, system](const char* caption, const char* shortcut, Units units) {
        QAction* action = system->addAction(caption);
        action->setCheckable(true);
        action->setShortcut(QKeySequence(shortcut));
        connect(action, &QAction::triggered, this,
                [this, units] { run([=] { controller_.selectMeasurement(units); }); });
        return action;
    };
    mnuEnglish_ = addSystem("&English", "Ctrl+E", Units::English);
    mnuMetric_ = addSystem("&Metric", "Ctrl+M", Units::Metric);

    QMenu* addIns = menuBar()->addMenu("&Add-Ins");
    struct AddInEntry {
        AddIn addIn;
        const char* caption;
        const char* shortcut;
        std::function<void()> Tools::*hook;
        bool visible;
    };
    const AddInEntry entries[] = {
        {AddIn::FormulaCreator, "Formula Creator", "Shift+F1", &Tools::showFormulaCreator, true},
        {AddIn::FrictionTable, "Friction Value Table", "Shift+F2", &Tools::showFriction, true},
        {AddIn::Conversions, "Conversions", "Shift+F3", &Tools::showConversions, true},
        {AddIn::Calculator, "Calculator", "Shift+F4", &Tools::runCalculator, false},
    };
    for (const AddInEntry& entry : entries) {
        auto hook = entry.hook;
        QAction* action = addIns->addAction(entry.caption, this, [this, hook] {
            if (tools.*hook)
                (tools.*hook)();
        });
        action->setShortcut(QKeySequence(entry.shortcut));
        action->setVisible(entry.visible);
        addInActions_.at(static_cast<std::size_t>(entry.addIn)) = action;
    }

    QMenu* analysis = menuBar()->addMenu("&Analysis");
    mnuRanges_ = analysis->addAction("&Ranges");
    mnuRanges_->setCheckable(true);
    mnuRanges_->setShortcut(QKeySequence("Ctrl+R"));
    mnuRanges_->setToolTip("Give each value a range and see the result's range, its Monte Carlo "
                           "spread and plots");
    mnuRanges_->setChecked(ranges_->on());
    connect(mnuRanges_, &QAction::toggled, this, &frmFormulas::switchRanges);
    mnuCase_ = analysis->addAction("&Case…", this, [this] {
        if (tools.showCase)
            tools.showCase();
    });
    mnuCase_->setToolTip("The case of the open file: its details, its variables and the records "
                         "bound to them");

    QMenu* help = menuBar()->addMenu("&Help");
    help->addAction("&About", this, [this] {
        if (tools.showAbout)
            tools.showAbout();
    });
    help->addSeparator();
    help->addAction("Contents", this, [this] { showHelpTopic(kHelpContents); });
    // F1 opens the page of what the window shows: with Ranges on, the analysis.
    QAction* here = help->addAction("Help on This &Window", this,
                                    [this] { showHelpTopic(MainWindowHelpTopic(ranges_->on())); });
    here->setShortcut(QKeySequence::HelpContents);
    QAction* how =
        help->addAction("&How is this calculated?", this, [this] { showHowCalculated(); });
    how->setShortcut(QKeySequence("Ctrl+H"));
}

void frmFormulas::showHowCalculated() {
    if (!howCalculated_) {
        howCalculated_ = new HowCalculatedDialog(controller_, this);
        OpenHelpOnF1(*howCalculated_, kHelpHowCalculated,
                     [this](int topic) { showHelpTopic(topic); });
        PlaceBesideOpenWindows(*howCalculated_, *this);
    }
    howCalculated_->refresh();
    howCalculated_->show();
    howCalculated_->raise();
    howCalculated_->activateWindow();
}

void frmFormulas::usePictureStore(const PictureStore& store) {
    lvFormulas_->setPictureStore(&store);
}

QWidget* frmFormulas::buildFormulaArea() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    txtSearch_ = new QLineEdit(area);
    txtSearch_->setObjectName("txtSearch");
    txtSearch_->setPlaceholderText("Search every category: caption, symbol or key");
    txtSearch_->setClearButtonEnabled(true);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(txtSearch_, 1);
    // The switch beside the search field shares the menu's action.
    cmdRanges_ = new QToolButton(area);
    cmdRanges_->setObjectName("cmdRanges");
    cmdRanges_->setDefaultAction(mnuRanges_);
    cmdRanges_->setToolButtonStyle(Qt::ToolButtonTextOnly);
    searchRow->addWidget(cmdRanges_);
    column->addLayout(searchRow);
    lvFormulas_ = new FormulaListView(area);
    // Small: on a low screen the panel's rows come first, and the list
    // scrolls (or the search finds) the rest.
    lvFormulas_->setMinimumHeight(QFontMetrics(font()).height() * 3);
    column->addWidget(lvFormulas_, 1);
    connect(lvFormulas_, &FormulaListView::formulaChosen, this, &frmFormulas::chooseListRow);
    lblSearchStatus_ = new QLabel(area);
    lblSearchStatus_->setObjectName("lblSearchStatus");
    lblSearchStatus_->hide();
    column->addWidget(lblSearchStatus_);
    connect(txtSearch_, &QLineEdit::textChanged, this, [this] {
        showSearchHits();
        refresh();
    });
    txtSearch_->installEventFilter(
        new SearchFieldKeys([this](SearchKey key) { return pressSearchKey(key); }, txtSearch_));
    return area;
}

QWidget* frmFormulas::buildPanelArea() {
    auto* area = new QWidget(this);
    auto* column = new QVBoxLayout(area);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2); // the rows' height counts on a low screen
    picEquation_ = new QLabel(area);
    picEquation_->setObjectName("picEquation");
    picEquation_->setAlignment(Qt::AlignCenter);
    column->addWidget(picEquation_);
    column->addWidget(etchedLine(area)); // Line1(0)
    panel_ = new VariablePanel(area);
    panel_->setMinimumHeight(QFontMetrics(font()).height() * 4);
    column->addWidget(panel_, 1);
    column->addWidget(etchedLine(area)); // Line1(1)
    connect(panel_, &VariablePanel::rangeEdited, this, [this](int slot, const RowRange& range) {
        ranges_->setRow(slot, range);
        refreshRanges();
    });
    connect(rangesPanel_, &RangesPanel::thresholdEdited, this, [this](const QString& text) {
        ranges_->setThreshold(text.trimmed().toStdString());
        refreshRanges();
    });
    connect(rangesPanel_, &RangesPanel::seedEdited, this, [this](const QString& text) {
        ranges_->setSeed(text.trimmed().toStdString());
        refreshRanges();
    });
    connect(panel_, &VariablePanel::boxEdited, this, [this](int slot, const QString& text) {
        run([=] { controller_.changeBoxText(slot, text.toStdString()); });
    });
    connect(panel_, &VariablePanel::boxLeft, this,
            [this](int slot) { run([=] { controller_.leaveBox(slot); }); });
    // Once the panel's rows are laid out, their height is known.
    connect(panel_, &VariablePanel::contentResized, this, [this] { fitPanel(false); },
            Qt::QueuedConnection);
    connect(panel_, &VariablePanel::enterPressed, this, [this] {
        if (controller_.calculateEnabled())
            run([this] { controller_.calculate(); });
    });
    return area;
}

// The figures and charts of Ranges: beside the formula column in a wide
// window, where the charts grow with the room, else under the panel's rows.
void frmFormulas::buildAnalysis() {
    analysis_ = new QWidget(this);
    analysis_->setObjectName("analysis");
    auto* column = new QVBoxLayout(analysis_);
    column->setContentsMargins(0, 0, 0, 0);
    rangesPanel_ = new RangesPanel(analysis_);
    column->addWidget(rangesPanel_);
    plotsPanel_ = new PlotsPanel(analysis_);
    column->addWidget(plotsPanel_, 1);
    // Wide enough for the threshold and seed row and for charts that read;
    // fixed, so that the width at which it moves beside the panel is too.
    analysis_->setMinimumWidth(
        std::max(analysis_->minimumSizeHint().width(), fontMetrics().averageCharWidth() * 50));
    analysis_->hide();
}

// Where the analysis goes follows the window's width alone, so that showing
// it never changes the width that decided it.
void frmFormulas::placeAnalysis() {
    QWidget* central = analysisColumn_->parentWidget();
    const int spacing = central->layout()->spacing();
    const QMargins margins = central->layout()->contentsMargins();
    const bool beside =
        AnalysisBeside(central->width() - margins.left() - margins.right(),
                       formulaColumn_->minimumWidth(), analysis_->minimumWidth(), spacing);
    if (beside != analysisBeside_ || !analysis_->parentWidget() ||
        analysis_->parentWidget() == this) {
        analysisBeside_ = beside;
        if (beside)
            analysisColumn_->layout()->addWidget(analysis_);
        else
            panel_->setBelowRows(analysis_);
    }
    const bool on = ranges_->on();
    analysis_->setVisible(on);
    analysisColumn_->setVisible(on && beside);
}

// The panel gets the height its rows (and, in a narrow window, the
// analysis) need, the list all the rest down to its minimum. Done again when
// the window's size or the height the panel needs changes; in between, the
// user's own move of the splitter stays.
void frmFormulas::fitPanel(bool always) {
    QWidget* area = split_->widget(1);
    const int spacing = area->layout()->spacing();
    const bool hasEquation = !picEquation_->pixmap().isNull();
    const int equation = hasEquation ? picEquation_->sizeHint().height() + spacing : 0;
    const int rows = area->sizeHint().height() - (picEquation_->isVisible() ? equation : 0) -
                     panel_->belowRowsHeight();
    // The analysis under the rows takes all the room it can, whatever it
    // shows at the moment: the rows above it never move as its answer comes.
    const bool fill = ranges_->on() && !analysisBeside_;
    if (!always && rows == fittedRows_ && fill == fittedFill_)
        return;
    const QList<int> sizes = split_->sizes();
    const int total = std::accumulate(sizes.begin(), sizes.end(), 0);
    if (total <= 0)
        return; // not laid out yet
    fittedRows_ = rows;
    fittedFill_ = fill;
    const ColumnHeights heights = ShareColumnHeight(
        total, split_->widget(0)->minimumSizeHint().height(), rows, equation, fill);
    picEquation_->setVisible(hasEquation && heights.equationShown);
    if (sizes.value(0) != heights.list || sizes.value(1) != heights.panel)
        split_->setSizes({heights.list, heights.panel});
    if (QListWidgetItem* chosen = lvFormulas_->currentItem())
        lvFormulas_->scrollToItem(chosen); // a list made smaller keeps the chosen row in view
}

QLayout* frmFormulas::buildCommentsRow() {
    auto* row = new QHBoxLayout;
    lblComments_ = new QLabel("Comments:", this);
    txtComments_ = new QLineEdit(this);
    txtComments_->setMaxLength(75);
    lblComments_->setBuddy(txtComments_);
    row->addWidget(lblComments_);
    row->addWidget(txtComments_, 1);
    connect(txtComments_, &QLineEdit::textChanged, this,
            [this](const QString& text) { controller_.setComments(text.toStdString()); });
    return row;
}

QLayout* frmFormulas::buildButtons() {
    auto* grid = new QGridLayout;
    auto button = [this](const char* caption, std::function<void()> action) {
        auto* b = new QPushButton(caption, this);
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
    QPushButton* upper[3] = {cmdCalculate_, cmdFile_, cmdFriction_};
    QPushButton* lower[3] = {cmdClear_, cmdViewFile_, cmdConversions_};
    for (int column = 0; column < 3; ++column) {
        grid->addWidget(upper[column], 0, column);
        grid->addWidget(lower[column], 1, column);
        grid->setColumnStretch(column, 1);
    }
    return grid;
}

QListWidget* frmFormulas::formulaList() const {
    return lvFormulas_;
}

void frmFormulas::startUp() {
    // The stored height is in twips; the available area leaves out panels and
    // docks, and the frame's title bar must stay on the screen: a height
    // stored at another scale factor or on a larger screen is clamped.
    const QRect available = AvailableArea(*this);
    const int defaultTwips = PixelsToTwips(available.height(), this) - kDefaultHeightMargin;
    const std::string stored = settings_.ReadSetting(settings::kWindowSection, settings::kHeight,
                                                     std::to_string(defaultTwips));
    std::optional<double> heightTwips = WholeNumber(stored);
    if (!heightTwips || *heightTwips <= 0 || *heightTwips > 1e6)
        heightTwips = defaultTwips;
    MainWindowRequest request;
    request.available = available;
    request.frame = ExpectedFrameMargins(*this);
    request.clientWidth = TwipsToPixels(kWindowWidth, this);
    request.storedClientHeight = TwipsToPixels(static_cast<int>(*heightTwips), this);
    request.topOffset = TwipsToPixels(kWindowTop, this);
    request.minimumClient = minimumSizeHint();
    setGeometry(PlaceMainWindow(request));
    run([this] { controller_.restoreFromSettings(); });
}

void frmFormulas::run(const std::function<void()>& action) {
    action();
    refresh();
}

void frmFormulas::refresh() {
    if (refreshing_ || !panel_)
        return;
    refreshing_ = true;
    setWindowTitle(QString::fromStdString(controller_.title()));
    for (const auto& [number, action] : categoryActions_)
        action->setChecked(number == controller_.category().number);
    mnuEnglish_->setChecked(controller_.units() == Units::English);
    mnuMetric_->setChecked(controller_.units() == Units::Metric);
    refreshFormulaList();
    std::vector<ValueOrigin> origins;
    for (std::size_t slot = 0; slot < controller_.rows().size(); ++slot)
        origins.push_back(controller_.showsCalculatedText(static_cast<int>(slot))
                              ? ValueOrigin::Computed
                              : ValueOrigin::Typed);
    panel_->showRows(controller_.rows(), controller_.lastSlot(), origins);
    refreshChosenPicture();
    cmdCalculate_->setEnabled(controller_.calculateEnabled());
    cmdFile_->setEnabled(controller_.addToFileEnabled());
    cmdViewFile_->setEnabled(controller_.viewFileEnabled());
    mnuFileNew_->setEnabled(!controller_.fileOpen());
    mnuFileClose_->setEnabled(controller_.fileOpen());
    mnuFileVerify_->setEnabled(controller_.fileOpen());
    mnuCase_->setEnabled(controller_.fileOpen());
    mnuFileSign_->setEnabled(controller_.fileOpen());
    mnuFileRecent_->setEnabled(!controller_.fileOpen());
    mnuCopy_->setEnabled(controller_.resultCurrent());
    if (howCalculated_ && howCalculated_->isVisible())
        howCalculated_->refresh();
    const QString comments = QString::fromStdString(controller_.comments());
    if (txtComments_->text() != comments)
        txtComments_->setText(comments);
    // The comments box belongs to an open calculation file.
    lblComments_->setVisible(controller_.fileOpen());
    txtComments_->setVisible(controller_.fileOpen());
    refreshRanges();
    refreshing_ = false;
}

// ---------------------------------------------------------------- Ranges

void frmFormulas::switchRanges(bool on) {
    if (on == ranges_->on())
        return;
    ranges_->setOn(on);
    refreshRanges();
}

void frmFormulas::refreshRanges() {
    ranges_->update(controller_);
    const bool on = ranges_->on();
    mnuRanges_->setChecked(on);
    placeAnalysis();
    rangesPanel_->showSettings(ranges_->threshold(), ranges_->seed());
    std::vector<VariablePanel::RangeLine> lines;
    if (on) {
        const std::vector<bool> editable = ranges_->editableRows(controller_);
        for (std::size_t i = 0; i < editable.size(); ++i) {
            VariablePanel::RangeLine line;
            if (editable[i])
                line = {VariablePanel::RangeLine::Shows::Editor,
                        ranges_->row(static_cast<int>(i)),
                        {},
                        {}};
            lines.push_back(line);
        }
        // A result's range goes under its box, beside nothing to edit.
        for (const OutputView& output : ranges_->view().outputs)
            if (output.slot >= 0 && output.slot < static_cast<int>(lines.size()) &&
                !editable[output.slot])
                lines[output.slot] = {
                    VariablePanel::RangeLine::Shows::Result, {}, output.range, output.rangeWhere};
    }
    panel_->showRangeLines(lines);
    rangesPanel_->showView(ranges_->view(), ranges_->problem());
    rangesPanel_->setBusy(ranges_->busy());
    plotsPanel_->showPlots(ranges_->histogram(), ranges_->sensitivity());
    fitPanel(false);
}

void frmFormulas::showRangeAnswer() {
    if (ranges_->takeAnswer())
        refreshRanges();
}

void frmFormulas::refreshFormulaList() {
    if (showingSearchHits_)
        return; // the hits stay until the search field is emptied or a hit is chosen
    std::vector<std::string> keys;
    for (const FormulaListItem& item : controller_.formulaList())
        keys.push_back(item.key);
    if (keys != shownListKeys_) {
        shownListKeys_ = keys;
        std::vector<FormulaListEntry> entries;
        for (const FormulaListItem& item : controller_.formulaList())
            entries.push_back({item.key, item.caption, item.iconKey, controller_.category(), ""});
        lvFormulas_->showEntries(entries);
    }
    if (controller_.selectedKey().empty())
        lvFormulas_->clearSelection();
    else
        lvFormulas_->selectKey(controller_.selectedKey());
}

void frmFormulas::showSearchHits() {
    const QString query = txtSearch_->text().trimmed();
    showingSearchHits_ = !query.isEmpty();
    shownListKeys_.clear(); // the category's list is shown afresh after a search
    std::vector<FormulaListEntry> entries;
    if (showingSearchHits_)
        for (const FormulaSearchHit& hit : SearchFormulas(query.toStdString(), controller_.units()))
            entries.push_back({hit.item.key, hit.item.caption, hit.item.iconKey, hit.category,
                               hit.category.caption});
    const QString status =
        QString::fromStdString(SearchStatusText(query.toStdString(), entries.size()));
    lblSearchStatus_->setText(status);
    lblSearchStatus_->setVisible(!status.isEmpty());
    if (showingSearchHits_)
        lvFormulas_->showEntries(entries);
}

bool frmFormulas::pressSearchKey(SearchKey key) {
    if (!showingSearchHits_) {
        // With nothing typed, the down arrow goes on into the category's list.
        if (key != SearchKey::Down)
            return false;
        lvFormulas_->setFocus(Qt::TabFocusReason);
        if (!lvFormulas_->currentItem() && lvFormulas_->count() > 0)
            lvFormulas_->setCurrentRow(0, QItemSelectionModel::NoUpdate);
        return true;
    }
    const SearchKeyOutcome outcome =
        PressSearchKey(key, lvFormulas_->currentRow(), lvFormulas_->count());
    if (outcome.clearQuery) {
        txtSearch_->clear();
        return true;
    }
    if (outcome.marked >= 0) {
        lvFormulas_->setCurrentRow(outcome.marked, QItemSelectionModel::ClearAndSelect);
        lvFormulas_->scrollToItem(lvFormulas_->currentItem());
    }
    if (outcome.choose)
        chooseListRow(lvFormulas_->item(outcome.marked), true);
    return true;
}

void frmFormulas::fillRecentFiles() {
    mnuFileRecent_->clear();
    const std::vector<std::string> files = ReadRecentFiles(settings_);
    int number = 0;
    for (const std::string& path : files) {
        // Numbered for the keyboard; the name first, the folder after it.
        const QFileInfo file(QString::fromStdString(path));
        const QString caption = QString("&%1 %2  (%3)")
                                    .arg(++number)
                                    .arg(file.fileName().replace('&', "&&"))
                                    .arg(QDir::toNativeSeparators(file.path()).replace('&', "&&"));
        QAction* entry = mnuFileRecent_->addAction(caption, this, [this, path] {
            if (tools.openRecentFile)
                tools.openRecentFile(path);
        });
        entry->setEnabled(!controller_.fileOpen());
    }
    if (files.empty())
        mnuFileRecent_->addAction("(none)")->setEnabled(false);
}

std::string frmFormulas::clipboardText() const {
    std::optional<CopiedAnalysis> analysis;
    // A figure still being worked out is not copied beside a result it no longer fits.
    if (ranges_->on() && !ranges_->busy())
        analysis = CopiedAnalysis{ranges_->view(), ranges_->seed()};
    return ResultClipboardText(controller_, analysis);
}

void frmFormulas::copyResult() {
    const std::string text = clipboardText();
    if (!text.empty())
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
}

void frmFormulas::focusSearch() {
    txtSearch_->setFocus(Qt::ShortcutFocusReason);
    txtSearch_->selectAll();
}

void frmFormulas::chooseListRow(QListWidgetItem* item, bool moveFocus) {
    const FormulaListEntry* entry = lvFormulas_->entryOf(item);
    if (!entry)
        return;
    const FormulaListEntry chosen = *entry; // the list is rebuilt below
    if (showingSearchHits_) {
        {
            const QSignalBlocker quiet(txtSearch_);
            txtSearch_->clear();
        }
        showingSearchHits_ = false;
        shownListKeys_.clear();
        run([&] {
            controller_.selectCategory(chosen.category);
            controller_.chooseFormula(chosen.key);
        });
    } else {
        run([&] { controller_.chooseFormula(chosen.key); });
    }
    if (!moveFocus)
        return;
    if (QLineEdit* box = panel_->firstEntryBox())
        box->setFocus(Qt::OtherFocusReason);
}

void frmFormulas::refreshChosenPicture() {
    const FormulaListItem* item = controller_.selectedItem();
    const bool shown = item && !controller_.rows().empty() && controller_.rows()[0].visible;
    const std::string key = shown ? StoredPictureName(*item) : std::string();
    // As wide as the column, and no higher than a few lines of text: the
    // rows under it come first.
    const QSize room(formulaColumn_->width(), fontMetrics().height() * kEquationLines);
    if (key == shownPictureKey_ && room == shownPictureRoom_)
        return;
    shownPictureKey_ = key;
    shownPictureRoom_ = room;
    if (key.empty()) {
        picEquation_->clear();
        picEquation_->hide();
        return;
    }
    picEquation_->setPixmap(QPixmap::fromImage(ChosenFormulaPicture(key, *picEquation_, room)));
    picEquation_->show(); // until fitPanel finds the rows need its room
}

bool frmFormulas::eventFilter(QObject* watched, QEvent* event) {
    // Once the splitter has shared out its new height by its own rule.
    if (watched == split_ && event->type() == QEvent::Resize)
        QMetaObject::invokeMethod(
            this, [this] { fitPanel(true); }, Qt::QueuedConnection);
    return QMainWindow::eventFilter(watched, event);
}

void frmFormulas::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    placeAnalysis();
    refreshChosenPicture(); // as wide as the column allows
    // The height is stored on every resize, and only then: not on every
    // refresh of the controls while the user types.
    if (isVisible() && !isMinimized())
        settings_.WriteSetting(settings::kWindowSection, settings::kHeight,
                               std::to_string(PixelsToTwips(height(), this)));
}

void frmFormulas::closeEvent(QCloseEvent* event) {
    // Closing the main window ends the run: every other window goes with it.
    for (QWidget* window : QApplication::topLevelWidgets())
        if (window != this && window->isVisible())
            window->close();
    event->accept();
}

void frmFormulas::showMessage(const std::string& text, const std::string& title) {
    ShowMessageBox(this, QString::fromStdString(text), QString::fromStdString(title));
}

std::optional<std::string> frmFormulas::inputBox(const std::string& prompt,
                                                 const std::string& title,
                                                 const std::string& defaultAnswer) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextValue(QString::fromStdString(defaultAnswer));
    dialog.minimumSizeHint(); // the dialog builds its layout here
    MakeTitleFit(dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue().toStdString();
}

std::optional<std::string> frmFormulas::secretBox(const std::string& prompt,
                                                  const std::string& title) {
    QInputDialog dialog(this);
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(prompt));
    dialog.setTextEchoMode(QLineEdit::Password);
    dialog.minimumSizeHint(); // the dialog builds its layout here
    MakeTitleFit(dialog);
    std::optional<std::string> typed;
    if (dialog.exec() == QDialog::Accepted)
        typed = dialog.textValue().toStdString();
    dialog.setTextValue(QString()); // the dialog keeps no copy of its own
    return typed;
}

std::optional<std::string> frmFormulas::chooseExistingFile(const std::string& title,
                                                           const std::string& filter) {
    // The folder a calculation file was last opened from: keys are kept with the cases.
    const QString chosen = QFileDialog::getOpenFileName(
        this, QString::fromStdString(title), QString::fromStdString(ReadLastFolder(settings_)),
        QString::fromStdString(filter));
    if (chosen.isEmpty())
        return std::nullopt;
    return chosen.toStdString();
}

void frmFormulas::showBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void frmFormulas::showHelpTopic(int contextNumber) {
    if (tools.showHelp)
        tools.showHelp(contextNumber);
}

void frmFormulas::resetPanelScroll() {
    if (panel_)
        panel_->scrollToTop();
}

} // namespace velquor

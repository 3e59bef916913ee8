// Every window of the program, opened at the scale factor the run was
// started with: offscreen (QT_SCALE_FACTOR 1, 1.5 or 2 on a 1280 x 1024
// screen), and on a virtual X screen framed by openbox (1280 x 800 at 1 and
// 1.5, 1920 x 1080 at 1 and 2; tests/support/under-openbox). Every label,
// button and title text fits its widget, every window's frame, title bar
// included, lies inside the screen's available area, and the main window
// shows every row of a formula without scrolling and its analysis beside the
// panel when it is wide.
#include "app/logic/CalcFileActions.h"
#include "app/logic/MainLayout.h"
#include "app/windows/HelpWindow.h"
#include "app/windows/HowCalculatedDialog.h"
#include "app/windows/PlotsPanel.h"
#include "app/windows/RangesPanel.h"
#include "app/windows/VariablePanel.h"
#include "app/windows/VerifyFileWindow.h"
#include "app/windows/frmAbout.h"
#include "app/windows/frmFormulas.h"
#include "app/windows/frmSplash.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "common/Paths.h"
#include "common/WindowHelpers.h"
#include "settings/SettingsStore.h"
#include "tools/conversions/frmConversions.h"
#include "tools/formulacreator/frmFormulaCreator.h"
#include "tools/friction/frmFriction.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/render/ImagePixelSource.h"
#include "viewerwindow/frmViewer.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace velquor;

namespace {

// The lowest screen the main window is made for, in device-independent
// pixels: 1280 x 800 at scale factor 1.5 (1920 x 1080 at 2 gives 540).
constexpr int kLowestScreen = 533;

QString withoutMnemonics(QString text) {
    text.replace("&&", "\x01");
    text.remove('&');
    text.replace("\x01", "&");
    return text;
}

// What does not fit in `window`, one line per fault; empty when all is well.
QStringList faultsOf(QWidget& window) {
    QStringList faults;
    const QString name = window.objectName().isEmpty() ? window.windowTitle() : window.objectName();
    const QRect available = AvailableArea(window);
    if (!available.contains(window.frameGeometry()))
        faults << QString("%1: frame %2,%3 %4x%5 outside the available area %6x%7")
                      .arg(name)
                      .arg(window.frameGeometry().x())
                      .arg(window.frameGeometry().y())
                      .arg(window.frameGeometry().width())
                      .arg(window.frameGeometry().height())
                      .arg(available.width())
                      .arg(available.height());
    if (!window.windowTitle().isEmpty() && window.width() < TitleWidthNeeded(window))
        faults << QString("%1: title \"%2\" cut (%3 < %4)")
                      .arg(name, window.windowTitle())
                      .arg(window.width())
                      .arg(TitleWidthNeeded(window));
    for (QLabel* label : window.findChildren<QLabel*>()) {
        if (!label->isVisibleTo(&window) || label->text().isEmpty() || label->width() <= 0)
            continue;
        const QFontMetrics metrics(label->font());
        const QString text = withoutMnemonics(label->text());
        const int room = label->contentsRect().width() - 2 * label->margin() - label->indent();
        if (label->wordWrap() || Qt::mightBeRichText(text)) {
            const int needed = label->heightForWidth(label->width());
            if (needed > label->height())
                faults << QString("%1: label \"%2\" needs %3 px of height, has %4")
                              .arg(name, text.left(30))
                              .arg(needed)
                              .arg(label->height());
        } else if (metrics.horizontalAdvance(text) > room ||
                   metrics.height() > label->contentsRect().height()) {
            faults << QString("%1: label \"%2\" (%3x%4) in %5x%6")
                          .arg(name, text)
                          .arg(metrics.horizontalAdvance(text))
                          .arg(metrics.height())
                          .arg(room)
                          .arg(label->contentsRect().height());
        }
    }
    for (QAbstractButton* button : window.findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(&window) || button->text().isEmpty())
            continue;
        if (!qobject_cast<QPushButton*>(button))
            continue;
        // The caption on one line, or wrapped where the button is tall
        // enough for it (the Formula Creator's "Show Variables").
        const QFontMetrics metrics(button->font());
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const QRect room = button->rect().adjusted(margin / 2, 0, -margin / 2, 0);
        const QRect wrapped =
            metrics.boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap,
                                 withoutMnemonics(button->text()).trimmed());
        if (wrapped.width() > room.width() || wrapped.height() > room.height())
            faults << QString("%1: button \"%2\" needs %3x%4, has %5x%6")
                          .arg(name, button->text())
                          .arg(wrapped.width())
                          .arg(wrapped.height())
                          .arg(room.width())
                          .arg(room.height());
    }
    return faults;
}

// Under a window manager the frame arrives a moment after a window shows
// (a splash screen gets none).
void waitForFrame(QWidget& window) {
    if (QGuiApplication::platformName() == "xcb") // a frame that never comes is no fault here
        static_cast<void>(QTest::qWaitFor(
            [&] { return window.frameGeometry().top() < window.geometry().top(); }, 1000));
}

// Shows the window, waits for it, and checks it.
QStringList openAndCheck(QWidget& window) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return {window.windowTitle() + ": not shown"};
    waitForFrame(window);
    QTest::qWait(QGuiApplication::platformName() == "xcb" ? 300 : 20);
    return faultsOf(window);
}

QRect rectIn(const QWidget& widget, const QWidget& ancestor) {
    return QRect(widget.mapTo(&ancestor, QPoint(0, 0)), widget.size());
}

// The rows of the panel that show a box, and whether each lies wholly in the
// panel's visible part.
QStringList rowsOutOfView(frmFormulas& window) {
    QStringList faults;
    VariablePanel* panel = window.panel();
    const QRect viewport = rectIn(*panel->viewport(), window);
    for (int slot = 0; panel->entryBox(slot); ++slot) {
        QLineEdit* box = panel->entryBox(slot);
        if (box->isVisibleTo(&window) && !viewport.contains(rectIn(*box, window)))
            faults << QString("row %1 at %2 is out of the panel's view %3..%4")
                          .arg(slot)
                          .arg(rectIn(*box, window).y())
                          .arg(viewport.top())
                          .arg(viewport.bottom());
    }
    if (panel->verticalScrollBar()->maximum() > 0)
        faults << QString("the panel scrolls by %1 px").arg(panel->verticalScrollBar()->maximum());
    return faults;
}

int visibleScrollAreas(QWidget& window) {
    int count = 0;
    for (QScrollArea* area : window.findChildren<QScrollArea*>())
        count += area->isVisibleTo(&window) ? 1 : 0;
    return count;
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void init() {
        // The labels of the last window must not linger into the next.
        for (QWidget* w : QApplication::topLevelWidgets())
            w->close();
    }

    void mainWindow_withAFormulaAndAFileOpen() {
        QSettingsStore settings(dir_.filePath("fit.ini").toStdString());
        // A height stored at a smaller scale factor is far too tall now.
        settings.WriteSetting("frmFormulas", "Height", "30000");
        frmFormulas window(settings);
        window.startUp();
        window.controller().fileOpened("/tmp/fit.vqx", "fit.vqx", true);
        window.categoryAction(Category::DamageCrush)->trigger(); // crush energy: the longest rows
        window.controller().chooseFormula("da1");
        window.refresh();
        const QStringList faults = openAndCheck(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void mainWindow_withRangesOn() {
        QSettingsStore settings(dir_.filePath("fit-ranges.ini").toStdString());
        settings.WriteSetting("Settings", "Ranges", "1");
        frmFormulas window(settings);
        window.startUp();
        window.controller().fileOpened("/tmp/fit.vqx", "fit.vqx", true);
        // Crush energy: the longest rows, each with its range editor.
        window.categoryAction(Category::DamageCrush)->trigger();
        window.controller().chooseFormula("da1");
        window.refresh();
        QStringList faults = openAndCheck(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // A skid with an answer: the result's range, Monte Carlo, threshold,
        // a warning and both charts.
        window.categoryAction(Category::SpeedMphKph)->trigger();
        window.controller().chooseFormula("sp1");
        window.refresh();
        window.controller().changeBoxText(1, "22");
        window.controller().changeBoxText(2, "0.7");
        window.ranges().setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
        window.ranges().setRow(2, {RangeKind::NormalSd, "0.3", ""});
        window.ranges().setThreshold("65");
        window.refresh();
        QVERIFY(QTest::qWaitFor([&] { return !window.rangesBusy(); }, 20000));
        QTest::qWait(20);
        QVERIFY(window.plotsPanel()->isVisible() && window.plotsPanel()->hasHistogram());
        QVERIFY(window.rangesPanel()->warningsLabel()->isVisible());
        faults = faultsOf(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // The formula with the most rows offered, crush energy from six
    // measurements, with a file open: at the window's first-start size every
    // row shows without scrolling, before and after "Add to File".
    void mainWindow_showsEveryRowOfTheLongestFormula() {
        QSettingsStore settings(dir_.filePath("rows.ini").toStdString());
        frmFormulas window(settings);
        if (AvailableArea(window).height() < kLowestScreen)
            QSKIP("the screen is lower than the lowest the window is made for");
        window.startUp();
        const std::string file = dir_.filePath("rows.vqx").toStdString();
        QFile::remove(QString::fromStdString(file));
        QVERIFY(NewOpenFile(window.controller(), window, file,
                            dir_.filePath("template.vqx").toStdString()));
        window.categoryAction(Category::DamageCrush)->trigger();
        window.controller().chooseFormula("da7");
        window.refresh();
        QCOMPARE(window.controller().lastSlot(), 10);
        QStringList faults = openAndCheck(window);
        faults << rowsOutOfView(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));

        const char* values[] = {"300", "1500", "150", "20", "25", "30", "35", "30", "25", "10"};
        for (int slot = 1; slot <= 10; ++slot)
            window.controller().changeBoxText(slot, values[slot - 1]);
        window.controller().calculate();
        window.refresh();
        QVERIFY(window.addToFileButton()->isEnabled());
        const FormulaListItem* item = window.controller().selectedItem();
        QVERIFY(item);
        QVERIFY(AddToFile(window.controller(), window,
                          ImagePixelSource(FormulaPicture(StoredPictureName(*item)))));
        window.refresh();
        QTest::qWait(20);
        QVERIFY(!window.controller().addToFileEnabled());
        QVERIFY(!window.panel()->entryBox(0)->text().isEmpty());
        faults = rowsOutOfView(window);
        faults << faultsOf(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    // Made as wide as the screen, the window puts the analysis in a column
    // of its own beside the list and panel, with the charts larger; made
    // narrow again, the analysis goes back under the rows. One scroll area
    // (the panel's) at most, besides the formula list.
    void mainWindow_wideAndNarrowWithRangesOn() {
        QSettingsStore settings(dir_.filePath("wide.ini").toStdString());
        settings.WriteSetting("Settings", "Ranges", "1");
        frmFormulas window(settings);
        window.startUp();
        window.categoryAction(Category::SpeedMphKph)->trigger();
        window.controller().chooseFormula("sp1");
        window.refresh();
        window.controller().changeBoxText(1, "22");
        window.controller().changeBoxText(2, "0.7");
        window.ranges().setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
        window.ranges().setRow(2, {RangeKind::UniformLowHigh, "0.65", "0.75"});
        window.ranges().setThreshold("65");
        window.refresh();
        QStringList faults = openAndCheck(window);
        QVERIFY(QTest::qWaitFor([&] { return !window.rangesBusy(); }, 20000));
        QTest::qWait(20);
        PlotsPanel* plots = window.plotsPanel();
        QVERIFY(plots->isVisible() && plots->hasHistogram());
        QVERIFY(window.panel()->isAncestorOf(plots)); // narrow: under the rows
        QCOMPARE(visibleScrollAreas(window), 1);
        const QSize narrowCharts = plots->size();

        const QRect available = AvailableArea(window);
        const QMargins frame = FrameMargins(window);
        window.setGeometry(available.marginsRemoved(frame));
        QTest::qWait(QGuiApplication::platformName() == "xcb" ? 500 : 50);
        faults << faultsOf(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Twice its designed width leaves the analysis room enough beside it.
        const bool wideEnough = window.width() >= 2 * TwipsToPixels(layout::kWindowWidth, &window);
        const bool beside = window.analysisBeside();
        QVERIFY(beside || !wideEnough);
        if (beside) {
            faults << rowsOutOfView(window);
            QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
            QVERIFY(!window.panel()->isAncestorOf(plots));
            QVERIFY(rectIn(*plots, window).left() > rectIn(*window.panel(), window).right());
            // More room for the charts (stacked, in a column not much wider).
            QVERIFY(plots->width() * plots->height() >
                    2 * narrowCharts.width() * narrowCharts.height());
            QCOMPARE(visibleScrollAreas(window), 1);
        }

        window.resize(window.minimumSizeHint().width(), window.height());
        QTest::qWait(QGuiApplication::platformName() == "xcb" ? 500 : 50);
        QVERIFY(window.panel()->isAncestorOf(plots));
        QVERIFY(plots->isVisible());
        faults = faultsOf(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        if (!beside)
            QSKIP("the screen is too narrow for the analysis beside the panel");
    }

    void mainWindow_atItsMinimumNothingOverlaps() {
        QSettingsStore settings(dir_.filePath("fit.ini").toStdString());
        frmFormulas window(settings);
        window.startUp();
        window.controller().fileOpened("/tmp/fit.vqx", "fit.vqx", true);
        window.categoryAction(Category::Acceleration)->trigger();
        window.controller().chooseFormula("ac2");
        window.refresh();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.resize(400, 250); // the size at which the old window overlapped itself
        QTest::qWait(20);
        QVERIFY(window.width() >= window.minimumSizeHint().width());
        QVERIFY(window.height() >= window.minimumSizeHint().height());
        const QStringList faults = faultsOf(window);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // The panel, the comments box and the buttons lie one below the other.
        const auto bottomOf = [&](QWidget* w) {
            return w->mapTo(&window, QPoint(0, w->height())).y();
        };
        const auto topOf = [&](QWidget* w) { return w->mapTo(&window, QPoint(0, 0)).y(); };
        QVERIFY(bottomOf(window.panel()) <= topOf(window.commentsBox()));
        QVERIFY(bottomOf(window.commentsBox()) <= topOf(window.calculateButton()));
    }

    void messageAndInputBoxes() {
        QSettingsStore settings(dir_.filePath("fit.ini").toStdString());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QStringList faults;
        auto checkModal = [&faults] {
            QTimer::singleShot(50, [&faults] {
                if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget())) {
                    faults << faultsOf(*modal);
                    modal->reject();
                } else {
                    faults << "no dialog";
                }
            });
        };
        checkModal();
        window.showMessage("6 : Overflow", "Velquor");
        checkModal();
        window.inputBox("Enter the number of surfaces:", "Number of Surfaces", "1");
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void splashAndAboutBox() {
        frmSplash splash;
        splash.setObjectName("frmSplash");
        QStringList faults = openAndCheck(splash);
        frmAbout about;
        faults << openAndCheck(about);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void helpWindowBesideTheMainWindow() {
        QSettingsStore settings(dir_.filePath("fit.ini").toStdString());
        frmFormulas window(settings);
        window.startUp();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        HelpWindow help(DataDirectory() + "help/", &window);
        QVERIFY(help.showTopic(0));
        QVERIFY(QTest::qWaitForWindowExposed(&help));
        QTest::qWait(20);
        const QStringList faults = faultsOf(help);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // Beside the main window: never over all of it.
        QVERIFY(!help.frameGeometry().contains(window.frameGeometry()));
        QVERIFY(help.frameGeometry().right() > window.frameGeometry().right() ||
                help.frameGeometry().left() < window.frameGeometry().left());
    }

    void toolWindows() {
        QStringList faults;
        frmConversions conversions;
        faults << openAndCheck(conversions);
        frmFriction friction;
        faults << openAndCheck(friction);
        frmFormulaCreator creator;
        faults << openAndCheck(creator);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void analysisWindows() {
        QSettingsStore settings(dir_.filePath("fit.ini").toStdString());
        frmFormulas window(settings);
        window.startUp();
        window.controller().chooseFormula("sp1");
        window.refresh();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        for (QAction* action : window.findChildren<QAction*>())
            if (action->text() == "&How is this calculated?")
                action->trigger();
        QVERIFY(window.howCalculatedDialog());
        QStringList faults = openAndCheck(*window.howCalculatedDialog());
        const std::string path = dir_.filePath("fit.vqx").toStdString();
        velquor::testing::WriteCalcFile(
            path, {velquor::testing::MakeRecord("Speed from skidmarks",
                                                {{"s", "59.6794", "KPH", "Speed"}})});
        VerifyFileWindow verifier(path, "fit.vqx", &window);
        verifier.setObjectName("VerifyFileWindow");
        faults << openAndCheck(verifier);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void viewer() {
        const std::string path = dir_.filePath("fit.vqx").toStdString();
        velquor::testing::WriteCalcFile(
            path, {velquor::testing::MakeRecord(
                      "Speed from skidmarks",
                      {{"s", "59.6794", "KPH", "Speed"}, {"d", "20", "m", "Skid distance"}})});
        QPointer<frmViewer> viewer = new frmViewer(path, "fit.vqx");
        const QStringList faults = openAndCheck(*viewer);
        viewer->close();
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(WindowFitTest)
#include "WindowFitTest.moc"

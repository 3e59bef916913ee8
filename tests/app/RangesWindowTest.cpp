// The Ranges switch in the real main window, offscreen: the window is the same
// before and after, the result's range, probability and warnings appear as
// the user types, and "Add to File" stores what velquor-cli stores.
#include "app/windows/ApplicationShell.h"
#include "app/logic/CalcFileActions.h"
#include "app/windows/PlotsPanel.h"
#include "app/windows/RangesPanel.h"
#include "app/windows/VariablePanel.h"
#include "app/windows/frmFormulas.h"
#include "settings/SettingsStore.h"
#include "support/LocaleCheck.h"
#include "support/MainWindowDriver.h"

#include <QAction>
#include <QComboBox>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace velquor;
using testing::choose;
using testing::OpenWindow;
using Field = VariablePanel::RangeField;

namespace {

// Sends real key events, so the window reacts as it does to a user, one key at a time. Selecting
// all first makes the new text replace the old one. QVERIFY in a helper leaves only the helper:
// with a missing or hidden field the failure is recorded and nothing is typed, but the calling
// test runs on.
void typeInto(QLineEdit* field, const QString& text) {
    QVERIFY(field && field->isVisible());
    field->setFocus();
    field->selectAll();
    QTest::keyClicks(field, text);
}

// Every widget of the window with its place and whether it shows.
QStringList layoutOf(QWidget& window) {
    QStringList lines;
    // Places are taken relative to the window, so a widget shifted only because its parent moved
    // still shows up. The lines keep the order of the widget tree, and two snapshots match only if
    // that order matches too.
    for (QWidget* w : window.findChildren<QWidget*>())
        if (w->isVisibleTo(&window))
            lines << QString("%1 %2 %3,%4 %5x%6")
                         .arg(w->metaObject()->className(), w->objectName())
                         .arg(w->mapTo(&window, QPoint(0, 0)).x())
                         .arg(w->mapTo(&window, QPoint(0, 0)).y())
                         .arg(w->width())
                         .arg(w->height());
    lines << QString("window %1x%2").arg(window.width()).arg(window.height());
    return lines;
}

// Types sp1's d = 22 and f = 0.7 with the ranges d 20..24 and f 0.65..0.75.
void enterSkidCase(frmFormulas& window) {
    // The formula must be chosen before anything is typed, since choosing another one forgets the
    // ranges and the threshold. Box 0 stays empty, which makes s the unknown. The analysis may
    // still be running on return, so callers wait with waitForAnswer before they read an answer.
    choose(window, Category::SpeedMphKph, "sp1");
    typeInto(window.panel()->entryBox(1), "22");
    typeInto(window.panel()->entryBox(2), "0.7");
    typeInto(window.panel()->rangeField(1, Field::First), "20");
    typeInto(window.panel()->rangeField(1, Field::Second), "24");
    typeInto(window.panel()->rangeField(2, Field::First), "0.65");
    typeInto(window.panel()->rangeField(2, Field::Second), "0.75");
}

// Events are still handled during the wait, which a plain sleep would block. It returns true at
// once when the window is not busy, so it belongs after the typing that starts an analysis. After
// 20 seconds it gives up and returns false.
bool waitForAnswer(frmFormulas& window) {
    return QTest::qWaitFor([&] { return !window.rangesBusy(); }, 20000);
}

// Text that cannot be parsed gives a warning with its first 200 bytes and an empty object. Members
// read from that come back as 0, empty or undefined, so a caller has to check a value that cannot
// pass by default.
QJsonObject parsed(const QByteArray& json) {
    QJsonParseError error;
    QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qWarning() << error.errorString() << json.left(200);
    return document.object();
}

// Returns nothing if the program does not start or runs longer than 60 seconds. The exit code and
// the error output are not looked at, so a failed command shows only through what is absent from
// the returned text.
QByteArray runCli(const QStringList& arguments) {
    QProcess cli; // started directly, no shell between
    cli.start(VELQUOR_CLI, arguments);
    if (!cli.waitForFinished(60000))
        return {};
    return cli.readAllStandardOutput();
}

} // namespace

// Qt Test runs each private slot as a test of its own, in the order declared, with initTestCase
// once at the start and init before every test. The tests share one temporary directory, which
// goes when the object does.
class RangesWindowTest : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    std::string iniPath() const { return dir_.filePath("velquor.ini").toStdString(); }

private slots:
    // A run under the comma-decimal locale proves something only in that locale.
    void initTestCase() {
        // When this fails, Qt Test runs none of the tests below, so a wrong locale cannot pass
        // unnoticed.
        const std::string complaint = velquor::testing::DecimalPointComplaint();
        QVERIFY2(complaint.empty(), complaint.c_str());
    }

    // Each test starts without stored settings. Most tests switch Ranges on with trigger(), which
    // toggles: a switch remembered as on from the test before would be turned off instead.
    void init() { QFile::remove(dir_.filePath("velquor.ini")); }

    void onThenOff_restoresTheWindowExactly() {
        OpenWindow w(iniPath());
        QVERIFY(QTest::qWaitForWindowExposed(&w.window));
        w.window.controller().fileOpened("/tmp/case.vqx", "case.vqx", true);
        choose(w.window, Category::SpeedMphKph, "sp1");
        typeInto(w.window.panel()->entryBox(1), "22");
        // Lets pending layout work finish, so that the snapshot holds settled places and not those
        // of a layout still under way.
        QTest::qWait(20);
        const QStringList before = layoutOf(w.window);
        QVERIFY(!w.window.rangesPanel()->isVisible());
        QVERIFY(!w.window.panel()->rangeKindBox(1)->isVisible());

        // The switch is turned on by the keyboard here and off by the button below, so both ways
        // are covered. Menu action and button must show the same state whichever of them was used.
        QTest::keyClick(&w.window, Qt::Key_R, Qt::ControlModifier);
        QVERIFY(w.window.rangesAction()->isChecked());
        QVERIFY(w.window.rangesButton()->isChecked());
        QVERIFY(w.window.rangesPanel()->isVisible());
        // Each entry row gains an editor; the slot to be solved (s) gets none.
        QVERIFY(!w.window.panel()->rangeKindBox(0)->isVisible());
        QVERIFY(w.window.panel()->rangeKindBox(1)->isVisible());
        QVERIFY(w.window.panel()->rangeKindBox(2)->isVisible());
        // The comparisons with velquor-cli further down pass no seed to it, so they rely on the
        // window starting with seed 1.
        QCOMPARE(w.window.rangesPanel()->seedField()->text(), QString("1"));
        QTest::qWait(20);
        // Shows that the snapshot does notice the switch. Without this, the comparison after
        // switching off could pass while proving nothing.
        QVERIFY(layoutOf(w.window) != before);

        QTest::mouseClick(w.window.rangesButton(), Qt::LeftButton);
        QVERIFY(!w.window.rangesAction()->isChecked());
        // The scroll area may show its scroll bar for a moment while the rows
        // shrink back; the layout it settles on is the one before.
        QTRY_COMPARE(layoutOf(w.window), before);
        // The default given is an empty text, so "0" can only come from a stored setting and not
        // from a missing one.
        QCOMPARE(w.settings.ReadSetting("Settings", "Ranges", ""), std::string("0"));
    }

    // With Ranges on, every row keeps its place in the window when the line
    // under the row above it shows an editor, a result's range or nothing.
    void rowsKeepTheirPlacesAsRangeLinesComeAndGo() {
        OpenWindow w(iniPath());
        w.window.rangesAction()->trigger();
        choose(w.window, Category::SpeedMphKph, "sp1");
        VariablePanel* panel = w.window.panel();
        const auto tops = [&] {
            QList<int> tops;
            for (int slot = 0; slot <= 2; ++slot)
                tops << panel->entryBox(slot)->mapTo(&w.window, QPoint(0, 0)).y();
            return tops;
        };
        QTest::qWait(20);
        // Taken with Ranges already on, while the line under row 0 shows neither an editor nor a
        // result. The later comparisons therefore prove that the space for that line is kept even
        // when it is empty.
        const QList<int> before = tops();
        QVERIFY(!panel->rangeResult(0)->isVisible());
        QVERIFY(!panel->rangeKindBox(0)->isVisible());

        typeInto(panel->entryBox(1), "22");
        typeInto(panel->entryBox(2), "0.7");
        typeInto(panel->rangeField(1, Field::First), "20");
        typeInto(panel->rangeField(1, Field::Second), "24");
        QVERIFY(waitForAnswer(w.window));
        QTest::qWait(20);
        QVERIFY(panel->rangeResult(0)->isVisible()); // the result's range came
        QCOMPARE(tops(), before);

        // The button is found by its caption. If no button carried it, nothing would be cleared
        // and the result's range would still be visible below, failing the test.
        for (QPushButton* button : w.window.findChildren<QPushButton*>())
            if (button->text() == "Clear")
                QTest::mouseClick(button, Qt::LeftButton);
        QTest::qWait(20);
        QVERIFY(!panel->rangeResult(0)->isVisible()); // and went
        QCOMPARE(tops(), before);
    }

    // Each chart's context menu saves that chart; Copy with Ranges on puts
    // the analysis under the result.
    void chartsSaveAndCopyTakesTheAnalysis() {
        OpenWindow w(iniPath());
        w.window.rangesAction()->trigger();
        enterSkidCase(w.window);
        w.window.calculateButton()->click();
        QVERIFY(waitForAnswer(w.window));
        PlotsPanel* plots = w.window.plotsPanel();
        // The centre of each chart's area must lead back to the same chart, so that a click on a
        // chart picks that one and not its neighbour.
        for (PlotsPanel::Chart chart : {PlotsPanel::Chart::Histogram, PlotsPanel::Chart::Sensitivity})
            QCOMPARE(plots->chartAt(plots->areaOf(chart).center().toPoint()), std::optional(chart));
        QStringList asked;
        QString answer = dir_.filePath("histogram.svg");
        // Stands in for the file dialog, which would wait for a user. It holds references to the
        // two locals above, so setting the answer again before the second save gives that save its
        // own name.
        plots->askFileName = [&](const QString& title, const QString& filter, const QString&) {
            asked << title + " | " + filter;
            return std::optional<QString>(answer);
        };
        plots->saveChart(PlotsPanel::Chart::Histogram);
        answer = dir_.filePath("sensitivity.png");
        plots->saveChart(PlotsPanel::Chart::Sensitivity);
        QCOMPARE(asked, QStringList({"Save Histogram | PNG Image (*.png);;SVG Drawing "
                                     "(*.svg);;PDF Document (*.pdf)",
                                     "Save Sensitivity Chart | PNG Image (*.png);;SVG Drawing "
                                     "(*.svg);;PDF Document (*.pdf)"}));
        // The two file names end differently, and each file must hold its own format: the first is
        // searched for SVG markup, the second has to load as an image. QImage is null for a file
        // that is missing or cannot be decoded.
        QFile svg(dir_.filePath("histogram.svg"));
        QVERIFY(svg.open(QIODevice::ReadOnly));
        QVERIFY(svg.readAll().contains("<svg"));
        QVERIFY(!QImage(dir_.filePath("sensitivity.png")).isNull());

        const QString copied = QString::fromStdString(w.window.clipboardText());
        const QString result = w.window.panel()->entryBox(0)->text();
        // The result line is built from what box 0 shows, so the copied figure must equal the
        // displayed one, with the range on the very next line.
        QVERIFY2(copied.startsWith(QString("s = %1 KPH\nRange s: ").arg(result)),
                 qPrintable(copied));
        QVERIFY2(copied.contains("\nMonte Carlo s: median "), qPrintable(copied));
        QVERIFY2(copied.endsWith("\nSeed 1\n"), qPrintable(copied));
    }

    void switchIsRememberedForTheNextRun() {
        {
            // The block destroys the first window before the second opens on the same settings
            // path, so the switch has to survive in the stored settings and not in the window.
            OpenWindow w(iniPath());
            w.window.rangesAction()->trigger();
        }
        OpenWindow again(iniPath());
        QVERIFY(again.window.rangesAction()->isChecked());
        QVERIFY(again.window.rangesPanel()->isVisibleTo(&again.window));
    }

    void skidCase_showsTheRangeWhereItsEndsAreReachedAndTheProbability() {
        OpenWindow w(iniPath());
        w.window.rangesAction()->trigger();
        enterSkidCase(w.window);
        QVERIFY(waitForAnswer(w.window));
        QLabel* range = w.window.panel()->rangeResult(0);
        QVERIFY(range->isVisible());
        // The figures fit s = 15.95 · √(d · f), which rises with both inputs, so the ends lie at
        // the corners of the ranges: 15.95 · √(20 · 0.65) = 57.5085 and 15.95 · √(24 · 0.75) =
        // 67.6701.
        QCOMPARE(range->text(), QString::fromUtf8("57.5085 – 67.6701 KPH"));
        QCOMPARE(range->toolTip(), QString("lowest 57.5085 KPH at d = 20 m, f = 0.65\n"
                                           "highest 67.6701 KPH at d = 24 m, f = 0.75"));
        RangesPanel* panel = w.window.rangesPanel();
        QVERIFY2(panel->monteCarloLabel()->text().startsWith("Monte Carlo s: median 62."),
                 qPrintable(panel->monteCarloLabel()->text()));
        QVERIFY2(panel->monteCarloLabel()->text().endsWith(" KPH"),
                 qPrintable(panel->monteCarloLabel()->text()));
        // No threshold has been typed yet, so there is no probability to state and its label takes
        // no place.
        QVERIFY(panel->probabilityLabel()->text().isEmpty());
        QVERIFY(!panel->probabilityLabel()->isVisible());
        QCOMPARE(panel->thresholdUnitLabel()->text(), QString("KPH"));
        QVERIFY(w.window.plotsPanel()->isVisible());
        QVERIFY(w.window.plotsPanel()->hasHistogram());
        QVERIFY(w.window.plotsPanel()->hasSensitivity());

        typeInto(panel->thresholdField(), "65");
        // Typing returned at once: the analysis runs elsewhere, marked busy,
        // with the last answer still shown.
        QVERIFY(w.window.rangesBusy());
        QVERIFY(panel->busyMark()->isVisible());
        QCOMPARE(range->text(), QString::fromUtf8("57.5085 – 67.6701 KPH"));
        QVERIFY(waitForAnswer(w.window));
        QVERIFY(!panel->busyMark()->isVisible());
        // The share of samples at or above 65, as velquor-cli's JSON gives it.
        const QJsonObject cli =
            parsed(runCli({"solve", "sp1", "--set", "1=22", "--set", "2=0.7", "--vary", "1=20..24",
                           "--vary", "2=0.65..0.75", "--above", "65", "--json"}));
        const QJsonObject threshold = cli["monte_carlo"].toObject()["threshold"].toObject();
        const double probability = threshold["probability"].toDouble();
        // A member missing from the JSON would read as 0, so the lower bound catches a failed
        // command. The bounds also keep the case telling: a share near 0 or 1 would match too
        // easily.
        QVERIFY(probability > 0.1 && probability < 0.5);
        const auto percent = [](double share) { return QString::number(share * 100, 'f', 2); };
        QCOMPARE(panel->probabilityLabel()->text(),
                 QString::fromUtf8("P(s ≥ 65 KPH) = %1% (95% confidence %2% – %3%, 100000 samples)")
                     .arg(percent(probability), percent(threshold["ci95_low"].toDouble()),
                          percent(threshold["ci95_high"].toDouble())));
        QVERIFY(panel->probabilityLabel()->isVisible());
        QVERIFY(!panel->warningsLabel()->isVisible());

        // The threshold was typed for this formula's speed: another formula
        // starts without one, its field showing its own result's unit.
        choose(w.window, Category::SpeedMphKph, "sp3");
        QVERIFY(panel->thresholdField()->text().isEmpty());
        QVERIFY(w.window.ranges().threshold().empty());
        QVERIFY(!panel->probabilityLabel()->isVisible());
        // Going back to the first formula does not bring its 65 back: the threshold is forgotten,
        // not kept for each formula.
        choose(w.window, Category::SpeedMphKph, "sp1");
        QVERIFY(panel->thresholdField()->text().isEmpty());
    }

    // sp3 with Wa varied: Sa does not depend on Wa, and its samples differ in
    // the last bits only. The histogram of so narrow a range once drew ticks
    // for ever; it is painted as one value at once.
    void resultThatDoesNotMove_isChartedAtOnce() {
        OpenWindow w(iniPath());
        w.window.rangesAction()->trigger();
        choose(w.window, Category::SpeedMphKph, "sp3");
        const char* values[] = {"50", "1500", "1400", "60", "50"};
        // Box 0 is left empty as the unknown, so the values start at box 1: box 1 gets values[0] =
        // 50, box 2 gets values[1] = 1500. Row 2 is the one varied, from 1400 to 1600 around that
        // 1500.
        for (int box = 1; box <= 5; ++box)
            typeInto(w.window.panel()->entryBox(box), values[box - 1]);
        typeInto(w.window.panel()->rangeField(2, Field::First), "1400");
        typeInto(w.window.panel()->rangeField(2, Field::Second), "1600");
        QVERIFY(waitForAnswer(w.window));
        QVERIFY(w.window.plotsPanel()->hasHistogram());
        QElapsedTimer clock;
        clock.start();
        // grab() paints the panel before it returns, so the clock measures the drawing itself. The
        // limit catches slow painting; painting without end would never reach the check.
        const QImage charts = w.window.plotsPanel()->grab().toImage();
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(!charts.isNull());
        // The histogram (the left half of the panel) is drawn: its bar, axis and labels.
        const QRect histogram =
            w.window.plotsPanel()->rect().adjusted(0, 0, -charts.width() / 2, 0);
        int drawn = 0;
        // Counts pixels darker than 200 on the lightness scale of 0 to 255. An empty chart on a
        // light ground would give close to none, so more than 300 means that something was really
        // drawn.
        for (int x = histogram.left(); x < histogram.right(); ++x)
            for (int y = histogram.top(); y < histogram.bottom(); ++y)
                drawn += charts.pixelColor(x, y).lightness() < 200;
        QVERIFY2(drawn > 300, qPrintable(QString::number(drawn)));
    }

    void partWithoutAnswer_isWarnedInline() {
        OpenWindow w(iniPath());
        w.window.rangesAction()->trigger();
        choose(w.window, Category::SpeedMphKph, "sp5"); // Ss = √(Sc² − Se²)
        // With Sc = 30, Se = 25 gives √(900 − 625) ≈ 16.58, but Se = 40 gives the root of 900 −
        // 1600 = −700. The range 20..40 thus has answers up to Se = 30 and none beyond it.
        typeInto(w.window.panel()->entryBox(0), "30");
        typeInto(w.window.panel()->entryBox(2), "25");
        typeInto(w.window.panel()->rangeField(2, Field::First), "20");
        typeInto(w.window.panel()->rangeField(2, Field::Second), "40");
        QVERIFY(waitForAnswer(w.window));
        QLabel* warnings = w.window.rangesPanel()->warningsLabel();
        QVERIFY(warnings->isVisible());
        QVERIFY2(warnings->text().startsWith("Part of the ranges has no answer: at Se = "),
                 qPrintable(warnings->text()));
        QVERIFY(warnings->text().contains("Cannot take the Sqare root of a negative number"));
        QVERIFY(!QApplication::activeModalWidget());
        // A range that cannot be read is named in the same place.
        typeInto(w.window.panel()->rangeField(2, Field::Second), "10");
        QTRY_VERIFY(warnings->text().startsWith("The range of Se cannot be read"));
        QVERIFY(!QApplication::activeModalWidget());
    }

    void normalKind_takesOneFieldAndDropsTheLowEnd() {
        OpenWindow w(iniPath());
        w.window.rangesAction()->trigger();
        choose(w.window, Category::SpeedMphKph, "sp1");
        QComboBox* kind = w.window.panel()->rangeKindBox(1);
        QVERIFY(w.window.panel()->rangeField(1, Field::Second)->isVisible());
        typeInto(w.window.panel()->rangeField(1, Field::First), "20");
        // Setting the index from code does not emit activated, which Qt sends only for a user's
        // choice, so the signal is emitted by hand to act as one. The normal kind is taken to be
        // the last entry, and the text check below confirms it.
        kind->setCurrentIndex(kind->count() - 1);
        emit kind->activated(kind->count() - 1);
        QCOMPARE(kind->currentText(), QString("normal, SD"));
        QVERIFY(!w.window.panel()->rangeField(1, Field::Second)->isVisible());
        QCOMPARE(w.window.panel()->rangeField(1, Field::First)->placeholderText(), QString("SD"));
        // The low end typed before is no SD.
        QVERIFY(w.window.panel()->rangeField(1, Field::First)->text().isEmpty());
        // The stored row must be emptied along with the field, or the old low end of 20 would be
        // analysed as a standard deviation.
        QCOMPARE(w.window.ranges().row(1).first, std::string());
    }

    void addToFile_storesWhatTheCommandLineStores() {
        QTemporaryDir work;
        // Declared before the shell that is given it, so it is destroyed after the shell.
        QSettingsStore settings(work.filePath("velquor.ini").toStdString());
        ApplicationShell shell(settings);
        shell.startUp();
        frmFormulas& window = shell.window();
        const std::string file = work.filePath("case.vqx").toStdString();
        QVERIFY(NewOpenFile(window.controller(), window, file,
                            work.filePath("template.vqx").toStdString()));
        window.refresh();
        window.rangesAction()->trigger();
        enterSkidCase(window);
        typeInto(window.rangesPanel()->thresholdField(), "65");
        // Nothing waits for the live analysis between typing the threshold and adding to the file.
        // What is stored must match the typed values even if their live answer has not arrived
        // yet.
        QTest::mouseClick(window.calculateButton(), Qt::LeftButton);
        QVERIFY(window.addToFileButton()->isEnabled());
        QTest::mouseClick(window.addToFileButton(), Qt::LeftButton);
        QVERIFY(!window.addToFileButton()->isEnabled());

        const QJsonObject dump = parsed(runCli({"dump", "--json", QString::fromStdString(file)}));
        const QJsonArray records = dump["records"].toArray();
        // A failed dump gives an empty array and stops the test here, before the first record is
        // read.
        QCOMPARE(records.size(), 1);
        const QJsonObject uncertainty =
            records[0].toObject()["calculation"].toObject()["uncertainty"].toObject();
        // Needed before the comparison below: two missing members compare as equal, so an absent
        // analysis and a failed command would otherwise agree.
        QVERIFY(!uncertainty.isEmpty());
        const QJsonObject cli =
            parsed(runCli({"solve", "sp1", "--set", "1=22", "--set", "2=0.7", "--vary", "1=20..24",
                           "--vary", "2=0.65..0.75", "--above", "65", "--json"}));
        for (const char* member : {"varied", "range", "monte_carlo", "sensitivity", "notes"})
            QVERIFY2(uncertainty[member] == cli[member], member);
        const QJsonObject monteCarlo = uncertainty["monte_carlo"].toObject();
        QCOMPARE(monteCarlo["seed"].toInt(), 1);
        QCOMPARE(monteCarlo["samples"].toInt(), 100000);
        // The two fields 20 and 24 are stored as the one text that --vary takes on the command
        // line.
        QCOMPARE(uncertainty["varied"].toArray()[0].toObject()["given"].toString(),
                 QString("20..24"));
        QCOMPARE(uncertainty["range"].toObject()["low"].toObject()["value"].toDouble(),
                 cli["range"].toObject()["low"].toObject()["value"].toDouble());
        // verify runs the stored analysis again from its stored settings.
        const QByteArray verified = runCli({"verify", QString::fromStdString(file)});
        QVERIFY2(verified.contains("record 1: ok"), verified.constData());
    }
};

// Supplies main() with the application object that widgets need. The moc file has to be included
// below because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(RangesWindowTest)
#include "RangesWindowTest.moc"

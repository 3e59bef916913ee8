// The viewer window offscreen: it opens on a file, its panel scrolls over
// exactly the drawing, Enter prints and Esc saves the image, through the port.
#include "calcfile/CalculationTable.h"
#include "common/WindowHelpers.h"
#include "support/PdfReadBack.h"
#include "viewer/ViewerFixtures.h"
#include "viewerwindow/DrawingPanel.h"
#include "viewerwindow/frmViewer.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPointer>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

using namespace velquor;
using namespace velquor::testing;

namespace {

// Stands in for the dialogs the window asks for through ViewerPort: it logs every request and
// replies from saveAnswer and pdfAnswer. Both start out empty, which the window sees as a
// cancelled dialog. An answer stays in force for later requests until a test changes it or init()
// resets the port.
class RecordingPort : public ViewerPort {
public:
    void showMessage(const std::string& text, const std::string& title) override {
        // Title and text are joined in one string, so a test can check both with a single prefix
        // such as "Velquor: 3343 ".
        messages.push_back(title + ": " + text);
    }
    std::optional<std::string> askSaveFileName(const std::string& title, const std::string& filter,
                                               const std::string& suggested) override {
        // Logged before the answer is given, so a cancelled request leaves its trace too.
        saveRequests.push_back(title + " | " + filter + " | " + suggested);
        return saveAnswer;
    }
    std::unique_ptr<QPrinter> askPrinter(const std::string& suggestedPdf) override {
        // Counts the request whether or not a printer is handed back, so Enter can be tested
        // without printing.
        ++printRequests;
        suggestedPdfs.push_back(suggestedPdf);
        // An empty path plays the cancelled print dialog; a null printer tells the window to print
        // nothing.
        if (pdfAnswer.isEmpty())
            return nullptr;
        // With a path set, the caller comes to own a printer that writes a PDF file there, so the
        // printed report can be read back from disk.
        auto printer = std::make_unique<QPrinter>();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(pdfAnswer);
        return printer;
    }

    std::vector<std::string> messages;
    std::vector<std::string> saveRequests;
    int printRequests = 0;
    std::vector<std::string> suggestedPdfs;
    // No value means the save dialog was cancelled; otherwise the full path, whose extension
    // decides the kind of image written.
    std::optional<std::string> saveAnswer;
    QString pdfAnswer;
};

// Builds records numbered from 1, the number being both the caption's and the speed's. Odd ones
// carry a comment and even ones have an empty one: records(3) gives "comment 1", "" and "comment
// 3". Tests that look for "Record 10" or "comment 9" depend on this numbering.
std::vector<CalcRecord> records(int count) {
    std::vector<CalcRecord> list;
    for (int i = 1; i <= count; ++i)
        list.push_back(
            MakeRecord("Record " + std::to_string(i),
                       {{"S", std::to_string(i), "KPH", "Speed"}, {"f", "0.7", " ", "Drag"}},
                       i % 2 ? "comment " + std::to_string(i) : ""));
    return list;
}

} // namespace

// Qt Test calls each private slot as a test of its own, with init() before it and cleanup() after
// it. A test writes a calculation file into the shared temporary folder, opens a frmViewer on it,
// drives the window by key or button, and then reads the recorded port, the placed drawing steps,
// the painted pixels or the files produced.
class ViewerWindowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The folder lasts for the whole run, so files from earlier tests remain in it; WriteCalcFile
    // removes an older file of the same name first. The port is assigned in place, which clears
    // messages, counts and answers without changing the object that windows are given.
    void init() {
        QVERIFY(dir.isValid());
        port = RecordingPort();
    }

    void opensCentredWithTheRecordsAndButtons() {
        auto window = open("three.vqx", records(3));
        QCOMPARE(window->windowTitle(), QStringLiteral("Velquor"));
        QCOMPARE(window->drawing().records().size(), std::size_t{3});
        QCOMPARE(button(*window, "cmdPrint")->text(), QStringLiteral("Print"));
        QCOMPARE(button(*window, "cmdSave")->text(), QStringLiteral("Save Image"));
        QCOMPARE(button(*window, "cmdClose")->text(), QStringLiteral("Close"));
        // The default button is the one Enter presses, which the printing tests further down rely
        // on.
        QVERIFY(button(*window, "cmdPrint")->isDefault());
        // manhattanLength() adds the horizontal and vertical distances, so being 3 pixels off one
        // way and 5 the other gives 8 and still passes.
        const QPoint centre = window->screen()->geometry().center();
        // Centred before the window manager adds its frame, so a few pixels off.
        QVERIFY((window->frameGeometry().center() - centre).manhattanLength() <= 8);
        QVERIFY(port.messages.empty());
        // Something was painted on the panel: the first picture's frame.
        const QImage shown = panel(*window)->viewport()->grab().toImage();
        // The fixture's frame is black on white. A grey value below 64 of 255 therefore counts as
        // ink, and both loops stop at the first such pixel.
        bool ink = false;
        for (int x = 0; x < shown.width() && !ink; ++x)
            for (int y = 0; y < shown.height() && !ink; ++y)
                ink = qGray(shown.pixel(x, y)) < 64;
        QVERIFY(ink);
    }

    void scrollBarCoversExactlyTheDrawing() {
        auto window = open("ten.vqx", records(10));
        DrawingPanel* p = panel(*window);
        QScrollBar* bar = window->findChild<QScrollBar*>(QStringLiteral("vscFormulas"));
        QVERIFY(bar);
        QVERIFY(bar->isVisible());
        QVERIFY(p->surfaceHeight() > p->viewport()->height());
        // With this maximum the last scroll position puts the drawing's lower edge at the
        // viewport's lower edge. A surface of 3000 pixels in a viewport of 600 would give 2400: no
        // blank space past the end, and nothing out of reach.
        QCOMPARE(bar->maximum(), p->surfaceHeight() - p->viewport()->height());
        QCOMPARE(bar->pageStep(), p->viewport()->height());
        // A taller window needs less scrolling; the range follows it.
        window->resize(window->width(), window->height() + 100);
        // Both heights are read again here, so the range is compared with the viewport as it is
        // after the resize; each pixel the viewport gains takes one off the maximum.
        QCOMPARE(bar->maximum(), p->surfaceHeight() - p->viewport()->height());
    }

    void anEmptyFileShowsAnEmptySurfaceWithoutScrollBarOrMessage() {
        // With no records, WriteCalcFile leaves a bare copy of the template: a valid file with
        // nothing to place, unlike the unreadable one in the next test.
        auto window = open("empty.vqx", {});
        QCOMPARE(window->drawing().height(), 0);
        // The scroll bar still exists as a child of the window and is merely hidden, so it can be
        // looked up and asked.
        QVERIFY(!window->findChild<QScrollBar*>(QStringLiteral("vscFormulas"))->isVisible());
        QVERIFY(port.messages.empty());
    }

    void aFileThatIsNotACalculationFileIsReportedOnce() {
        const QString path = dir.filePath(QStringLiteral("text.vqx"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a database at all");
        file.close();
        // Built by hand, since open() would overwrite the text file with a valid calculation file.
        QPointer<frmViewer> window = new frmViewer(path.toStdString(), "text.vqx", port);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        // Keeps handling events until the message has arrived, so it may be shown after the window
        // is already up.
        QTRY_COMPARE(port.messages.size(), std::size_t{1});
        QVERIFY(
            QString::fromStdString(port.messages[0]).startsWith(QStringLiteral("Velquor: 3343 ")));
        // This window was never added to `opened`, so cleanup() does not know of it and the test
        // deletes it itself.
        delete window;
    }

    void enterPrintsThroughThePrintDialog() {
        auto window = open("three.vqx", records(3));
        // pdfAnswer is still empty, so this first request is cancelled: it is counted, but prints
        // nothing.
        QTest::keyClick(window, Qt::Key_Return);
        QCOMPARE(port.printRequests, 1);

        port.pdfAnswer = dir.filePath(QStringLiteral("printed.pdf"));
        // Key_Enter is the key on the numeric keypad and Key_Return the main one; both have to
        // reach the Print button.
        QTest::keyClick(window, Qt::Key_Enter);
        QCOMPARE(port.printRequests, 2);
        QFile pdf(port.pdfAnswer);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        // A PDF file begins with "%PDF". The file is read straight after the key click, so
        // printing has to be finished when the click returns.
        QVERIFY(pdf.read(5).startsWith("%PDF"));
        QVERIFY(port.messages.empty());
    }

    void printsTheReportChosenBesideTheButtons() {
        auto window = open("three.vqx", records(3));
        auto* choice = window->findChild<QComboBox*>(QStringLiteral("cboReport"));
        QVERIFY(choice);
        QCOMPARE(choice->count(), 2);
        QCOMPARE(choice->itemText(0), QStringLiteral("Worked report"));
        QCOMPARE(choice->itemText(1), QStringLiteral("Classic report"));
        // Records stored without calculation rows print as they always did.
        QCOMPARE(choice->currentText(), QStringLiteral("Classic report"));
        for (int index : {0, 1}) {
            choice->setCurrentIndex(index);
            // Each report gets a file name of its own, so the second pass cannot read the text
            // left by the first.
            port.pdfAnswer = dir.filePath(QStringLiteral("chosen%1.pdf").arg(index));
            button(*window, "cmdPrint")->click();
            const std::string text = Flattened(PdfToText({port.pdfAnswer, QStringLiteral("-")}));
            const bool worked = text.find("Velquor Worked Report") != std::string::npos;
            // Works in both directions: the heading must be there for index 0 and must be missing
            // for index 1.
            QCOMPARE(worked, index == 0);
            // Record 3 is the last one in the file, so finding it shows that either report runs to
            // the end.
            QVERIFY(text.find("Record 3") != std::string::npos);
        }
        QVERIFY(port.messages.empty());
    }

    void aFileWithCalculationRowsOffersTheWorkedReportFirst() {
        const QString path = dir.filePath(QStringLiteral("rows.vqx"));
        // Creates the file without records; the calculation appended below is then its only one.
        WriteCalcFile(path.toStdString(), {});
        CalculationRow row;
        row.formulaKey = "ac1";
        row.caption = "Acceleration from drag factor";
        // Slot 0 holds the answer, as solvedSlots says, and slot 1 the input. The figures must
        // agree, because the report computes the result again: 9.81 × 0.7 = 6.867, which it prints
        // with "(ok)".
        row.boxes[0] = {"6.867", 6.867, "a", "m/s²", "Acceleration", false};
        row.boxes[1] = {"0.7", 0.7, "f", "", "Drag factor", false};
        row.solvedSlots = {0};
        row.results = {6.867};
        row.storedAtUtc = "2026-12-15T20:41:07Z"; // verify checks the time's form and order
        AppendCalculation(path.toStdString(), row, BitmapBytes(40, 20));
        QPointer<frmViewer> window = new frmViewer(path.toStdString(), "rows.vqx", port);
        // Registered at once, so cleanup() deletes the window even if a later check ends the test
        // early. It is never shown; choosing a report and printing do not need that.
        opened.push_back(window);
        auto* choice = window->findChild<QComboBox*>(QStringLiteral("cboReport"));
        QCOMPARE(choice->currentText(), QStringLiteral("Worked report"));
        port.pdfAnswer = dir.filePath(QStringLiteral("rows.pdf"));
        button(*window, "cmdPrint")->click();
        const std::string text = Flattened(PdfToText({port.pdfAnswer, QStringLiteral("-")}));
        QVERIFY2(text.find("a = 9.81 × 0.7 = 6.867") != std::string::npos, text.c_str());
        QVERIFY2(text.find("(ok)") != std::string::npos, text.c_str());
        QVERIFY(port.messages.empty());
    }

    // A record whose calculation stored an analysis shows its figures and
    // its charts; the record before it, stored without one, shows neither.
    void showsAStoredAnalysisUnderItsRecord() {
        const QString path = dir.filePath(QStringLiteral("analysis.vqx"));
        // The first record comes from MakeRecord and has no analysis; the calculation appended
        // below becomes the second, placed[1].
        WriteCalcFile(path.toStdString(), records(1));
        CalculationRow row;
        row.formulaKey = "sp1";
        row.caption = "Speed from skidmarks";
        row.boxes[0] = {"62.5923", 62.5923, "s", "KPH", "Speed", false};
        row.boxes[1] = {"22", 22, "d", "m", "Distance", false};
        row.boxes[2] = {"0.7", 0.7, "f", "", "Drag factor", false};
        row.solvedSlots = {0};
        // The result is kept at full precision, while the box holds the rounded 62.5923 that is
        // displayed.
        row.results = {62.59231981641197};
        row.uncertainty = SkidAnalysisJson();
        AppendCalculation(path.toStdString(), row, BitmapBytes(40, 20));
        QPointer<frmViewer> window = new frmViewer(path.toStdString(), "analysis.vqx", port);
        opened.push_back(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const auto& placed = window->drawing().records();
        QCOMPARE(placed.size(), std::size_t{2});
        // Picks out the chart steps in drawing order, so the comparison below also fixes that the
        // histogram comes before the sensitivity chart.
        const auto kinds = [](const PlacedRecord& record) {
            std::vector<StepKind> found;
            for (const DrawStep& step : record.drawing.steps)
                if (step.kind == StepKind::Histogram || step.kind == StepKind::Sensitivity)
                    found.push_back(step.kind);
            return found;
        };
        QVERIFY(kinds(placed[0]).empty());
        QCOMPARE(kinds(placed[1]),
                 (std::vector<StepKind>{StepKind::Histogram, StepKind::Sensitivity}));
        // Ends each step's text with a line break. A search text that closes with "\n" thus also
        // proves that the step ends there, as with "KPH\n" below.
        const auto texts = [](const PlacedRecord& record) {
            std::string all;
            for (const DrawStep& step : record.drawing.steps)
                all += step.text + "\n";
            return all;
        };
        // The stored limits 57.50853 and 67.67012 appear with six significant digits.
        QVERIFY(texts(placed[1]).find("Range: 57.5085 to 67.6701 KPH\n") != std::string::npos);
        // The analysis stores a probability of 0.1313 on the side "above" for the value 65, hence
        // 13.13% at or above it.
        QVERIFY(texts(placed[1]).find("Probability of s at or above 65 KPH: 13.13%") !=
                std::string::npos);
        QVERIFY(texts(placed[0]).find("Range") == std::string::npos);

        // Scrolled to the histogram, the panel shows its mid-grey bars.
        DrawingPanel* p = panel(*window);
        // Dereferenced without a test for end(): the comparison of kinds above has already left
        // the function if there is no histogram.
        const DrawStep& histogram =
            *std::find_if(placed[1].drawing.steps.begin(), placed[1].drawing.steps.end(),
                          [](const DrawStep& step) { return step.kind == StepKind::Histogram; });
        // A step's y counts from the top of its record, so the record's own top is added before
        // the twips are turned into the pixels the scroll bar counts in.
        const int top = TwipsToPixels(placed[1].top + histogram.y, p);
        // The window grows before it is scrolled, because its height sets the scroll range and
        // setValue() holds the value within that range.
        window->resize(window->width(), window->height() + 200);
        window->findChild<QScrollBar*>(QStringLiteral("vscFormulas"))->setValue(top);
        const QImage shown = p->viewport()->grab().toImage();
        int grey = 0;
        // Each exact match adds 1, so `grey` is an area in pixels; blended edge pixels of another
        // shade are not counted. The limit of 500 equals a patch of 25 by 20.
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                grey += shown.pixelColor(x, y) == QColor(160, 160, 160);
        QVERIFY2(grey > 500, std::to_string(grey).c_str());
        QVERIFY(port.messages.empty());
    }

    // A record whose result was changed and sealed again opens with a red
    // band naming the finding, on the panel, in the saved image and in the
    // classic report printed from the window; the sound record has none.
    void aRecordThatFailsVerificationOpensWithARedBand() {
        const QString path = dir.filePath(QStringLiteral("failed.vqx"));
        WriteCalcFile(path.toStdString(), {});
        CalculationRow row;
        row.formulaKey = "ac1";
        row.caption = "Acceleration from drag factor";
        row.boxes[0] = {"6.867", 6.867, "a", "m/s²", "Acceleration", false};
        row.boxes[1] = {"0.7", 0.7, "f", "", "Drag factor", false};
        row.solvedSlots = {0};
        row.results = {6.867};
        row.storedAtUtc = "2026-12-15T20:41:07Z";
        AppendCalculation(path.toStdString(), row, BitmapBytes(40, 20));
        // Box and result change together, so the second row agrees with itself, but its input of
        // 0.7 still gives 6.867. Only computing it again reveals the difference, and the untouched
        // first row serves as the sound record.
        row.boxes[0] = {"7.5", 7.5, "a", "m/s²", "Acceleration", false};
        row.results = {7.5};
        AppendCalculation(path.toStdString(), row, BitmapBytes(40, 20));
        QPointer<frmViewer> window = new frmViewer(path.toStdString(), "failed.vqx", port);
        opened.push_back(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));

        const std::string banner =
            "Verification failed: result differs \u2014 stored 7.5, computed 6.867";
        const auto& placed = window->drawing().records();
        QCOMPARE(placed.size(), std::size_t{2});
        // The banner may be spread over several steps, so their texts are joined with one space
        // between them; an empty string means the record has no band.
        const auto bandOf = [](const PlacedRecord& record) {
            std::string text;
            for (const DrawStep& step : record.drawing.steps)
                if (step.onBanner)
                    text += (text.empty() ? "" : " ") + step.text;
            return text;
        };
        QCOMPARE(bandOf(placed[0]), std::string());
        QCOMPARE(bandOf(placed[1]), banner);

        // On the panel: the band's red, scrolled into view.
        DrawingPanel* p = panel(*window);
        // Brings the top of the second record to the top of the viewport, as far as the scroll
        // range allows, since only the visible part is grabbed.
        window->findChild<QScrollBar*>(QStringLiteral("vscFormulas"))
            ->setValue(TwipsToPixels(placed[1].top, p));
        const QImage shown = p->viewport()->grab().toImage();
        int red = 0;
        for (int x = 0; x < shown.width(); ++x)
            for (int y = 0; y < shown.height(); ++y)
                red += shown.pixelColor(x, y) == QColor(176, 0, 32);
        QVERIFY2(red > 2000, std::to_string(red).c_str());

        // "Save Image" of the window: the band is black in the one-bit image.
        const QString bmp = dir.filePath(QStringLiteral("failed.bmp"));
        port.saveAnswer = bmp.toStdString();
        button(*window, "cmdSave")->click();
        const QImage image(bmp);
        QVERIFY(!image.isNull());
        // Finds the longest unbroken run of dark pixels within a row. `run` starts at 0 in each
        // row and falls back to 0 on a light pixel: dark, dark, light, dark counts 1, 2, 0, 1 and
        // gives 2. A solid band yields long runs where separate letters yield short ones.
        int longest = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0, run = 0; x < image.width(); ++x) {
                run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
                longest = std::max(longest, run);
            }
        QVERIFY2(longest > 150, std::to_string(longest).c_str());

        auto* choice = window->findChild<QComboBox*>(QStringLiteral("cboReport"));
        // Index 1 is the classic report. It has to be chosen here, because a file with calculation
        // rows opens with the worked report selected.
        choice->setCurrentIndex(1);
        port.pdfAnswer = dir.filePath(QStringLiteral("failed.pdf"));
        button(*window, "cmdPrint")->click();
        const std::string text = Flattened(PdfToText({port.pdfAnswer, QStringLiteral("-")}));
        QVERIFY2(text.find(banner) != std::string::npos, text.c_str());
        QVERIFY(port.messages.empty());
    }

    // A result that does not depend on its varied input: every sample 60 but
    // for the last bits, the histogram's range one unit in the last place
    // wide. Its chart once drew ticks for ever; it is painted and saved at once.
    void aRangeAFewUlpsWideIsPaintedAndSavedAtOnce() {
        const QString path = dir.filePath(QStringLiteral("flat.vqx"));
        WriteCalcFile(path.toStdString(), {});
        CalculationRow row;
        row.formulaKey = "sp1";
        row.caption = "Speed from skidmarks";
        row.boxes[0] = {"62.5923", 62.5923, "s", "KPH", "Speed", false};
        row.boxes[1] = {"22", 22, "d", "m", "Distance", false};
        row.boxes[2] = {"0.7", 0.7, "f", "", "Drag factor", false};
        row.solvedSlots = {0};
        row.results = {62.59231981641197};
        // Fills 50 bins: 6000 in the first, 48 empty ones and 4000 in the last, which adds up to
        // the 10000 samples stated below.
        std::string counts = "6000";
        for (int bin = 1; bin < 49; ++bin)
            counts += ",0";
        counts += ",4000";
        // Near 60 neighbouring doubles lie about 7.1e-15 apart, so 60.000000000000007 is the very
        // next one after 60. A step of a fiftieth of that range, added to 60, rounds back to 60; a
        // loop that advances by such steps never reaches the upper end.
        row.uncertainty =
            R"({"varied":[{"slot":1,"symbol":"d","given":"20..24","shape":"uniform","low":20,)"
            R"("high":24,"nominal":22,"angle":false}],"range":{"slot":0,"symbol":"s","unit":"KPH",)"
            R"("nominal":60,"has_answer":true,"low":{"value":60,"at":[],"proven":true,)"
            R"("proven_bound":60},"high":{"value":60,"at":[],"proven":true,"proven_bound":60},)"
            R"("relative_tolerance":1e-06,"without_answer":null},"monte_carlo":{"samples":10000,)"
            R"("seed":1,"without_answer":0,"percentiles":[{"percent":2.5,"value":60},)"
            R"({"percent":50,"value":60},{"percent":97.5,"value":60.000000000000007}],"mean":60,)"
            R"("sd":7.7e-15,"min":60,"max":60.000000000000007,"histogram":{"low":60,)"
            R"("high":60.000000000000007,"counts":[)" +
            counts +
            R"(]}},"sensitivity":{"inputs":[{"slot":1,"symbol":"d","low":20,"high":24,)"
            R"("result_at_low":60,"result_at_high":60,"share":0}],"warnings":[]},)"
            R"("uncertainty_message":null,"uncertainty_notes":[]})";
        AppendCalculation(path.toStdString(), row, BitmapBytes(40, 20));

        // Started before the window is built, so the limit covers loading, painting and saving
        // together.
        QElapsedTimer clock;
        clock.start();
        QPointer<frmViewer> window = new frmViewer(path.toStdString(), "flat.vqx", port);
        opened.push_back(window);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window));
        DrawingPanel* p = panel(*window);
        // The surface height lies beyond the scroll bar's maximum, so setValue() stops at the
        // maximum and the end of the drawing is shown.
        window->findChild<QScrollBar*>(QStringLiteral("vscFormulas"))->setValue(p->surfaceHeight());
        const QImage shown = p->viewport()->grab().toImage();
        QVERIFY(!shown.isNull());
        const QString bmp = dir.filePath(QStringLiteral("flat.bmp"));
        port.saveAnswer = bmp.toStdString();
        button(*window, "cmdSave")->click();
        QVERIFY(!QImage(bmp).isNull());
        // Under a second on an idle machine; the bound leaves room for a busy one.
        QVERIFY2(clock.elapsed() < 5000, qPrintable(QString::number(clock.elapsed())));
        QVERIFY(port.messages.empty());
    }

    // Escape leaves the viewer as it leaves any other window: no dialog.
    void escapeClosesTheWindowWithoutADialog() {
        auto window = open("three.vqx", records(3));
        QTest::keyClick(window, Qt::Key_Escape);
        // The QPointer turns null when the window is destroyed. Waiting for that allows the
        // deletion to happen later, once events are handled, and it proves that the window is gone
        // and not just hidden.
        QTRY_VERIFY(window.isNull());
        QVERIFY(port.saveRequests.empty());
        QCOMPARE(port.printRequests, 0);
    }

    // "Save Image" offers the bitmap, PNG and PDF under the case's name, and
    // writes each whole.
    void saveImageWritesTheKindItsNameAsks() {
        auto window = open("ten.vqx", records(10));
        // saveAnswer has no value yet, so this click only records what the dialog would have
        // offered.
        button(*window, "cmdSave")->click();
        QCOMPARE(port.saveRequests,
                 std::vector<std::string>{
                     "Save Image | 1-bit Bitmap (*.bmp);;PNG Image (*.png);;PDF Document "
                     "(*.pdf);;All Files(*.*) | " +
                     dir.filePath(QStringLiteral("ten.bmp")).toStdString()});
        QVERIFY(window->isVisible()); // cancelled: nothing written, the window goes on

        DrawingPanel* p = panel(*window);
        // The upper-case extension checks that the kind is recognised whatever its case.
        for (const char* name : {"whole.bmp", "whole.PNG"}) {
            const QString path = dir.filePath(QString::fromUtf8(name));
            port.saveAnswer = path.toStdString();
            button(*window, "cmdSave")->click();
            const QImage image(path);
            QVERIFY2(!image.isNull(), name);
            QCOMPARE(image.width(), p->surfaceWidth());
            QCOMPARE(image.height(), p->surfaceHeight());
            // Taller than the viewport, so the file holds the whole drawing and not just the part
            // in view.
            QVERIFY(image.height() > p->viewport()->height());
        }
        QFile png(dir.filePath(QStringLiteral("whole.PNG")));
        QVERIFY(png.open(QIODevice::ReadOnly));
        // A PNG file starts with byte 0x89 and the letters PNG. The hex escape ends before the P,
        // which is not a hex digit, leaving four bytes.
        QCOMPARE(png.read(4), QByteArray("\x89PNG"));
        QVERIFY(QImage(dir.filePath(QStringLiteral("whole.PNG"))).depth() > 1); // in colour
        QCOMPARE(QImage(dir.filePath(QStringLiteral("whole.bmp"))).depth(), 1);

        const QString pdf = dir.filePath(QStringLiteral("whole.pdf"));
        port.saveAnswer = pdf.toStdString();
        button(*window, "cmdSave")->click();
        const std::string text = Flattened(PdfToText({pdf, QStringLiteral("-")}));
        // The space after "Record 1" keeps "Record 10" from matching in its place. "comment 9" is
        // the last comment in the file, since record 10 has an empty one.
        for (const char* record : {"Record 1 ", "Record 10 ", "comment 9"})
            QVERIFY2(text.find(record) != std::string::npos, record);
        QVERIFY(port.messages.empty());
    }

    // Cancel on the bar of a long Save Image stops it: nothing stands under
    // the name or beside it, no message, and the window goes on.
    void cancelledSaveImageLeavesNoFile() {
        // 300 records make the save long enough to show its progress bar and let events through
        // while it runs.
        auto window = open("many.vqx", records(300));
        const QDir folder(dir.path());
        // Taken after the window has opened, so the calculation file and the template are already
        // listed. Hidden files are included, so a partly written one under a hidden name would be
        // noticed too.
        const QStringList before = folder.entryList(QDir::Files | QDir::Hidden);
        bool cancelled = false;
        // Fires at the first events the run lets through.
        QTimer::singleShot(0, window, [&] {
            auto* bar = window->findChild<QProgressDialog*>(QStringLiteral("progressWindow"));
            if (bar) {
                bar->cancel();
                cancelled = true;
            }
        });
        port.saveAnswer = dir.filePath(QStringLiteral("many.bmp")).toStdString();
        button(*window, "cmdSave")->click();
        // Shows that the bar was found and cancelled; without this, a save that never showed one
        // could not be told from a cancelled one.
        QVERIFY(cancelled);
        QCOMPARE(folder.entryList(QDir::Files | QDir::Hidden), before);
        QVERIFY(port.messages.empty());
        QVERIFY(window->isVisible());
        // Saved again without a Cancel, the image is written whole.
        button(*window, "cmdSave")->click();
        QCOMPARE(QImage(dir.filePath(QStringLiteral("many.bmp"))).height(),
                 panel(*window)->surfaceHeight());
    }

    void printOffersThePdfUnderTheCasesName() {
        auto window = open("three.vqx", records(3));
        QTest::keyClick(window, Qt::Key_Return);
        // The suggestion is the calculation file's own path with its extension changed to .pdf.
        QCOMPARE(port.suggestedPdfs,
                 std::vector<std::string>{dir.filePath(QStringLiteral("three.pdf")).toStdString()});
        QPrinter printer;
        printer.setOutputFormat(QPrinter::NativeFormat);
        // Read back instead of assumed, since a machine without a native printer may not keep the
        // native format. Setting an output file name that ends in .pdf makes QPrinter switch to
        // PDF by itself, so the last check shows that SuggestPdfName leaves the format as it found
        // it.
        const QPrinter::OutputFormat before = printer.outputFormat();
        SuggestPdfName(printer, port.suggestedPdfs.front());
        QCOMPARE(printer.docName(), QStringLiteral("three"));
        QCOMPARE(printer.outputFileName(), dir.filePath(QStringLiteral("three.pdf")));
        QCOMPARE(printer.outputFormat(), before);
    }

    void closeRemovesTheWindow() {
        auto window = open("three.vqx", records(3));
        button(*window, "cmdClose")->click();
        QTRY_VERIFY(window.isNull());
    }

private:
    // Writes the records to a new file of that name, shows a window on it and registers the window
    // for cleanup(). The QPointer returned turns null once the window deletes itself, which the
    // closing tests wait for.
    QPointer<frmViewer> open(const char* name, const std::vector<CalcRecord>& list) {
        const QString path = dir.filePath(QString::fromUtf8(name));
        WriteCalcFile(path.toStdString(), list);
        QPointer<frmViewer> window = new frmViewer(path.toStdString(), name, port);
        window->show();
        // On failure QVERIFY executes a plain `return;`, which is not allowed in a function that
        // returns a value, so it sits in a lambda returning void. A failure is still recorded, but
        // open() carries on and returns the window.
        [&] { QVERIFY(QTest::qWaitForWindowExposed(window)); }();
        opened.push_back(window);
        return window;
    }

    // Gives null when no button has that object name; callers use the result unchecked, so the
    // name must match one in the window.
    static QPushButton* button(frmViewer& window, const char* name) {
        return window.findChild<QPushButton*>(QString::fromUtf8(name));
    }
    static DrawingPanel* panel(frmViewer& window) {
        return window.findChild<DrawingPanel*>(QStringLiteral("picParent"));
    }

private Q_SLOTS:
    // Qt Test runs this after each test, even one that a failed check ended early. Windows that
    // closed themselves have left a null pointer, and deleting null does nothing. The others are
    // destroyed here, before init() replaces the port they were given.
    void cleanup() {
        for (auto& window : opened)
            delete window.data();
        opened.clear();
    }

private:
    // Deletes the folder and everything in it when the test object is destroyed.
    QTemporaryDir dir;
    RecordingPort port;
    std::vector<QPointer<frmViewer>> opened;
};

// Supplies main() with a QApplication and runs the slots above. The moc file is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(ViewerWindowTest)
#include "ViewerWindowTest.moc"

// Takes the pictures under docs/screenshots: the main window, the viewer and
// each tool, drawn by the program itself. Run by scripts/screenshots under a
// virtual display, once per scale factor (QT_SCALE_FACTOR).
#include "app/windows/Application.h"
#include "app/logic/CalcFileActions.h"
#include "app/logic/FormulasController.h"
#include "app/windows/HelpWindow.h"
#include "app/windows/HowCalculatedDialog.h"
#include "app/windows/VerifyFileWindow.h"
#include "app/windows/frmFormulas.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "common/WindowHelpers.h"
#include "settings/SettingsStore.h"
#include "support/SolveHarness.h"
#include "tools/conversions/frmConversions.h"
#include "tools/formulacreator/frmFormulaCreator.h"
#include "tools/friction/frmFriction.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "viewer/ViewerFixtures.h"
#include "viewerwindow/frmViewer.h"
#include "report/render/WorkedReportPrinter.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QUrl>

#include <cstdio>

using namespace velquor;

namespace {

// Three calculations stored as "Add to File" stores them.
void StoreThreeCalculations(const std::string& path, const std::string& templatePath) {
    CreateTemplate(templatePath);
    CreateCalcFile(path, templatePath);
    const std::vector<std::pair<std::string, std::vector<std::pair<int, std::string>>>> cases = {
        {"ac1", {{1, "0.7"}}}, {"sp1", {{1, "20"}, {2, "0.7"}}}, {"sp1", {{1, "24"}, {2, "0.75"}}}};
    for (const auto& [key, entries] : cases) {
        testing::Harness h;
        h.setUp(key, Units::Metric).type(entries).calculate();
        AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-16T08:00:00Z"), "BM");
    }
}

// What someone editing the file by hand would do.
void AlterFirstValueOfRecord(const std::string& path, int record, const char* value) {
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    sqlite::Statement update(db, "UPDATE Formulas SET Value0 = ? WHERE rowid = ?");
    update.bindText(1, value);
    update.bindInteger(2, record);
    update.step();
}

void save(QWidget& window, const QString& path) {
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        std::fprintf(stderr, "%s was not shown\n", qPrintable(path));
    QTest::qWait(200);
    if (!window.grab().save(path))
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
}

// The skid of the main window's picture with the distance and the drag
// factor uncertain and a limit of 60 km/h, as "Add to File" stores it.
void addSkidWithRanges(FormulasController& controller, const std::string& file) {
    uncertainty::FormulaState panel{"sp1", Units::Metric, SpeedMode::MphKph, "", {}};
    for (const PanelRow& row : controller.rows())
        if (row.visible)
            panel.boxes.push_back({row.symbol, row.unit, row.text, !row.enabled});
    panel.boxes[0].text.clear(); // as it was before "Calculate"
    const uncertainty::UncertaintyRequest request{
        panel,
        {{1, uncertainty::ParseDistribution("18..22", std::nullopt)},
         {2, uncertainty::ParseDistribution("0.65..0.75", std::nullopt)}},
        uncertainty::MonteCarloSettings{100000, 1, uncertainty::Threshold{true, 60}}};
    CalculationRow row = MakeCalculationRow(controller, "2026-12-16T00:00:00Z");
    row.uncertainty = uncertainty::RenderJsonObject(uncertainty::Analyse(request));
    AppendCalculation(file, row, testing::BitmapBytes(40, 40));
}

// The worked report's first page as the reader sees it, at the screen's
// scale (pdftoppm, started without a shell).
void saveReportPage(const std::string& file, const QString& pdf, const QString& png, int dpi) {
    if (auto failure = worked::WriteWorkedReportPdf(file, "case.vqx", pdf.toStdString()))
        std::fprintf(stderr, "worked report: %s\n", failure->c_str());
    QProcess render;
    render.start(QStringLiteral("pdftoppm"),
                 {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi),
                  QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                  QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, png.chopped(4)});
    if (!render.waitForFinished(60000) || render.exitCode() != 0)
        std::fprintf(stderr, "could not write %s\n", qPrintable(png));
}

} // namespace

// The main window as wide as the screen with Ranges on: the analysis in its
// column beside the list and panel.
void saveWideMainWindow(const QDir& out, const QString& suffix, const QString& settingsPath) {
    QSettingsStore settings(settingsPath.toStdString());
    settings.WriteSetting("Settings", "Ranges", "1");
    frmFormulas main(settings);
    main.startUp();
    main.categoryAction(Category::SpeedMphKph)->trigger();
    main.controller().chooseFormula("sp1");
    main.refresh();
    main.controller().changeBoxText(1, "22");
    main.controller().changeBoxText(2, "0.7");
    main.ranges().setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    main.ranges().setRow(2, {RangeKind::TriangularPlusMinus, "0.05", ""});
    main.ranges().setThreshold("65");
    main.refresh();
    main.setGeometry(AvailableArea(main).adjusted(0, 0, 0, -main.menuBar()->height()));
    if (!QTest::qWaitFor([&] { return !main.rangesBusy(); }, 20000))
        std::fprintf(stderr, "the ranges were still being worked out\n");
    save(main, out.filePath("main-window-wide-" + suffix + ".png"));
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    SetUpApplication(); // the program's own style, as it starts
    const bool wide = argc == 4 && QString(argv[3]) == "wide";
    if (argc != 3 && !wide) {
        std::fprintf(stderr, "usage: velquor_screenshots OUTDIR SUFFIX [wide]\n");
        return 2;
    }
    const QDir out(argv[1]);
    const QString suffix = argv[2];
    QTemporaryDir work;
    if (wide) {
        saveWideMainWindow(out, suffix, work.filePath("wide.ini"));
        return 0;
    }

    QSettingsStore settings(work.filePath("shots.ini").toStdString());
    frmFormulas main(settings);
    main.startUp();
    main.resize(main.width(), 640);
    main.controller().fileOpened(work.filePath("case.vqx").toStdString(), "case.vqx", true);
    main.categoryAction(Category::SpeedMphKph)->trigger();
    main.controller().chooseFormula("sp1");
    main.controller().changeBoxText(1, "20");
    main.controller().changeBoxText(2, "0.7");
    main.controller().calculate();
    main.controller().setComments("Skid on dry asphalt");
    main.refresh();
    save(main, out.filePath("main-window-" + suffix + ".png"));
    for (QAction* action : main.findChildren<QAction*>())
        if (action->text() == "&How is this calculated?")
            action->trigger();
    save(*main.howCalculatedDialog(), out.filePath("how-calculated-" + suffix + ".png"));
    main.howCalculatedDialog()->close();
    // The largest equations, in "Damage/Crush", at the size the list draws them.
    main.categoryAction(Category::DamageCrush)->trigger();
    main.activateWindow();
    main.formulaList()->setFocus(Qt::TabFocusReason); // with the list's focus mark
    main.formulaList()->setCurrentRow(1, QItemSelectionModel::NoUpdate);
    save(main, out.filePath("main-window-crush-" + suffix + ".png"));
    // A search across every category, with the field's clear button.
    main.searchField()->setFocus(Qt::TabFocusReason);
    main.searchField()->setText("yaw");
    save(main, out.filePath("main-window-search-" + suffix + ".png"));
    main.searchField()->clear();
    main.formulaList()->setFocus(Qt::TabFocusReason);
    // Ranges on: a skid with its measured spread, the result's range under
    // its box, the Monte Carlo figures, a speed limit and both charts.
    main.rangesAction()->trigger();
    main.categoryAction(Category::SpeedMphKph)->trigger();
    main.controller().chooseFormula("sp1");
    main.refresh();
    main.controller().changeBoxText(1, "22");
    main.controller().changeBoxText(2, "0.7");
    main.ranges().setRow(1, {RangeKind::UniformLowHigh, "20", "24"});
    main.ranges().setRow(2, {RangeKind::TriangularPlusMinus, "0.05", ""});
    main.ranges().setThreshold("65");
    main.controller().calculate();
    main.refresh();
    main.resize(main.width(), AvailableArea(main).height() * 9 / 10);
    if (!QTest::qWaitFor([&] { return !main.rangesBusy(); }, 20000))
        std::fprintf(stderr, "the ranges were still being worked out\n");
    save(main, out.filePath("main-window-ranges-" + suffix + ".png"));
    main.rangesAction()->trigger();

    const std::string file = work.filePath("case.vqx").toStdString();
    testing::WriteCalcFile(
        file, {testing::MakeRecord("Speed from skidmarks",
                                   {{"S", "59.6794", "KPH", "Speed"},
                                    {"d", "20", "m", "Skid distance"},
                                    {"f", "0.7", " ", "Drag factor"}},
                                   "Skid on dry asphalt", 40),
               testing::MakeRecord("Critical Curve Speed",
                                   {{"S", "71.2", "KPH", "Speed"}, {"R", "40", "m", "Radius"}})});
    QPointer<frmViewer> viewer = new frmViewer(file, "case.vqx");
    save(*viewer, out.filePath("viewer-" + suffix + ".png"));
    viewer->close();

    const std::string checked = work.filePath("checked.vqx").toStdString();
    StoreThreeCalculations(checked, work.filePath("template.vqx").toStdString());
    AlterFirstValueOfRecord(checked, 2, "65");
    VerifyFileWindow verifier(checked, "checked.vqx", nullptr);
    save(verifier, out.filePath("verify-file-" + suffix + ".png"));
    // A calculation stored with its uncertainty: the viewer scrolled to its
    // figures and charts, and the worked report's page with them.
    const std::string analysed = work.filePath("analysis.vqx").toStdString();
    testing::WriteCalcFile(analysed, {});
    main.categoryAction(Category::SpeedMphKph)->trigger();
    main.controller().chooseFormula("sp1");
    main.controller().changeBoxText(1, "20");
    main.controller().changeBoxText(2, "0.7");
    main.controller().calculate();
    addSkidWithRanges(main.controller(), analysed);
    QPointer<frmViewer> analysis = new frmViewer(analysed, "case.vqx");
    analysis->resize(analysis->width(), 500);
    analysis->show();
    if (!QTest::qWaitForWindowExposed(analysis))
        std::fprintf(stderr, "the viewer with an analysis was not shown\n");
    if (auto* bar = analysis->findChild<QScrollBar*>(QStringLiteral("vscFormulas")))
        bar->setValue(bar->maximum()); // down to the charts
    save(*analysis, out.filePath("viewer-analysis-" + suffix + ".png"));
    analysis->close();
    saveReportPage(analysed, work.filePath("report.pdf"),
                   out.filePath("worked-report-analysis-" + suffix + ".png"),
                   qRound(96 * app.devicePixelRatio()));
    // The same calculation with its result changed by hand after it was
    // stored: the viewer and the worked report open the record with the band.
    const std::string failed = work.filePath("failed.vqx").toStdString();
    testing::WriteCalcFile(failed, {});
    AppendCalculation(failed, MakeCalculationRow(main.controller(), "2026-12-16T00:00:00Z"),
                      testing::BitmapBytes(40, 40));
    AlterFirstValueOfRecord(failed, 1, "65");
    QPointer<frmViewer> failedViewer = new frmViewer(failed, "failed.vqx");
    save(*failedViewer, out.filePath("viewer-failed-" + suffix + ".png"));
    failedViewer->close();
    saveReportPage(failed, work.filePath("failed.pdf"),
                   out.filePath("worked-report-failed-" + suffix + ".png"),
                   qRound(96 * app.devicePixelRatio()));

    frmConversions conversions;
    save(conversions, out.filePath("conversions-" + suffix + ".png"));
    frmFriction friction;
    save(friction, out.filePath("friction-" + suffix + ".png"));
    frmFormulaCreator creator;
    save(creator, out.filePath("formula-creator-" + suffix + ".png"));
    // A category page with the notes each formula brings from its definition.
    const QString helpDirectory = QStringLiteral(VELQUOR_SOURCE_DIR "/resources/help/");
    HelpWindow help(helpDirectory.toStdString());
    help.browser()->setSource(QUrl::fromLocalFile(helpDirectory + "speed-mph-kph.html"));
    help.resize(help.width(), 640);
    save(help, out.filePath("help-" + suffix + ".png"));
    return 0;
}

// The worked report of three calculations written as a PDF and read back as
// a reader of the printout sees it.
#include "formulas/Category.h"
#include "report/render/UncertaintyText.h"
#include "report/render/WorkedReportPrinter.h"
#include "support/PdfReadBack.h"
#include "support/SkidPanel.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "viewer/ViewerFixtures.h"

#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

using velquor::testing::Flattened;
using velquor::testing::MakeRecord;
using velquor::testing::PdfPageTexts;

// The application object is built on the first call and reused by later ones, since Qt allows one
// per process. QGuiApplication keeps a reference to argc and the argv pointer for as long as it
// lives, so they are static too; plain locals would be gone after the call.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "velquor_worked_report_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// One value of a calculation: its slot in the row and its text. The text must start with a number,
// because calculation() passes it to std::stod, which throws otherwise.
struct Box {
    int slot;
    const char* text;
};

// Pairs a stored record with the row that describes the same calculation. The hash is taken as
// given and the status is fixed at "ok"; the PDF test looks for both, as "(ok)" after each hash
// and in "Verification: 3 ok".
ReportRecord calculation(const std::string& key, CalcRecord stored, std::vector<Box> boxes,
                         int solved, const std::string& hash) {
    CalculationRow row;
    row.formulaKey = key;
    row.category = Category::SpeedMphKph.caption;
    for (const Box& box : boxes)
        row.boxes[box.slot] = {box.text, std::stod(box.text)};
    row.solvedSlots = {solved};
    row.hash = hash;
    // Slot 0 holds the combined speed and the other boxes one surface each, so the three boxes of
    // sp6 give "2".
    if (key == "sp6")
        row.surfaces = std::to_string(boxes.size() - 1); // the answer to the surfaces prompt
    return {std::move(stored), row, "ok", {}, std::nullopt};
}

// What the uncertainty engine stores for sp1 with d between 20 and 24 m.
std::string skidUncertaintyJson() {
    using namespace uncertainty;
    const FormulaState panel = testing::SkidPanel();
    // Slot 1 is d, which is varied here while the other inputs keep the panel's values. The fixed
    // seed makes the run repeatable, and the sample count and seed come back in the summary's
    // Monte Carlo line.
    const UncertaintyRequest request{panel,
                                     {{1, ParseDistribution("20..24", std::nullopt)}},
                                     MonteCarloSettings{2000, 1, std::nullopt}};
    return RenderJsonObject(Analyse(request));
}

TEST(WorkedReportUncertainty, StoredFiguresBecomeLinesAndAHistogram) {
    const UncertaintySummary summary = SummariseUncertainty(skidUncertaintyJson());
    ASSERT_GE(summary.lines.size(), 3u);
    EXPECT_EQ(summary.lines[0], "Inputs varied: d = 20..24 m (uniform from 20 to 24)");
    // s = 15.95 √(d × 0.7) over d from 20 to 24 m.
    EXPECT_EQ(summary.lines[1], "Range of s: 59.6794 to 65.3755 KPH (proven bounds)");
    // A search with rfind from position 0 matches only at the start of the line. The expected text
    // stops before the mean, so the sampled figure itself is not pinned down.
    EXPECT_EQ(summary.lines[2].rfind("Monte Carlo of s: 2000 samples (seed 1), mean ", 0), 0u)
        << summary.lines[2];
    ASSERT_TRUE(summary.histogram);
    // The bins must add up to the sample count: a sample left out of the histogram, or counted
    // twice, changes the total.
    long long samples = 0;
    for (long long count : summary.histogram->counts)
        samples += count;
    EXPECT_EQ(samples, 2000);
    ASSERT_TRUE(summary.sensitivity);
    ASSERT_EQ(summary.sensitivity->inputs.size(), 1u);
    EXPECT_EQ(summary.sensitivity->inputs[0].symbol, "d");
    // Empty or malformed text must give an empty summary and not an exception, so a record without
    // usable figures can still be summarised.
    EXPECT_TRUE(SummariseUncertainty("").lines.empty());
    EXPECT_FALSE(SummariseUncertainty("{not json").histogram);
    EXPECT_FALSE(SummariseUncertainty("{not json").sensitivity);
}

// The boxes repeat the stored values in the same order, so slot 1 is d for sp1 but f for pd1. Each
// record has its own repeated letter as hash, so one printed hash cannot stand in for another that
// is absent.
std::vector<ReportRecord> threeCalculations() {
    return {
        calculation("sp1",
                    MakeRecord("Speed from skidmarks",
                               {{"s", "62.5923", "KPH", "Speed"},
                                {"d", "22", "m", "Distance"},
                                {"f", "0.7", " ", "Drag Factor (coefficient of friction)"}},
                               "Northbound skid, dry asphalt"),
                    {{0, "62.5923"}, {1, "22"}, {2, "0.7"}}, 0, std::string(64, 'a')),
        calculation(
            "pd1",
            MakeRecord("Pedestrian throw, minimum speed (Searle)",
                       {{"s", "41.0206", "KPH", "Speed"},
                        {"f", "0.6", " ", "Friction coefficient between pedestrian and ground"},
                        {"d", "15", "m", "Distance"}}),
            {{0, "41.0206"}, {1, "0.6"}, {2, "15"}}, 0, std::string(64, 'b')),
        calculation(
            "sp6",
            MakeRecord(
                "Continuous skid over several surfaces",
                {{"Sc", "50", "KPH", "Combined speed"},
                 {"S1", "30", "KPH", "Speed on surface #1 (equation - Speed From Skidmarks)"},
                 {"S2", "40", "KPH", "Speed on surface #2 (equation - Speed From Skidmarks)"}}),
            {{0, "50"}, {1, "30"}, {2, "40"}}, 0, std::string(64, 'c')),
    };
}

// Writes the three-record report afresh before each test, so the tests share no PDF and can run in
// any order.
class WorkedReportPdf : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(dir.isValid());
        pdf = dir.filePath(QStringLiteral("three.pdf"));
        auto records = threeCalculations();
        // Only the sp1 record carries uncertainty figures, so the range, Monte Carlo and chart
        // texts that the tests look for come from it. They must be set before the report is
        // written.
        records[0].uncertainty = SummariseUncertainty(skidUncertaintyJson());
        // The writer's result tests as false on success, hence ASSERT_FALSE.
        ASSERT_FALSE(
            WriteWorkedReportPdf(records, CoverFor("three.vqx", records), pdf.toStdString()));
    }
    // Deletes its folder when the fixture is destroyed, so the PDF exists only while its test
    // runs.
    QTemporaryDir dir;
    QString pdf;
};

TEST_F(WorkedReportPdf, ShowsCoverSubstitutionLinesResultsAndHashes) {
    const auto pages = PdfPageTexts(pdf);
    ASSERT_FALSE(pages.empty());
    // The pages are joined before flattening, so the search does not depend on which page a text
    // lands on.
    std::string all;
    for (const std::string& page : pages)
        all += page;
    const std::string text = Flattened(all);
    const std::string hashes[] = {"Record hash: " + std::string(64, 'a') + " (ok)",
                                  "Record hash: " + std::string(64, 'b') + " (ok)",
                                  "Record hash: " + std::string(64, 'c') + " (ok)"};
    for (const std::string& expected : hashes)
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nnot in:\n" << all;
    // The sp1 line traces every step: 22 × 0.7 = 15.4, its root is 3.92428, and 15.95 times that
    // is 62.5923, or 62.6 to three figures. For sp6, 900 + 1600 = 2500 and the root is 50.
    for (const char* expected :
         {"Velquor Worked Report", "File: three.vqx", "Calculations: 3", "Verification: 3 ok",
          "s = 15.95 × √(22 m × 0.7) = 15.95 × √15.4 = 15.95 × 3.92428 = 62.5923 KPH",
          "s = 62.5923 KPH (62.6 KPH to three significant figures)",
          "Range of s: 59.6794 to 65.3755 KPH (proven bounds)", "Monte Carlo of s: 2000 samples",
          "s = 3.6 × √(2 × 0.6 × 9.81 × 15 m / (1 + 0.6²))",
          "Sc = √((30 KPH)² + (40 KPH)²) = √(900 + 1600) = √2500 = 50 KPH"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nnot in:\n" << all;
    // The total is taken from the PDF as read back, so the printed "of" number must match the
    // pages really there.
    EXPECT_NE(Flattened(pages[0]).find("Page 1 of " + std::to_string(pages.size())),
              std::string::npos)
        << pages[0];
    EXPECT_NE(Flattened(pages[0]).find("three.vqx"), std::string::npos);
}

// The histogram and the sensitivity chart print as vectors with their labels
// as text: a reader finds the percentile, threshold-free axis and nominal
// labels, and the PDF holds no raster image at all (every picture of these
// three records is an equation drawn as vectors too).
TEST_F(WorkedReportPdf, TheChartsPrintAsVectorsWithTextLabels) {
    std::string all;
    for (const std::string& page : PdfPageTexts(pdf))
        all += page;
    const std::string text = Flattened(all);
    // The percentages are the histogram's percentile labels; 2.5% and 97.5% enclose the middle 95%
    // of the samples. The nominal label shows the stored 62.5923 shortened to 62.59.
    for (const char* expected : {"2.5% ", "50% ", "97.5% ", "s (KPH)", "nominal s 62.59 KPH"})
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\nnot in:\n" << all;
    QProcess images;
    images.start(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
    // This also fails if pdfimages cannot be started, so the test needs that tool on the path.
    ASSERT_TRUE(images.waitForFinished(60000));
    const QStringList lines =
        QString::fromUtf8(images.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Each image would add a line below the header. Empty output gives 0 lines and fails as well,
    // so a tool that printed nothing does not pass as a PDF without images.
    EXPECT_EQ(lines.size(), 2) << lines.join('\n').toStdString(); // the header's two lines only
}

TEST_F(WorkedReportPdf, NoWordRunsPastTheMargins) {
    // A blank PDF would have no word outside the margins and pass the next check, so enough text
    // must be there first.
    EXPECT_GT(velquor::testing::PdfWordCount(pdf), 100);
    EXPECT_EQ(velquor::testing::WordsOutsideMargins(pdf, 72), std::vector<std::string>{});
}

} // namespace
} // namespace velquor::worked

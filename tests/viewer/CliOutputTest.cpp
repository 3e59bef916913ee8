// `velquor-cli report` and `velquor-cli image` on real calculation files: the
// PDF read back with pdftotext, the bitmap opened with QImage.
#include "support/PdfReadBack.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/render/QtTextMetrics.h"

#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velquor::testing {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "velquor_viewer_cli_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

struct ProgramRun {
    int exitCode;
    std::string out;
    std::string err;
};

ProgramRun run(const QString& program, const QStringList& arguments) {
    ensureApplication();
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(120000);
    return {process.exitCode(), process.readAllStandardOutput().toStdString(),
            process.readAllStandardError().toStdString()};
}

ProgramRun cli(const QStringList& arguments) {
    return run(QStringLiteral(VELQUOR_CLI), arguments);
}

std::vector<std::string> pdfPages(const QString& pdf) {
    const ProgramRun text =
        run(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_EQ(text.exitCode, 0) << text.err;
    std::vector<std::string> pages;
    std::size_t start = 0;
    for (std::size_t ff; (ff = text.out.find('\f', start)) != std::string::npos; start = ff + 1)
        pages.push_back(text.out.substr(start, ff - start));
    return pages;
}

// Each item is found after the one before it.
void expectInOrder(const std::string& text, const std::vector<std::string>& items) {
    std::size_t at = 0;
    for (const std::string& item : items) {
        const std::size_t found = text.find(item, at);
        ASSERT_NE(found, std::string::npos)
            << "\"" << item << "\" missing after offset " << at << " in:\n"
            << text;
        at = found + item.size();
    }
}

class CliOutput : public ::testing::Test {
protected:
    void SetUp() override {
        ensureApplication();
        ASSERT_TRUE(dir.isValid());
    }
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QString calcFile(const char* name, const std::vector<CalcRecord>& records) const {
        WriteCalcFile(path(name).toStdString(), records);
        return path(name);
    }

    QTemporaryDir dir;
};

const std::vector<CalcRecord> kThreeRecords = {
    MakeRecord("Speed from skidmarks",
               {{"S", "59.6794", "KPH", "Speed"},
                {"d", "20", "m", "Skid distance"},
                {"f", "0.7", " ", "Drag factor"}},
               "Northbound skid, dry asphalt"),
    MakeRecord("Time from distance and speed",
               {{"t", "1.5", "s", "Time"}, {"d", std::nullopt, "m", "Distance"}}),
    MakeRecord("Drag factor",
               {{"f", "0.65", " ", "Drag factor"}, {"a", "6.37", "m/s²", "Deceleration"}},
               "Test skid 3"),
};

TEST_F(CliOutput, ReportHoldsTitleBlockAndEveryRecordInOrderOnOnePage) {
    const QString file = calcFile("three.vqx", kThreeRecords);
    const ProgramRun report = cli({"report", file, "--pdf", path("three.pdf")});
    ASSERT_EQ(report.exitCode, 0) << report.err;
    const auto pages = pdfPages(path("three.pdf"));
    ASSERT_EQ(pages.size(), 1u);
    expectInOrder(pages[0], {"Velquor Report",
                             "File: three.vqx",
                             "Speed from skidmarks",
                             "S",
                             "59.6794",
                             "KPH",
                             "Speed",
                             "Skid distance",
                             "0.7",
                             "Drag factor",
                             "Northbound skid, dry asphalt",
                             "--------------------------------",
                             "Time from distance and speed",
                             "1.5",
                             "Time",
                             "Null",
                             "Distance",
                             "--------------------------------",
                             "Drag factor",
                             "0.65",
                             "6.37",
                             "m/s²",
                             "Deceleration",
                             "Test skid 3",
                             "--------------------------------"});
}

TEST_F(CliOutput, ReportOfManyRecordsStartsEachOnANewPage) {
    // Thirty records reserve sixty lines, more than a page holds: the title
    // block stays alone on the first page and every record opens a page.
    std::vector<CalcRecord> records;
    for (int i = 1; i <= 30; ++i)
        records.push_back(
            MakeRecord("Caption " + std::to_string(i), {{"v", std::to_string(i), "m", "n"}}));
    const QString file = calcFile("thirty.vqx", records);
    ASSERT_EQ(cli({"report", file, "--pdf", path("thirty.pdf")}).exitCode, 0);
    const auto pages = pdfPages(path("thirty.pdf"));
    ASSERT_EQ(pages.size(), 31u);
    EXPECT_NE(pages[0].find("Velquor Report"), std::string::npos);
    EXPECT_EQ(pages[0].find("Caption"), std::string::npos);
    for (int i = 1; i <= 30; ++i)
        expectInOrder(pages[i], {"Caption " + std::to_string(i), std::to_string(i), "---"});
}

TEST_F(CliOutput, ReportMovesARecordThatWouldRunOffThePageToTheNext) {
    // Two records leave plenty of reserve, but the second one's picture is
    // 620 pixels (over 6 inches) tall and would run past the bottom margin.
    const QString file = calcFile(
        "tall.vqx", {kThreeRecords[0], MakeRecord("Tall picture", {{"h", "9", "m", "Height"}},
                                                  "after the tall picture", 620)});
    ASSERT_EQ(cli({"report", file, "--pdf", path("tall.pdf")}).exitCode, 0);
    const auto pages = pdfPages(path("tall.pdf"));
    ASSERT_EQ(pages.size(), 2u);
    expectInOrder(pages[0], {"Velquor Report", "Speed from skidmarks", "---"});
    EXPECT_EQ(pages[0].find("Tall picture"), std::string::npos);
    expectInOrder(pages[1], {"Tall picture", "Height", "after the tall picture", "---"});
}

TEST_F(CliOutput, BothReportsKeepLongDescriptionsInsideTheMargins) {
    // Calculations stored by the program itself, with its own long descriptions.
    const QString file = path("long.vqx");
    const QStringList pedestrian{"solve", "pd1",   "--units", "metric",   "--set",
                                 "1=0.6", "--set", "2=15",    "--add-to", file};
    const QStringList surfaces{"solve", "sp6",  "--units", "metric", "--surfaces", "2",
                               "--set", "1=30", "--set",   "2=40",   "--add-to",   file};
    for (const QStringList& solve : {pedestrian, surfaces, pedestrian}) {
        const ProgramRun stored = cli(solve);
        ASSERT_EQ(stored.exitCode, 0) << stored.err;
    }
    for (const QStringList& extra : {QStringList{}, QStringList{"--worked"}}) {
        const QString pdf = path(extra.isEmpty() ? "classic.pdf" : "worked.pdf");
        const ProgramRun report = cli(QStringList{"report", file, "--pdf", pdf} + extra);
        ASSERT_EQ(report.exitCode, 0) << report.err;
        SCOPED_TRACE(pdf.toStdString());
        std::string text;
        for (const std::string& page : PdfPageTexts(pdf))
            text += page;
        const std::string flat = Flattened(text);
        for (const char* whole : {"Friction coefficient between pedestrian and ground",
                                  "Speed on surface #2 (equation - Speed From Skidmarks)"})
            EXPECT_NE(flat.find(whole), std::string::npos) << whole << " not in:\n" << text;
        if (!extra.isEmpty()) {
            // The worked report works each stored calculation out again.
            for (const char* working :
                 {"Verification: verified (3 ok)", "Page 1 of",
                  "s = 3.6 × √(2 × 0.6 × 9.81 × 15 m / (1 + 0.6²))",
                  "Sc = √((30 KPH)² + (40 KPH)²) = √(900 + 1600) = √2500 = 50 KPH"})
                EXPECT_NE(flat.find(working), std::string::npos) << working << " not in:\n" << text;
        }
        EXPECT_GT(PdfWordCount(pdf), 50);
        EXPECT_EQ(WordsOutsideMargins(pdf, 72), std::vector<std::string>{});
    }
}

// The raster images a PDF holds, as pdfimages lists them.
int PdfRasterImages(const QString& pdf) {
    QProcess process;
    process.start("pdfimages", {"-list", pdf});
    if (!process.waitForFinished(30000))
        return -1;
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    return static_cast<int>(lines.size()) - 2; // two heading lines
}

// Where the file says which formula a record holds, the classic report draws
// its equation as vectors; records stored before that keep their bitmaps.
TEST_F(CliOutput, TheClassicReportDrawsKnownFormulasAsVectors) {
    const QString stored = path("stored.vqx");
    const ProgramRun solve =
        cli({"solve", "sp1", "--units", "metric", "--set", "1=22", "--set", "2=0.7", "--add-to",
             stored});
    ASSERT_EQ(solve.exitCode, 0) << solve.err;
    const QString old = calcFile("three.vqx", kThreeRecords);
    for (const auto& [file, images] : {std::pair{stored, 0}, std::pair{old, 3}}) {
        const QString pdf = file + ".pdf";
        ASSERT_EQ(cli({"report", file, "--pdf", pdf}).exitCode, 0);
        EXPECT_EQ(PdfRasterImages(pdf), images) << file.toStdString();
    }
}

TEST_F(CliOutput, ReportAndImageRefuseMissingFilesAndArguments) {
    EXPECT_EQ(cli({"report", path("none.vqx"), "--pdf", path("none.pdf")}).exitCode, 1);
    EXPECT_FALSE(QFile::exists(path("none.pdf")));
    const QString file = calcFile("three.vqx", kThreeRecords);
    EXPECT_EQ(cli({"report", file}).exitCode, 2);
    EXPECT_EQ(cli({"image", file}).exitCode, 2);
    QFile notCalc(path("text.vqx"));
    ASSERT_TRUE(notCalc.open(QIODevice::WriteOnly));
    notCalc.write("plain text, not a database");
    notCalc.close();
    const ProgramRun broken = cli({"report", path("text.vqx"), "--pdf", path("text.pdf")});
    EXPECT_EQ(broken.exitCode, 1);
    // Worded as dump and the window word it, and no PDF is left behind.
    EXPECT_NE(broken.err.find("text.vqx is not a valid Velquor database"), std::string::npos)
        << broken.err;
    EXPECT_FALSE(QFile::exists(path("text.pdf")));
}

TEST_F(CliOutput, ImageHoldsTheWholeDrawingAtTheSurfaceSize) {
    std::vector<CalcRecord> records = kThreeRecords;
    records.push_back(MakeRecord("Last", {{"z", "1", "m", "Zed"}}, "", 60));
    const QString file = calcFile("image.vqx", records);
    const ProgramRun image = cli({"image", file, "--bmp", path("image.bmp")});
    ASSERT_EQ(image.exitCode, 0) << image.err;

    const QImage bitmap(path("image.bmp"));
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_EQ(bitmap.depth(), 1);
    // The surface is as wide as at the window's design size and exactly as
    // tall as the drawing, at 96 pixels per inch.
    const QtTextMetrics metrics(ViewerFont(), 96);
    const FileDrawingResult drawing = DrawCalcFile(file.toStdString(), metrics);
    ASSERT_FALSE(drawing.failure);
    EXPECT_EQ(bitmap.width(),
              std::max(571, static_cast<int>(std::ceil(drawing.drawing.width() / 15.0))));
    EXPECT_EQ(bitmap.height(), static_cast<int>(std::ceil(drawing.drawing.height() / 15.0)));

    // The first picture's frame starts at x = 200 twips, one line down.
    const int line = static_cast<int>(std::lround(metrics.lineHeight() / 15.0));
    EXPECT_EQ(bitmap.pixelColor(200 / 15, line + 1).black(), 255);
    EXPECT_EQ(bitmap.pixelColor(200 / 15 + 39, line + 1).black(), 255);
    // The last dashed line lies within the last line of the image.
    bool ruleAtTheEnd = false;
    for (int y = bitmap.height() - 2 * line; y < bitmap.height(); ++y)
        for (int x = 1; x < 100; ++x)
            ruleAtTheEnd = ruleAtTheEnd || bitmap.pixelColor(x, y) == Qt::black;
    EXPECT_TRUE(ruleAtTheEnd);

    const ProgramRun identify =
        run(QStringLiteral("identify"), {"-format", "%w %h", path("image.bmp")});
    EXPECT_EQ(identify.out, std::to_string(bitmap.width()) + " " + std::to_string(bitmap.height()));
}

} // namespace
} // namespace velquor::testing

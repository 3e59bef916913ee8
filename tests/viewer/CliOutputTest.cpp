// `velquor-cli report` and `velquor-cli image` on real calculation files: the
// PDF read back with pdftotext, the bitmap opened with QImage.
#include "calcfile/CalculationTable.h"
#include "support/PdfReadBack.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/render/DrawingImage.h"
#include "viewer/render/QtTextMetrics.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include <sys/resource.h>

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
    const ProgramRun solve = cli({"solve", "sp1", "--units", "metric", "--set", "1=22", "--set",
                                  "2=0.7", "--add-to", stored});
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

namespace velquor::testing {
namespace {

// A run that must end within `seconds`: a drawing that never ends fails the
// test instead of hanging it.
struct TimedRun {
    bool finished;
    int exitCode;
    double seconds;
    std::string err;
};

TimedRun cliWithin(const QStringList& arguments, int seconds) {
    ensureApplication();
    QProcess process;
    QElapsedTimer clock;
    clock.start();
    process.start(QStringLiteral(VELQUOR_CLI), arguments);
    const bool finished = process.waitForFinished(seconds * 1000);
    if (!finished) {
        process.kill();
        process.waitForFinished();
    }
    return {finished, process.exitCode(), clock.elapsed() / 1000.0,
            process.readAllStandardError().toStdString()};
}

// The most memory any child this test waited for has held, in bytes.
long long largestChildResident() {
    rusage usage{};
    getrusage(RUSAGE_CHILDREN, &usage);
    return static_cast<long long>(usage.ru_maxrss) * 1024;
}

// A result that does not depend on the varied input: its samples differ in
// the last bits only, and the histogram's range is a few units in the last
// place wide. Its chart once drew ticks for ever.
TEST_F(CliOutput, ARangeAFewUlpsWideDrawsInEveryOutput) {
    const QString file = path("sp3.vqx");
    const TimedRun solve = cliWithin({"solve", "sp3", "--set", "1=50", "--set", "2=1500", "--set",
                                      "3=1400", "--set", "4=60", "--set", "5=50", "--vary",
                                      "2=1400..1600", "--mc", "10000", "--add-to", file},
                                     60);
    ASSERT_TRUE(solve.finished && solve.exitCode == 0) << solve.err;
    const QStringList outputs[] = {{"report", file, "--pdf", path("worked.pdf"), "--worked"},
                                   {"report", file, "--pdf", path("classic.pdf")},
                                   {"image", file, "--bmp", path("sp3.bmp")}};
    for (const QStringList& output : outputs) {
        SCOPED_TRACE(output.join(' ').toStdString());
        // Under a second on an idle machine; the bound leaves room for a busy one.
        const TimedRun drawn = cliWithin(output, 20);
        ASSERT_TRUE(drawn.finished);
        EXPECT_EQ(drawn.exitCode, 0) << drawn.err;
        EXPECT_LT(drawn.seconds, 10);
    }
    // The chart is drawn at the value: its axis is labelled around 60.
    std::string text;
    for (const auto& page : PdfPageTexts(path("worked.pdf")))
        text += Flattened(page) + "\n";
    EXPECT_NE(text.find("Sa (KPH)"), std::string::npos) << text;
    EXPECT_NE(text.find("60"), std::string::npos) << text;
}

// A calculation as the program stores it, with an analysis over d = 20..24,
// which verifies; its range text replaced by `given`.
CalculationRow SkidRowVaryingDistanceAs(const QString& scratchFile, const std::string& given) {
    const TimedRun solve = cliWithin({"solve", "sp1", "--units", "metric", "--set", "1=22", "--set",
                                      "2=0.7", "--vary", "1=20..24", "--mc", "1000", "--add-to",
                                      scratchFile},
                                     60);
    EXPECT_TRUE(solve.finished && solve.exitCode == 0) << solve.err;
    const std::vector<CalculationRow> rows = ReadCalculationRows(scratchFile.toStdString());
    if (rows.empty() || !rows.front().uncertainty)
        return {};
    CalculationRow row = rows.front();
    const std::string typed = R"("given":"20..24")";
    const std::size_t at = row.uncertainty->find(typed);
    EXPECT_NE(at, std::string::npos) << *row.uncertainty;
    if (at != std::string::npos)
        row.uncertainty->replace(at, typed.size(), "\"given\":\"" + given + "\"");
    row.storedAtUtc = UtcTimestamp();
    return row;
}

// A stored text of a million characters is laid out cut, with "…": the image
// stays a few thousand pixels wide (it was 6.9 million for such a text) and
// the worked report keeps it inside its margins. Both records are stamped and
// chained, so verify reaches their analyses: the first verifies (20..24 with a
// million zeros after the point) and its analysis is drawn as a sound one's;
// the second's range text cannot be read and its band quotes it (the band
// was drawn uncut, wrapped into thousands of lines, for minutes).
TEST_F(CliOutput, AMillionCharacterStoredTextIsCutInTheImageAndTheReport) {
    const QString file = path("long.vqx");
    WriteCalcFile(file.toStdString(), {});
    const std::string readable = "20..24." + std::string(1000000 - 7, '0');
    const std::string unreadable(1000000, 'x');
    for (const std::string& given : {readable, unreadable})
        AppendCalculation(file.toStdString(),
                          SkidRowVaryingDistanceAs(path("short.vqx"), given),
                          BitmapBytes(40, 20));
    const ProgramRun verify = cli({"verify", file});
    EXPECT_NE(verify.out.find("record 1: ok"), std::string::npos) << verify.out << verify.err;
    EXPECT_NE(verify.out.find("record 2: analysis unreadable"), std::string::npos)
        << verify.out.substr(0, 2000);

    const TimedRun image = cliWithin({"image", file, "--bmp", path("long.bmp")}, 30);
    ASSERT_TRUE(image.finished);
    ASSERT_EQ(image.exitCode, 0) << image.err;
    EXPECT_LT(image.seconds, 5);
    EXPECT_LT(largestChildResident(), 100LL * 1024 * 1024);
    const QImage bitmap(path("long.bmp"));
    ASSERT_FALSE(bitmap.isNull());
    EXPECT_LT(bitmap.width(), 10000);
    EXPECT_LT(QFileInfo(path("long.bmp")).size(), 100LL * 1024 * 1024);

    const QStringList reports[] = {{"report", file, "--pdf", path("classic.pdf")},
                                   {"report", file, "--pdf", path("long.pdf"), "--worked"}};
    for (const QStringList& arguments : reports) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        const TimedRun report = cliWithin(arguments, 30);
        ASSERT_TRUE(report.finished);
        ASSERT_EQ(report.exitCode, 0) << report.err;
        EXPECT_LT(report.seconds, 5);
    }
    std::string text;
    for (const std::string& page : PdfPageTexts(path("long.pdf")))
        text += page;
    // The text's first characters, then the ellipsis (wrapped to a line of its own or not).
    for (const char* start : {"20..24.0000000000", "xxxxxxxxxx"}) {
        const std::size_t found = text.find(start);
        ASSERT_NE(found, std::string::npos) << start << " in\n" << text.substr(0, 20000);
        EXPECT_NE(text.find("…", found), std::string::npos) << start;
    }
    EXPECT_LT(std::count(text.begin(), text.end(), '0'), 3000);
    EXPECT_LT(std::count(text.begin(), text.end(), 'x'), 3000);
    EXPECT_EQ(WordsOutsideMargins(path("long.pdf"), 72), std::vector<std::string>{});
}

// A drawing larger than an image may be is cut to its top left part, and the
// cut is told.
TEST_F(CliOutput, AnImageHasAMostWidthAndHeightAndSaysWhenItCuts) {
    const QtTextMetrics metrics(ViewerFont(), 96);
    FileDrawing small;
    RecordDrawing record;
    record.width = 1440 * 5;
    record.height = 1440 * 3;
    small.append(record, PictureBytes(10, 10));
    const DrawingPixelSource whole(small, ViewerFont(), 96, 480);
    EXPECT_EQ(whole.width(), 480);
    EXPECT_EQ(whole.height(), 288);
    EXPECT_FALSE(whole.cut());

    // 2^31 - 1 twips high at 96 dpi is 143 million pixels.
    FileDrawing huge;
    record.height = std::numeric_limits<int>::max();
    record.width = std::numeric_limits<int>::max();
    huge.append(record, PictureBytes(10, 10));
    const int surface = SurfaceWidthPixels(huge, kDesignSurfaceWidth, 96);
    const DrawingPixelSource cut(huge, ViewerFont(), 96, surface);
    EXPECT_EQ(cut.width(), DrawingPixelSource::kMostImageWidth);
    EXPECT_LE(static_cast<long long>(cut.width()) * cut.height(),
              DrawingPixelSource::kMostImagePixels);
    EXPECT_EQ(cut.height(), DrawingPixelSource::kMostImagePixels / cut.width());
    ASSERT_TRUE(cut.cut());
    EXPECT_NE(cut.cut()->find("The drawing is " + std::to_string(surface) + " x "),
              std::string::npos)
        << *cut.cut();
    EXPECT_NE(cut.cut()->find("its top left 16384 x 65536 pixels"), std::string::npos)
        << *cut.cut();
}

} // namespace
} // namespace velquor::testing

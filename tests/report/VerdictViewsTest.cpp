// A record that fails verification is marked wherever it is shown: the
// viewer's drawing, the classic and the worked report, and "Save Image".
// Each case is a real calculation stored as "Add to File" stores it, then
// altered the way a hand or a forger would.
#include "app/logic/CalcFileActions.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "calcfile/Sqlite.h"
#include "support/PdfReadBack.h"
#include "support/SkidPanel.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"
#include "uncertainty/Analysis.h"
#include "uncertainty/Render.h"
#include "base/Utf8Text.h"
#include "verify/VerdictBanner.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/render/DrawingImage.h"
#include "viewer/render/QtTextMetrics.h"
#include "report/render/ReportPrinter.h"
#include "report/render/WorkedReportPrinter.h"

#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <functional>
#include <ostream>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace velquor {
namespace {

void ensureApplication() {
    static int argc = 1;
    static char name[] = "velquor_verdict_views_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

// sp1 with d = 22 m and f = 0.7: s = 62.5923 km/h.
CalculationRow skidRow(const std::optional<std::string>& analysis = std::nullopt) {
    testing::Harness h;
    h.setUp("sp1", Units::Metric).type({{1, "22"}, {2, "0.7"}}).calculate();
    return MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z", analysis);
}

const std::string& picture() {
    static const std::string bytes = testing::BitmapBytes(40, 20);
    return bytes;
}

void runSql(const std::string& path, const char* sql) {
    sqlite::Connection db(path, sqlite::OpenMode::ReadWrite);
    ASSERT_EQ(sqlite3_exec(db.handle(), sql, nullptr, nullptr, nullptr), SQLITE_OK) << sql;
}

std::string skidAnalysis() {
    using namespace uncertainty;
    return RenderJsonObject(Analyse({testing::SkidPanel(),
                                     {{1, ParseDistribution("20..24", std::nullopt)}},
                                     MonteCarloSettings{500, 2, std::nullopt}}));
}

struct Case {
    const char* name;
    std::function<void(const std::string& path)> store;
    std::string banner;  // the whole band; empty: none; ending in "—": its start
    std::string working; // a line of the worked report that says which figure is which
};

const Case kCases[] = {
    {"Sound", [](const std::string& path) { AppendCalculation(path, skidRow(), picture()); }, "",
     ""},
    // Box and result rewritten and the row hashed again: the chain holds,
    // the figure is not what the formula gives.
    {"ResultResealed",
     [](const std::string& path) {
         CalculationRow row = skidRow();
         row.boxes[0].text = "65";
         row.results = {65};
         AppendCalculation(path, row, picture());
     },
     "Verification failed: result differs \u2014 stored 65, computed 62.5923",
     "s = 65 KPH (as stored; this program computes 62.5923) Speed"},
    {"FormulasEdited",
     [](const std::string& path) {
         AppendCalculation(path, skidRow(), picture());
         runSql(path, "UPDATE Formulas SET Value0 = '65' WHERE rowid = 1");
     },
     "Verification failed: \"Formulas\" row altered \u2014 Value0 reads \"65\", its calculation "
     "row \"62.5923\"",
     "This program computes s = 62.5923 KPH; the record stores s = 65 KPH."},
    {"RowEdited",
     [](const std::string& path) {
         AppendCalculation(path, skidRow(), picture());
         runSql(path, "UPDATE Calculations SET Text1 = '30', Number1 = 30");
     },
     "Verification failed: hash mismatch \u2014 the calculation row was changed after it was "
     "stored",
     "d = 22 m (as stored; the calculation row, which the working uses, holds 30) Distance"},
    {"EarlierRecordRemoved",
     [](const std::string& path) {
         AppendCalculation(path, skidRow(), picture());
         AppendCalculation(path, skidRow(), picture());
         runSql(path, "DELETE FROM Formulas WHERE rowid = 1");
         runSql(path, "DELETE FROM Calculations WHERE FormulasRowId = 1");
     },
     "Verification failed: chain broken \u2014 a record before this one was removed, inserted or "
     "moved",
     ""},
    {"AnalysisResealed",
     [](const std::string& path) {
         std::string analysis = skidAnalysis();
         const std::size_t mean = analysis.find("\"mean\":");
         analysis.insert(mean + 7, "1");
         AppendCalculation(path, skidRow(analysis), picture());
     },
     "Verification failed: uncertainty differs \u2014", ""},
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

bool endsWithDash(const std::string& text) {
    const std::string dash = "\u2014";
    return text.size() >= dash.size() &&
           text.compare(text.size() - dash.size(), dash.size(), dash) == 0;
}

void expectBanner(const std::string& shown, const Case& c, const char* where) {
    if (endsWithDash(c.banner))
        EXPECT_EQ(shown.rfind(c.banner, 0), 0u) << where << ": " << shown;
    else
        EXPECT_EQ(shown, c.banner) << where;
}

class VerdictViews : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        ensureApplication();
        CreateTemplate(dir.file(kTemplateFileName));
        CreateCalcFile(path, dir.file(kTemplateFileName));
        GetParam().store(path);
    }
    testing::TempDir dir;
    std::string path = dir.file("case.vqx");
};

TEST_P(VerdictViews, MarkTheRecordWhereverItIsShown) {
    const Case& c = GetParam();
    const RecordBanners banners = worked::VerificationBanners(path);
    ASSERT_TRUE(banners.everyRecord.empty()) << banners.everyRecord;
    ASSERT_EQ(banners.byRecord.size(), c.banner.empty() ? 0u : 1u);
    const std::string banner = c.banner.empty() ? "" : banners.byRecord.begin()->second;
    if (!c.banner.empty())
        expectBanner(banner, c, "verdict");

    // The viewer: a red band over the record, its text on it.
    const QtTextMetrics metrics(ViewerFont(), 96);
    const FileDrawingResult drawn = DrawCalcFile(path, metrics, banners);
    ASSERT_FALSE(drawn.failure) << *drawn.failure;
    ASSERT_FALSE(drawn.drawing.records().empty());
    const RecordDrawing& first = drawn.drawing.records().front().drawing;
    const auto band = std::find_if(first.steps.begin(), first.steps.end(),
                                   [](const DrawStep& s) { return s.kind == StepKind::Banner; });
    // The band wraps within the surface the window shows at its design size.
    std::string onBand;
    for (const DrawStep& step : first.steps)
        if (step.onBanner)
            onBand += (onBand.empty() ? "" : " ") + step.text;
    if (c.banner.empty()) {
        EXPECT_EQ(band, first.steps.end());
        EXPECT_TRUE(onBand.empty());
    } else {
        ASSERT_NE(band, first.steps.end());
        EXPECT_EQ(band, first.steps.begin()) << "the band opens the record";
        EXPECT_EQ(onBand, banner);
        EXPECT_GE(band->x + band->width, first.width);
    }

    // Both reports print the band on the record, not only on the cover.
    const std::string classicPdf = dir.file("classic.pdf");
    ASSERT_FALSE(WriteReportPdf(path, "case.vqx", classicPdf, {}, banners));
    const std::string classic = testing::Flattened(testing::PdfToText(
        {QStringLiteral("-layout"), QString::fromStdString(classicPdf), QStringLiteral("-")}));
    const std::string workedPdf = dir.file("worked.pdf");
    ASSERT_FALSE(worked::WriteWorkedReportPdf(path, "case.vqx", workedPdf));
    const std::string workedText = testing::Flattened(testing::PdfToText(
        {QStringLiteral("-layout"), QString::fromStdString(workedPdf), QStringLiteral("-")}));
    if (c.banner.empty()) {
        EXPECT_EQ(classic.find("Verification failed"), std::string::npos) << classic;
        EXPECT_EQ(workedText.find("Verification failed"), std::string::npos) << workedText;
        EXPECT_EQ(workedText.find("as stored"), std::string::npos) << workedText;
    } else {
        EXPECT_NE(classic.find(testing::Flattened(banner)), std::string::npos) << classic;
        // In the worked report the band comes before the record's caption.
        const std::size_t at = workedText.find(testing::Flattened(banner));
        ASSERT_NE(at, std::string::npos) << workedText;
        EXPECT_LT(at, workedText.find("Speed from skidmarks", at)) << workedText;
    }
    if (!c.working.empty()) {
        EXPECT_NE(workedText.find(c.working), std::string::npos) << workedText;
    }

    // "Save Image": the band is black in the one-bit image, a run of black
    // far longer than any letter, line or the small picture draws.
    const std::string bmp = dir.file("image.bmp");
    const SavedImage saved = SaveCalcFileImage(path, bmp, banners);
    ASSERT_FALSE(saved.failure) << *saved.failure;
    const QImage image(QString::fromStdString(bmp));
    ASSERT_FALSE(image.isNull());
    int bandRows = 0;
    for (int y = 0; y < image.height(); ++y) {
        int run = 0, longest = 0;
        for (int x = 0; x < image.width(); ++x) {
            run = qGray(image.pixel(x, y)) < 128 ? run + 1 : 0;
            longest = std::max(longest, run);
        }
        bandRows += longest >= 150;
    }
    if (c.banner.empty())
        EXPECT_EQ(bandRows, 0);
    else
        EXPECT_GE(bandRows, 10) << "a band a line high and more";
}

INSTANTIATE_TEST_SUITE_P(Records, VerdictViews, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A file that cannot be checked at all marks every record with the reason.
TEST(VerdictBanners, AFileThatCannotBeCheckedMarksEveryRecord) {
    testing::TempDir dir;
    testing::WriteBytes(dir.file("not.vqx"), "not a calculation file");
    const RecordBanners banners = worked::VerificationBanners(dir.file("not.vqx"));
    EXPECT_TRUE(banners.byRecord.empty());
    EXPECT_EQ(
        banners.everyRecord.rfind("Verification failed: the file could not be checked \u2014 ", 0),
        0u)
        << banners.everyRecord;
    ASSERT_NE(banners.find(7), nullptr);
    EXPECT_EQ(*banners.find(7), banners.everyRecord);
}

// Figures are cut to six digits only where that still tells them apart; a
// finding of a kind the views have no words for is shown as verify names it.
TEST(VerdictBanners, FiguresStayApartAndAnyFindingHasWords) {
    const auto banner = [](VerdictStatus status, VerdictFinding finding) {
        return VerdictBanner({1, status, {std::move(finding)}, ""}).value_or("(none)");
    };
    EXPECT_EQ(banner(VerdictStatus::ResultDiffers,
                     {VerdictStatus::ResultDiffers, "Result0", "62.5923198", "62.5923199"}),
              "Verification failed: result differs \u2014 stored 62.5923198, computed "
              "62.5923199");
    EXPECT_EQ(banner(VerdictStatus::ResultDiffers,
                     {VerdictStatus::ResultDiffers, "Result1", "(none)", "4.905"}),
              "Verification failed: result differs \u2014 stored none, computed 4.905");
    EXPECT_EQ(banner(VerdictStatus::ResultDiffers, {VerdictStatus::ResultDiffers, "Result0", "65",
                                                    "no result: \"Cannot calculate\""}),
              "Verification failed: result differs \u2014 stored 65, computed no result: "
              "\"Cannot calculate\"");
    EXPECT_EQ(banner(VerdictStatus::ChainBroken,
                     {VerdictStatus::ChainBroken, "Calculations", "(no row)", "a row"}),
              "Verification failed: chain broken \u2014 it has no calculation row, although "
              "records before it have");
    // A finding the views have no words of their own for reads as verify names it.
    EXPECT_EQ(
        banner(VerdictStatus::ChainBroken, {VerdictStatus::ChainBroken, "FormulasRowId", "3", "2"}),
        "Verification failed: chain broken \u2014 FormulasRowId is \"3\", expected \"2\"");
    EXPECT_EQ(banner(VerdictStatus::Ok, {VerdictStatus::Ok, "x", "1", "2"}), "(none)");
    EXPECT_EQ(banner(VerdictStatus::NotVerifiable,
                     {VerdictStatus::NotVerifiable, "uncertainty", "unreadable", "settings"}),
              "(none)");
}

// A finding may quote a stored text of any length; every view draws the band
// from these lines, so they are bounded like any shown stored text.
TEST(VerdictBanners, ALongQuotedTextIsCutWithAnEllipsis) {
    const std::string huge(1000000, 'x');
    const auto characters = [](const std::string& text) {
        return std::count_if(text.begin(), text.end(),
                             [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    };
    const std::string banners[] = {
        VerdictBanner({1,
                       VerdictStatus::AnalysisUnreadable,
                       {{VerdictStatus::AnalysisUnreadable, "uncertainty", huge, "settings"}},
                       ""})
            .value_or(""),
        UncheckedBanner(huge)};
    for (const std::string& banner : banners) {
        EXPECT_EQ(banner.rfind("Verification failed: ", 0), 0u) << banner.substr(0, 80);
        EXPECT_EQ(characters(banner), static_cast<long>(kLongestShownText));
        EXPECT_EQ(banner.substr(banner.size() - 3), "\u2026");
    }
}

} // namespace
} // namespace velquor

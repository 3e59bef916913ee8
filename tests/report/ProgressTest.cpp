// The long runs of a calculation file (both reports, Save Image in each of
// its kinds) as a watcher sees them: a percentage that only grows and ends at
// 100 when the output is in place; and, stopped part-way, nothing at all left
// under the output's name nor beside it.
#include "app/logic/CalcFileActions.h"
#include "base/Progress.h"
#include "calcfile/CalcFile.h"
#include "calcfile/CalculationTable.h"
#include "common/OutputTemporaries.h"
#include "support/SolveHarness.h"
#include "support/TempDir.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerFixtures.h"
#include "viewer/ViewerGeometry.h"
#include "viewer/render/DrawingExport.h"
#include "viewer/render/DrawingImage.h"
#include "viewer/render/QtTextMetrics.h"
#include "report/render/WorkedReportPrinter.h"

#include <QGuiApplication>

#include <filesystem>
#include <functional>
#include <ostream>
#include <stdexcept>

#include <gtest/gtest.h>

namespace velquor {
namespace {

// Qt allows one QGuiApplication at a time and needs it before fonts are used. It keeps a reference
// to argc and uses argv for as long as it lives, so all of them are static.
void ensureApplication() {
    static int argc = 1;
    static char name[] = "velquor_report_progress_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
}

constexpr int kRecords = 40;

// A file of kRecords calculations stored as "Add to File" stores them.
std::string calcFileIn(const testing::TempDir& dir) {
    // One calculation is solved and its row is appended kRecords times. The template has to exist
    // before the file is created from it.
    testing::Harness h;
    h.setUp("sp1", Units::Metric).type({{1, "22"}, {2, "0.7"}}).calculate();
    CreateTemplate(dir.file(kTemplateFileName));
    const std::string path = dir.file("case.vqx");
    CreateCalcFile(path, dir.file(kTemplateFileName));
    for (int i = 0; i < kRecords; ++i)
        AppendCalculation(path, MakeCalculationRow(h.controller, "2026-12-15T20:41:07Z"),
                          testing::BitmapBytes(40, 20));
    return path;
}

using Run = std::function<void(const std::string& calcFile, const std::string& output,
                               const Progress& progress)>;

// A report written as the command line writes it: through a pending output.
Run report(bool worked) {
    // The flag is captured by value, because the returned function is kept in kCases long after
    // this call has ended.
    return
        [worked](const std::string& calcFile, const std::string& output, const Progress& progress) {
            PendingOutput pdf(output);
            const auto failure =
                worked ? worked::WriteWorkedReportPdf(calcFile, "case.vqx", pdf.path(), &progress)
                       : worked::WriteClassicReportPdf(calcFile, "case.vqx", pdf.path(), &progress);
            // The printers report failure as a text; throwing it leaves this function before
            // commit, so a failed report is not put under the output's name. A stop must arrive as
            // RunCancelled instead, which the second test asks for.
            if (failure)
                throw std::runtime_error(*failure);
            pdf.commit();
        };
}

// Save Image as the viewer saves it, the kind by the output's name.
Run saveImage() {
    // There is no pending output here: SaveDrawingImage is given the final name itself, and the
    // tests hold it to the same all-or-nothing result.
    return [](const std::string& calcFile, const std::string& output, const Progress& progress) {
        const QtTextMetrics metrics(ViewerFont(), 96);
        const FileDrawing drawing = DrawCalcFile(calcFile, metrics, {}).drawing;
        SaveDrawingImage(drawing, ViewerFont(), 96,
                         SurfaceWidthPixels(drawing, kDesignSurfaceWidth, 96), output, &progress);
    };
}

struct Case {
    const char* name;
    const char* output;
    Run run;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << c.name;
}

// Building this table only makes the functions; nothing is drawn until a test calls run, after
// SetUp has made the application.
const Case kCases[] = {
    {"WorkedReport", "out.pdf", report(true)},
    {"ClassicReport", "out.pdf", report(false)},
    {"ImageBitmap", "out.bmp", saveImage()},
    {"ImagePng", "out.png", saveImage()},
    {"ImagePdf", "out.pdf", saveImage()},
};

std::vector<std::string> namesIn(const std::filesystem::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        names.push_back(entry.path().filename().string());
    // A directory is listed in no specified order, so the names are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    return names;
}

class LongRun : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override { ensureApplication(); }
};

TEST_P(LongRun, ShowsARisingPercentageThatEndsAtAHundredWithTheFileInPlace) {
    const testing::TempDir files;
    const std::string calcFile = calcFileIn(files);
    // Outputs get a directory of their own, apart from the template and the calculation file, so a
    // leftover temporary would stand out beside the finished file.
    const testing::TempDir outputs;
    const std::string output = outputs.file(GetParam().output);
    std::vector<int> shown;
    bool outputThereBeforeTheEnd = false;
    Progress progress;
    progress.shown = [&](int percent) {
        // At 100 the file may already stand under its name, so that call is left out of the check.
        if (percent < 100 && std::filesystem::exists(output))
            outputThereBeforeTheEnd = true;
        shown.push_back(percent);
    };
    GetParam().run(calcFile, output, progress);

    ASSERT_FALSE(shown.empty());
    // Strictly rising: a repeated percentage fails as well as a falling one.
    for (std::size_t i = 1; i < shown.size(); ++i)
        EXPECT_LT(shown[i - 1], shown[i]) << "at " << i;
    EXPECT_EQ(shown.back(), 100);
    EXPECT_GE(shown.size(), 3u) << "a run of " << kRecords << " records moves in steps";
    EXPECT_FALSE(outputThereBeforeTheEnd);
    EXPECT_GT(std::filesystem::file_size(output), 0u);
    EXPECT_EQ(namesIn(outputs.path()), std::vector<std::string>{GetParam().output});
}

TEST_P(LongRun, StoppedPartWayLeavesNothingBehind) {
    const testing::TempDir files;
    const std::string calcFile = calcFileIn(files);
    const testing::TempDir outputs;
    const std::string output = outputs.file(GetParam().output);
    // Starts below 30, so no stop is asked for until a figure of 30 or more has been shown. The
    // later check on last proves that the run ended before it reported 100.
    int last = -1;
    Progress progress;
    progress.shown = [&](int percent) { last = percent; };
    progress.stopWanted = [&] { return last >= 30; };
    EXPECT_THROW(GetParam().run(calcFile, output, progress), RunCancelled);
    EXPECT_LT(last, 100);
    EXPECT_TRUE(namesIn(outputs.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Runs, LongRun, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace velquor

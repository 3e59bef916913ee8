// What the worked report prints for a record: the working where the record
// has a calculation row, the stored slots where it has none.
#include "worked/report/ReportContent.h"
#include "catalogue/Categories.h"
#include "formulas/Catalogue.h"
#include "viewer/ViewerFixtures.h"

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

using velquor::testing::MakeRecord;

// Keeps the text paragraphs in document order and drops pictures and charts, so a test can compare
// lines without knowing where the graphics fall.
std::vector<std::string> texts(const std::vector<Paragraph>& paragraphs) {
    std::vector<std::string> out;
    for (const Paragraph& p : paragraphs)
        if (p.kind == Paragraph::Kind::Text)
            out.push_back(p.text);
    return out;
}

// Each item is a whole line, found after the one before it.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& items) {
    // Other lines may stand between the items. Stepping past each match means that an item listed
    // twice must also occur twice. A failed ASSERT leaves only this helper, so the calling test
    // runs on.
    auto at = lines.begin();
    for (const std::string& item : items) {
        at = std::find(at, lines.end(), item);
        ASSERT_NE(at, lines.end()) << "\"" << item << "\" missing or out of order";
        ++at;
    }
}

// A metric sp1 calculation solved for s, with the record's slots and the row's boxes in the same
// order: s, d, f. Both hold the same figures, since 15.95 × √(22 × 0.7) = 62.5923.
ReportRecord skidRecord() {
    ReportRecord record;
    record.record = MakeRecord("Speed from skidmarks",
                               {{"s", "62.5923", "KPH", "Speed"},
                                {"d", "22", "m", "Distance"},
                                {"f", "0.7", " ", "Drag Factor (coefficient of friction)"}},
                               "Northbound skid");
    CalculationRow row;
    row.formulaKey = "sp1";
    row.category = FindCategory(kSpeedMphKphCategory)->caption;
    row.programVersion = "1.2.0";
    row.storedAtUtc = "2026-12-15T20:41:07Z";
    row.boxes[0] = {"62.5923", 62.5923};
    row.boxes[1] = {"22", 22};
    row.boxes[2] = {"0.7", 0.7};
    // Slot 0 is s, the box that was solved; the single entry in results belongs to it and carries
    // one more decimal than the box text.
    row.solvedSlots = {0};
    row.results = {62.59233};
    row.comment = "Northbound skid";
    row.hash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    record.calculation = row;
    // The outcome is set by hand beside the hash, and the report is expected to print it in
    // parentheses after the hash.
    record.verification = "ok";
    return record;
}

TEST(WorkedReportContent, ARecordWithACalculationRowShowsItsWorking) {
    const auto paragraphs = RecordParagraphs(skidRecord(), 0);
    // The first two paragraphs are checked by index because texts() drops the picture and the
    // formatting. The heading is kept with the next paragraph so that a page break cannot part it
    // from the picture.
    EXPECT_EQ(paragraphs[0].text, "Speed from skidmarks");
    EXPECT_TRUE(paragraphs[0].bold && paragraphs[0].underline && paragraphs[0].keepWithNext);
    EXPECT_EQ(paragraphs[1].kind, Paragraph::Kind::Picture);
    const auto lines = texts(paragraphs);
    // The working goes one step at a time: 22 × 0.7 = 15.4, its root is 3.92428, and times 15.95
    // that is 62.5923. The related key's figure follows from the two constants: for the same s and
    // f, d is inversely proportional to the constant, and 254.4025 / 252.8 = 1.00634, or +0.634 %.
    expectInOrder(
        lines,
        {"Formula sp1 (metric, road speeds), stored 2026-12-15T20:41:07Z by Velquor 1.2.0",
         "Constants", "Working", "s = K × √(d × f)",
         "s = 15.95 × √(22 m × 0.7) = 15.95 × √15.4 = 15.95 × 3.92428 = 62.5923 KPH", "Result",
         "s = 62.5923 KPH   (62.6 KPH to three significant figures)", "Related keys",
         "di3: +0.634 % — its d from the same s and f, against this key's, any values: di3 uses "
         "v² = 252.8·f·d where this key has 15.95² = 254.40 (2 × 9.81 × 3.6² = 254.27)",
         "Comment: Northbound skid",
         "Record hash: 0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef (ok)"});
}

TEST(WorkedReportContent, UncertaintyLinesAndChartsFollowTheResult) {
    ReportRecord record = skidRecord();
    plots::HistogramPlot histogram;
    histogram.counts = {1, 4, 2};
    const plots::SensitivityPlot sensitivity{"s", "KPH", 62.6, {{"d", 60, 65}, {"f", 61, 64}}};
    record.uncertainty = {{"Range of s: 60 to 65 KPH (proven bounds)"}, histogram, sensitivity};
    // The second argument is the record's index; the chart paragraphs must carry it, as the checks
    // for 3 below show.
    const auto paragraphs = RecordParagraphs(record, 3);
    expectInOrder(texts(paragraphs),
                  {"Result", "Uncertainty", "Range of s: 60 to 65 KPH (proven bounds)"});
    const auto chart = std::find_if(paragraphs.begin(), paragraphs.end(), [](const Paragraph& p) {
        return p.kind == Paragraph::Kind::Histogram;
    });
    // Both iterators are tested against the end before they are dereferenced, so a missing chart
    // fails the test instead of reading past the vector.
    ASSERT_NE(chart, paragraphs.end());
    EXPECT_EQ(chart->record, 3);
    ASSERT_NE(chart + 1, paragraphs.end());
    EXPECT_EQ((chart + 1)->kind, Paragraph::Kind::Sensitivity);
    EXPECT_EQ((chart + 1)->record, 3);
    // One chart row for each input in the sensitivity plot, here d and f.
    EXPECT_EQ((chart + 1)->chartRows, 2);

    // With the text lines still present but both plots cleared, no chart paragraph may appear, so
    // each chart depends on its own plot and not on the uncertainty text.
    record.uncertainty.histogram.reset();
    record.uncertainty.sensitivity.reset();
    for (const Paragraph& p : RecordParagraphs(record, 3))
        EXPECT_TRUE(p.kind != Paragraph::Kind::Histogram && p.kind != Paragraph::Kind::Sensitivity);
}

TEST(WorkedReportContent, ARecordWithoutCalculationRowShowsItsStoredSlotsAndIsNotVerifiable) {
    ReportRecord record;
    // The two slots cover the edge cases of the stored-slot line: a blank unit leaves no gap after
    // 0.65, while a slot without a value prints as Null and keeps its unit.
    record.record = MakeRecord("Drag factor", {{"f", "0.65", " ", "Drag factor"},
                                               {"a", std::nullopt, "m/s²", "Deceleration"}});
    record.verification = "not verifiable";
    const auto lines = texts(RecordParagraphs(record, 0));
    expectInOrder(lines, {"Drag factor", "f = 0.65   Drag factor", "a = Null m/s²   Deceleration",
                          "Record hash: none; stored without a calculation row (not verifiable)"});
    // expectInOrder allows extra lines, so the absence of a working section needs a check of its
    // own.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Working"), 0);
}

TEST(WorkedReportContent, TheCoverNamesFileDateProgramCountAndVerification) {
    // The whole list is compared, so an extra, missing or reordered text line on the cover fails,
    // unlike with expectInOrder.
    const auto lines = texts(CoverParagraphs({"case.vqx", "2026-12-15", "1.2.0", 3, "3 ok", {}}));
    EXPECT_EQ(lines, (std::vector<std::string>{kWorkedReportTitle, "File: case.vqx",
                                               "Printed: 2026-12-15", "Program: Velquor 1.2.0",
                                               "Calculations: 3", "Verification: 3 ok"}));
}

} // namespace
} // namespace velquor::worked

// What the worked report prints for a record: the working where the record
// has a calculation row, the stored slots where it has none.
#include "report/ReportContent.h"
#include "formulas/Catalogue.h"
#include "formulas/Category.h"
#include "viewer/ViewerFixtures.h"
#include "worked/UncertaintyLines.h"

#include <gtest/gtest.h>

namespace velquor::worked {
namespace {

using velquor::testing::MakeRecord;

// Keeps only the Text paragraphs, in order. Pictures and charts drop out, and so do bold, indent
// and keepWithNext, so a test of those must look at the paragraphs themselves.
std::vector<std::string> texts(const std::vector<Paragraph>& paragraphs) {
    std::vector<std::string> out;
    for (const Paragraph& p : paragraphs)
        if (p.kind == Paragraph::Kind::Text)
            out.push_back(p.text);
    return out;
}

// Each item is a whole line, found after the one before it.
void expectInOrder(const std::vector<std::string>& lines, const std::vector<std::string>& items) {
    // The search resumes one past the last match, so other lines may stand between items and an
    // item listed twice needs two lines. It can't show that a line is absent; the tests use
    // std::count for that.
    auto at = lines.begin();
    for (const std::string& item : items) {
        at = std::find(at, lines.end(), item);
        // Stops before at is advanced past the end. A fatal failure leaves only this helper, and
        // the calling test runs on.
        ASSERT_NE(at, lines.end()) << "\"" << item << "\" missing or out of order";
        ++at;
    }
}

// One solved skid record, held twice: as shown slots with units and captions, and as a calculation
// row. Both list s, d and f in the same order, so a change to one value must be made in both.
ReportRecord skidRecord() {
    ReportRecord record;
    record.record = MakeRecord("Speed from skidmarks",
                               {{"s", "62.5923", "KPH", "Speed"},
                                {"d", "22", "m", "Distance"},
                                {"f", "0.7", " ", "Drag Factor (coefficient of friction)"}},
                               "Northbound skid");
    CalculationRow row;
    row.formulaKey = "sp1";
    row.category = Category::SpeedMphKph.caption;
    row.programVersion = "1.2.0";
    row.storedAtUtc = "2026-12-15T20:41:07Z";
    row.boxes[0] = {"62.5923", 62.5923};
    row.boxes[1] = {"22", 22};
    row.boxes[2] = {"0.7", 0.7};
    // Box 0, which is s, is the solved one; boxes 1 and 2 are its inputs. The result keeps more
    // digits (62.59233) than the box text (62.5923).
    row.solvedSlots = {0};
    row.results = {62.59233};
    row.comment = "Northbound skid";
    row.hash = "0123456789abcdef0123456789abcdef0123456789abcdef0123456789abcdef";
    record.calculation = row;
    record.verification = "ok";
    return record;
}

// The row makes the full working possible: 22 × 0.7 = 15.4, whose root 3.92428 times 15.95 gives
// 62.5923, or 62.6 to three figures.
TEST(WorkedReportContent, ARecordWithACalculationRowShowsItsWorking) {
    const auto paragraphs = RecordParagraphs(skidRecord(), 0);
    // The caption and the picture are checked by position, so a paragraph added ahead of them
    // breaks these lines first.
    EXPECT_EQ(paragraphs[0].text, "Speed from skidmarks");
    EXPECT_TRUE(paragraphs[0].bold && paragraphs[0].underline && paragraphs[0].keepWithNext);
    EXPECT_EQ(paragraphs[1].kind, Paragraph::Kind::Picture);
    const auto lines = texts(paragraphs);
    // The +0.634 % of di3 comes from the two constants alone: 15.95² = 254.4025, and 254.4025 /
    // 252.8 = 1.00634. The record's own d and f don't enter, hence "any values".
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

// Uncertainty lines must come after the result, with the histogram and then the sensitivity chart
// next to each other. The index given to RecordParagraphs, here 3, has to come back on both chart
// paragraphs.
TEST(WorkedReportContent, UncertaintyLinesAndChartsFollowTheResult) {
    ReportRecord record = skidRecord();
    plots::HistogramPlot histogram;
    histogram.counts = {1, 4, 2};
    const plots::SensitivityPlot sensitivity{"s", "KPH", 62.6, {{"d", 60, 65}, {"f", 61, 64}}};
    // The members are filled by position: the lines, then the two charts, which are optional.
    record.uncertainty = {{"Range of s: 60 to 65 KPH (proven bounds)"}, histogram, sensitivity};
    const auto paragraphs = RecordParagraphs(record, 3);
    expectInOrder(texts(paragraphs),
                  {"Result", "Uncertainty", "Range of s: 60 to 65 KPH (proven bounds)"});
    const auto chart = std::find_if(paragraphs.begin(), paragraphs.end(), [](const Paragraph& p) {
        return p.kind == Paragraph::Kind::Histogram;
    });
    ASSERT_NE(chart, paragraphs.end());
    EXPECT_EQ(chart->record, 3);
    // The histogram could be the last paragraph, so the one after it is read only once it is known
    // to exist.
    ASSERT_NE(chart + 1, paragraphs.end());
    EXPECT_EQ((chart + 1)->kind, Paragraph::Kind::Sensitivity);
    EXPECT_EQ((chart + 1)->record, 3);
    // One row for each input of the sensitivity plot, here d and f.
    EXPECT_EQ((chart + 1)->chartRows, 2);

    // With both charts cleared and the text lines kept, no chart paragraph may remain, not even an
    // empty one.
    record.uncertainty.histogram.reset();
    record.uncertainty.sensitivity.reset();
    for (const Paragraph& p : RecordParagraphs(record, 3))
        EXPECT_TRUE(p.kind != Paragraph::Kind::Histogram && p.kind != Paragraph::Kind::Sensitivity);
}

// Without a row the slots are printed as stored. A missing value reads "Null" but keeps its unit,
// while the blank unit of f leaves no extra gap before the caption.
TEST(WorkedReportContent, ARecordWithoutCalculationRowShowsItsStoredSlotsAndIsNotVerifiable) {
    ReportRecord record;
    record.record = MakeRecord("Drag factor", {{"f", "0.65", " ", "Drag factor"},
                                               {"a", std::nullopt, "m/s²", "Deceleration"}});
    record.verification = "not verifiable";
    const auto lines = texts(RecordParagraphs(record, 0));
    expectInOrder(lines, {"Drag factor", "f = 0.65   Drag factor", "a = Null m/s²   Deceleration",
                          "Record hash: none; stored without a calculation row (not verifiable)"});
    // expectInOrder lets extra lines pass, so the absence of a working needs a count of its own.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Working"), 0);
}

TEST(WorkedReportContent, TheCoverNamesFileDateProgramCountAndVerification) {
    const auto lines =
        texts(CoverParagraphs({"case.vqx", "2026-12-15", "1.2.0", 3, "3 ok", {}, {}}));
    // Compares the whole list, so the two empty members at the end of the cover must not add a
    // heading or a blank line.
    EXPECT_EQ(lines, (std::vector<std::string>{kWorkedReportTitle, "File: case.vqx",
                                               "Printed: 2026-12-15", "Program: Velquor 1.2.0",
                                               "Calculations: 3", "Verification: 3 ok"}));
}

// A record of a case says where its bound inputs came from, under its
// values and before its working, and whether it was solved again.
TEST(WorkedReportContent, BoundInputsAndSupersessionOfACaseRecord) {
    // Starts from the plain skid record and adds only the two case fields, so that the last check
    // can count exactly what they bring.
    ReportRecord record = skidRecord();
    record.boundInputs = {"f = surface_f = 0.7 (case variable, uniform 0.65..0.75; source: test "
                          "skids 1-3)"};
    record.superseded = "superseded by record 6";
    const auto paragraphs = RecordParagraphs(record, 0);
    expectInOrder(texts(paragraphs),
                  {"Speed from skidmarks",
                   "This record is superseded by record 6: its inputs changed and it was solved "
                   "again.",
                   "Values", "f = 0.7   Drag Factor (coefficient of friction)", "Bound inputs",
                   "f = surface_f = 0.7 (case variable, uniform 0.65..0.75; source: test skids "
                   "1-3)",
                   "Working"});
    // The record reads as before without them.
    const auto plain = texts(RecordParagraphs(skidRecord(), 0));
    EXPECT_EQ(std::count(plain.begin(), plain.end(), "Bound inputs"), 0);
    // The three extra lines are the supersession notice, the "Bound inputs" heading and the single
    // bound input.
    EXPECT_EQ(plain.size() + 3, texts(paragraphs).size());
}

TEST(WorkedReportContent, TheCaseOpensAndItsJointAnalysisClosesTheReport) {
    ReportCover cover{"case.vqx", "2026-12-15", "1.2.0", 3, "3 ok", {}, {}};
    // Taken before the case is filled in, as the baseline for the line count at the end. Without a
    // case there is also nothing to close the report with.
    const auto without = CoverParagraphs(cover);
    EXPECT_TRUE(ClosingParagraphs(cover).empty());
    cover.caseSummary.details = {"Case number: 2026-0147"};
    cover.caseSummary.variables = {"d1 = 20 m, exact", "surface_f = 0.7, uniform 0.65..0.75"};
    // The leading blanks, none, two and four, give each line's depth in the analysis. They are
    // gone from the texts expected below and come back as indents.
    cover.caseSummary.jointAnalyses = {{"Record 3 sp5, Sc (KPH): nominal 73.0921",
                                        "  median 73.0967", "    surface_f: share 100.00%"}};
    const auto lines = texts(CoverParagraphs(cover));
    expectInOrder(lines, {"Verification: 3 ok", "Case", "Case number: 2026-0147", "Case variables",
                          "d1 = 20 m, exact", "surface_f = 0.7, uniform 0.65..0.75"});
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Correlations"), 0); // none stated
    const auto closing = ClosingParagraphs(cover);
    const auto closingLines = texts(closing);
    expectInOrder(closingLines,
                  {"Joint analysis of the case", "Record 3 sp5, Sc (KPH): nominal 73.0921",
                   "median 73.0967", "surface_f: share 100.00%"});
    // Depth is kept as indentation, not as blanks a wrapped line would lose.
    std::vector<int> indents;
    // Bold text is skipped to leave out the heading, so only the three analysis lines are
    // measured.
    for (const Paragraph& p : closing)
        if (p.kind == Paragraph::Kind::Text && !p.bold)
            indents.push_back(p.indent);
    // A base of 3 plus the blanks removed: 3 + 0, 3 + 2 and 3 + 4.
    EXPECT_EQ(indents, (std::vector<int>{3, 5, 7}));
    // The five added lines are two headings, one detail and two variables. The joint analysis adds
    // none here because it belongs to the closing paragraphs.
    EXPECT_EQ(texts(without).size() + 5, lines.size());
}

// The seed is printed with every digit, past 2^63 - 1 too (it printed as
// -9223372036854775808); the stored texts are cut with an ellipsis.
TEST(UncertaintyLinesOfAStoredAnalysis, TheSeedIsUnsignedAndTextsAreBounded) {
    // A small seed, then 2^63, the first value a signed 64-bit integer can't hold, then 2^64 - 1,
    // the largest unsigned one.
    for (const char* seed : {"3", "9223372036854775808", "18446744073709551615"}) {
        std::string json = velquor::testing::SkidAnalysisJson();
        // The lengths 8 and 12 are those of the searched texts, quotes included. If the fixture no
        // longer holds one of them, find gives npos and replace throws instead of testing
        // unchanged JSON.
        json.replace(json.find("\"seed\":3"), 8, std::string("\"seed\":") + seed);
        json.replace(json.find("\"symbol\":\"d\""), 12,
                     "\"symbol\":\"" + std::string(50000, 'd') + "\"");
        const std::vector<std::string> lines = UncertaintyLines(json);
        ASSERT_GE(lines.size(), 3u);
        EXPECT_NE(lines[2].find(std::string("1000 samples (seed ") + seed + ")"), std::string::npos)
            << lines[2];
        EXPECT_EQ(lines[0].substr(0, 20), "Inputs varied: ddddd");
        // The three escaped bytes are the ellipsis in UTF-8. The range after it and the second
        // input must survive, so the symbol is cut and not the whole line.
        EXPECT_NE(lines[0].find("ddd\xE2\x80\xA6 = 20..24 (uniform from 20 to 24); f = 0.65..0.75"),
                  std::string::npos)
            << lines[0].substr(900);
        // Counted in bytes for the whole line, against a symbol of 50000.
        EXPECT_LT(lines[0].size(), 1100u);
    }
    // Ten thousand sensitivity rows, where a formula has twelve boxes at most.
    std::string json = velquor::testing::SkidAnalysisJson();
    std::string rows;
    // Each row ends in a comma because the rows go in ahead of the fixture's own first entry,
    // which must exist for the list to stay valid JSON.
    for (int i = 0; i < 10000; ++i)
        rows += R"({"symbol":"d","low":20,"high":24,"result_at_low":59,"result_at_high":65,)"
                R"("share":0.5},)";
    const std::string inputs = R"("sensitivity":{"inputs":[)";
    json.replace(json.find(inputs), inputs.size(), inputs + rows);
    const std::vector<std::string> lines = UncertaintyLines(json);
    // rfind from position 0 matches only at the start of a line, so this counts the lines that
    // begin with "Sensitivity".
    EXPECT_EQ(
        std::count_if(lines.begin(), lines.end(),
                      [](const std::string& line) { return line.rfind("Sensitivity", 0) == 0; }),
        12);
}

} // namespace
} // namespace velquor::worked

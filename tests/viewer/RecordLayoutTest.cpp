// Where each part of a record lands on the viewer's surface and in the report,
// with 100-twip characters, 200-twip lines and a 40 x 20 pixel picture
// (600 x 300 twips).
#include "viewer/RecordLayout.h"
#include "base/AppError.h"
#include "base/Utf8Text.h"
#include "viewer/FileDrawing.h"
#include "viewer/ViewerFixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>

namespace velquor::testing {
namespace {

// A text step reduced to what the tables compare: its string and its top-left position in twips.
// Widths and bold or underline flags are left out, so a test that cares about those has to look at
// the DrawStep itself.
struct Placed {
    std::string text;
    int x;
    int y;
    // EXPECT_EQ on two vectors of Placed compares element by element through this operator, so the
    // order of the steps matters as well as their positions.
    bool operator==(const Placed& o) const { return text == o.text && x == o.x && y == o.y; }
};

// GoogleTest finds this overload by argument-dependent lookup, so it has to stay in the same
// namespace as Placed. A failed comparison then prints entries such as "S"@(900,700) instead of
// raw bytes.
void PrintTo(const Placed& p, std::ostream* os) {
    *os << "\"" << p.text << "\"@(" << p.x << "," << p.y << ")";
}

// Keeps the text steps in drawing order and drops pictures, frames and charts. An index into the
// result is therefore not an index into drawing.steps, where the picture comes first.
std::vector<Placed> texts(const RecordDrawing& drawing) {
    std::vector<Placed> placed;
    for (const DrawStep& step : drawing.steps)
        if (step.kind == StepKind::Text)
            placed.push_back({step.text, step.x, step.y});
    return placed;
}

// The fields run symbol, value, unit, description, which the viewer table expects at x 900, 1900,
// 3200 and 4200.
const SlotText kSpeed{"S", "59.6", "KPH", "Speed"};
// The unit is a single space, not an empty or null text. It still yields a text step of its own at
// the unit column, which the expected lists include as " ".
const SlotText kDrag{"f", "0.7", " ", "Drag factor"};
const std::string kRule = "--------------------------------";

// One row of the viewer table. The expected texts are listed in the order they are drawn, and
// height is the full height of the record, including the line that holds the dashed rule.
struct LayoutCase {
    const char* name;
    CalcRecord record;
    std::vector<Placed> expected;
    int height;
};

// Makes GoogleTest describe a parameter by its case name when it lists or reports a test, rather
// than dumping the whole record.
void PrintTo(const LayoutCase& c, std::ostream* os) {
    *os << c.name;
}

// Picture at y 0..300; caption at column 5 (x 400) on y 300; a blank line;
// slot rows from y 700 at columns 10/20/33/43 (x 900/1900/3200/4200).
const LayoutCase kViewerCases[] = {
    {"NoComment_OneBlankLineThenTheRule",
     MakeRecord("Speed", {kSpeed}),
     {{"Speed", 400, 300},
      {"S", 900, 700},
      {"59.6", 1900, 700},
      {"KPH", 3200, 700},
      {"Speed", 4200, 700},
      {kRule, 10, 1100}},
     1300},
    {"Comment_TwoBlankLinesCommentBlankLineRule",
     MakeRecord("Speed", {kSpeed}, "Skid on wet asphalt"),
     {{"Speed", 400, 300},
      {"S", 900, 700},
      {"59.6", 1900, 700},
      {"KPH", 3200, 700},
      {"Speed", 4200, 700},
      {"Skid on wet asphalt", 900, 1300},
      {kRule, 10, 1700}},
     1900},
    {"EmptyUnit_BlankInTheUnitColumn_DescriptionInItsOwnColumn",
     MakeRecord("Drag", {kDrag}),
     {{"Drag", 400, 300},
      {"f", 900, 700},
      {"0.7", 1900, 700},
      {" ", 3200, 700},
      {"Drag factor", 4200, 700},
      {kRule, 10, 1100}},
     1300},
    {"NullValueOfAConsideredSlot_PrintsNull",
     MakeRecord("Time", {kSpeed, {"t", std::nullopt, "s", "Time"}}),
     {{"Time", 400, 300},
      {"S", 900, 700},
      {"59.6", 1900, 700},
      {"KPH", 3200, 700},
      {"Speed", 4200, 700},
      {"t", 900, 900},
      {"Null", 1900, 900},
      {"s", 3200, 900},
      {"Time", 4200, 900},
      {kRule, 10, 1300}},
     1500},
    {"NoDescription_LineStaysOpenNextSlotBreaksIt",
     MakeRecord("Open", {{"a", "1", "m", " "}, {"b", "2", "s", std::nullopt}, kSpeed}),
     {{"Open", 400, 300},
      {"a", 900, 700},
      {"1", 1900, 700},
      {"m", 3200, 700},
      {"b", 900, 900},
      {"2", 1900, 900},
      {"s", 3200, 900},
      {"S", 900, 1100},
      {"59.6", 1900, 1100},
      {"KPH", 3200, 1100},
      {"Speed", 4200, 1100},
      {kRule, 10, 1500}},
     1700},
    {"SlotsPastTheFormula_NullSymbolSkipped",
     MakeRecord("Two", {kSpeed, kSpeed, {std::nullopt, std::nullopt, std::nullopt, std::nullopt}}),
     {{"Two", 400, 300},
      {"S", 900, 700},
      {"59.6", 1900, 700},
      {"KPH", 3200, 700},
      {"Speed", 4200, 700},
      {"S", 900, 900},
      {"59.6", 1900, 900},
      {"KPH", 3200, 900},
      {"Speed", 4200, 900},
      {kRule, 10, 1300}},
     1500},
    {"WideValue_PastTheUnitColumn_UnitOnTheNextLine",
     MakeRecord("Wide", {{"W", "123456789012345", "m", "Width"}}),
     {{"Wide", 400, 300},
      {"W", 900, 700},
      {"123456789012345", 1900, 700},
      {"m", 3200, 900},
      {"Width", 4200, 900},
      {kRule, 10, 1300}},
     1500},
};

class ViewerLayout : public ::testing::TestWithParam<LayoutCase> {};

// Runs once for each row of kViewerCases. The picture checks use constants, so a record added to
// the table must keep the default 600 x 300 picture.
TEST_P(ViewerLayout, PlacesEveryText) {
    const LayoutCase& c = GetParam();
    const RecordDrawing drawing = LayoutRecord(c.record, FixedMetrics(), kViewerColumns);
    // The rows can be worked out by hand. Without a comment, a single slot ends at 700 + 200 =
    // 900, a blank line follows, and the rule stands at 1100. With a comment, two blank lines put
    // it at 1300, and one more blank line puts the rule at 1700. A value of 15 characters ends at
    // 1900 + 1500 = 3400, past the unit column at 3200, so its unit and description drop to y 900.
    EXPECT_EQ(texts(drawing), c.expected);
    // The height is the y of the rule plus its own 200-twip line, for example 1100 + 200 = 1300.
    EXPECT_EQ(drawing.height, c.height);
    // An assertion that stops the test, because front() on an empty vector is undefined.
    ASSERT_FALSE(drawing.steps.empty());
    const DrawStep& picture = drawing.steps.front();
    EXPECT_EQ(picture.kind, StepKind::Picture);
    EXPECT_EQ(picture.x, 200);
    EXPECT_EQ(picture.y, 0);
    EXPECT_EQ(picture.width, 600);
    EXPECT_EQ(picture.height, 300);
}

// The case name becomes the suffix of the test name, so names in the table must be unique and hold
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Records, ViewerLayout, ::testing::ValuesIn(kViewerCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ViewerLayoutCaption, IsBoldAndUnderlinedAndNothingElseIs) {
    const RecordDrawing drawing =
        LayoutRecord(MakeRecord("Speed", {kSpeed}, "note"), FixedMetrics(), kViewerColumns);
    for (const DrawStep& step : drawing.steps) {
        if (step.kind != StepKind::Text)
            continue;
        // The caption is recognised by its position: it starts right under the 300-twip picture,
        // and the other texts of this record lie lower. Comparing the flags with this value checks
        // both directions, set on the caption and clear elsewhere.
        const bool caption = step.y == 300;
        EXPECT_EQ(step.bold, caption) << step.text;
        EXPECT_EQ(step.underline, caption) << step.text;
    }
}

TEST(ViewerLayoutSlots, TwelveValuesShowAllTwelveSlots) {
    // Each slot gets its own symbol, value and description, so a slot that is repeated, lost or
    // out of order shows up as a wrong text and not just a wrong count.
    std::vector<SlotText> slots;
    for (int i = 0; i < kStoredSlots; ++i)
        slots.push_back(
            {"v" + std::to_string(i), std::to_string(i), "m", "slot " + std::to_string(i)});
    const RecordDrawing drawing =
        LayoutRecord(MakeRecord("Twelve", slots), FixedMetrics(), kViewerColumns);
    // Filtering on x 900 yields one entry per slot. This record has no comment, which would start
    // in the same column and be counted too.
    std::vector<Placed> symbols;
    for (const Placed& p : texts(drawing))
        if (p.x == 900)
            symbols.push_back(p);
    ASSERT_EQ(symbols.size(), 12u);
    for (int i = 0; i < kStoredSlots; ++i)
        EXPECT_EQ(symbols[i], (Placed{"v" + std::to_string(i), 900, 700 + 200 * i}));
    // Twelve slot lines start at 700, then come one blank line and the rule: 700 + 2400 + 400 =
    // 3500.
    EXPECT_EQ(drawing.height, 700 + 12 * 200 + 400);
}

TEST(StoredAnalysisLines, TheRangeTheMedianWithItsPercentilesAndTheProbability) {
    const auto analysis = ReadStoredAnalysis(SkidAnalysisJson());
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->lines,
              (std::vector<std::string>{
                  "Uncertainty of s, with d = 20..24 (uniform), f = 0.65..0.75 (uniform)",
                  "Range: 57.5085 to 67.6701 KPH",
                  "Monte Carlo, 1000 samples (seed 3): median 62.5200 KPH",
                  "2.5 to 97.5 percentile: 58.6700 to 66.4900 KPH",
                  "Probability of s at or above 65 KPH: 13.13% "
                  "(95% confidence 11.00% to 15.00%, 1000 samples)"}));
    EXPECT_TRUE(analysis->histogram);
    EXPECT_EQ(analysis->sensitivityRows, 2);
    // An empty text, malformed JSON, an array and an object without the expected members all give
    // no analysis, and none of them may throw.
    for (const char* unreadable : {"", "{not json", "[1,2]", "{}"})
        EXPECT_FALSE(ReadStoredAnalysis(unreadable)) << unreadable;
}

// The probability says how far chance may have moved it and over how many
// samples with an answer it was counted, where the record kept its interval.
TEST(StoredAnalysisLines, TheProbabilityWithItsIntervalAndSampleCount) {
    struct Case {
        const char* name;
        // Applied in order to the stored JSON as plain text replacements, so each "from" must
        // match the fixture's spelling exactly, commas and spacing included.
        std::vector<std::pair<std::string, std::string>> changes; // from, to
        const char* line;
    };
    // The count shown is the samples that gave an answer: 1000 less 40 makes 960. In the last case
    // the upper end is 0.0038%, which two decimals would print as 0.00%, the same as the lower
    // end. The interval therefore goes to three decimals, 0.000% to 0.004%, while the probability
    // itself keeps two.
    const Case cases[] = {
        {"as stored",
         {},
         "Probability of s at or above 65 KPH: 13.13% (95% confidence 11.00% to 15.00%, 1000 "
         "samples)"},
        {"samples without an answer",
         {{R"("without_answer":0,)", R"("without_answer":40,)"}},
         "Probability of s at or above 65 KPH: 13.13% (95% confidence 11.00% to 15.00%, 960 "
         "samples)"},
        {"no interval kept",
         {{R"(,"ci95_low":0.11,"ci95_high":0.15)", ""}},
         "Probability of s at or above 65 KPH: 13.13%"},
        // Its upper end, 0.0038%, is not rounded onto its lower one.
        {"no sample of 100000 reaches it",
         {{R"("samples":1000,)", R"("samples":100000,)"},
          {R"("probability":0.1313,"ci95_low":0.11,"ci95_high":0.15)",
           R"("probability":0,"ci95_low":2.1684043449710089e-19,"ci95_high":3.8414524267635735e-05)"}},
         "Probability of s at or above 65 KPH: 0.00% (95% confidence 0.000% to 0.004%, 100000 "
         "samples)"},
    };
    for (const Case& c : cases) {
        std::string json = SkidAnalysisJson();
        // If the fixture no longer contains the searched text, find returns npos and replace
        // throws std::out_of_range. The case then fails instead of passing on unchanged JSON.
        for (const auto& [from, to] : c.changes)
            json.replace(json.find(from), from.size(), to);
        const auto analysis = ReadStoredAnalysis(json);
        ASSERT_TRUE(analysis) << c.name;
        // The probability is the last line, whatever comes before it.
        EXPECT_EQ(analysis->lines.back(), c.line) << c.name;
    }
}

// A seed past 2^63 - 1 is shown with its digits; a stored text of any length
// is shown cut with an ellipsis.
TEST(StoredAnalysisLines, TheSeedIsUnsignedAndTextsAreBounded) {
    std::string json = SkidAnalysisJson();
    // Changes the first match in the shared json, so successive calls build up one document with
    // all three extremes in it.
    const auto replace = [&json](const std::string& from, const std::string& to) {
        json.replace(json.find(from), from.size(), to);
    };
    // This is 2^64 - 1, the largest unsigned 64-bit value. Read as signed it would not fit, and
    // read as a double it would lose its last digits.
    replace(R"("seed":3)", R"("seed":18446744073709551615)");
    replace(R"("given":"20..24")", "\"given\":\"" + std::string(100000, 'x') + "\"");
    // Ten thousand sensitivity rows, where a formula has twelve boxes at most.
    const std::string row = R"({"slot":1,"symbol":"d","low":20,"high":24,"result_at_low":59.6794,)"
                            R"("result_at_high":65.3755,"share":0.6185},)";
    // Every row ends in a comma, so the block can be put in front of the fixture's own first row
    // and the array remains valid JSON.
    std::string rows;
    for (int i = 0; i < 10000; ++i)
        rows += row;
    replace(R"("sensitivity":{"inputs":[)", R"("sensitivity":{"inputs":[)" + rows);
    const auto analysis = ReadStoredAnalysis(json);
    ASSERT_TRUE(analysis);
    EXPECT_EQ(analysis->lines.at(2),
              "Monte Carlo, 1000 samples (seed 18446744073709551615): median 62.5200 KPH");
    const std::string& varied = analysis->lines.at(0);
    // The margin of 100 covers the rest of the line: 27 bytes before the cut text, 36 after it and
    // 3 for the ellipsis in UTF-8, 66 in all.
    EXPECT_LT(varied.size(), kLongestShownText + 100);
    // The cut applies to the one long text, not to the finished line: its distribution and the
    // whole second input must still follow the ellipsis.
    EXPECT_NE(varied.find("xxx\xE2\x80\xA6 (uniform), f = 0.65..0.75 (uniform)"), std::string::npos)
        << varied;
    // The row count is capped at the twelve boxes a formula can have, so the height of the
    // sensitivity chart cannot grow with the stored data.
    EXPECT_EQ(analysis->sensitivityRows, 12);
}

// Under a record with an analysis: its lines, then the histogram and the
// sensitivity chart, all after the comment and above the dashed line; the
// record's own steps are those it has without one.
TEST(ViewerLayoutAnalysis, GoesBetweenTheCommentAndTheRule) {
    const CalcRecord record = MakeRecord("Speed", {kSpeed}, "note");
    const RecordDrawing plain = LayoutRecord(record, FixedMetrics(), kViewerColumns);
    const auto analysis = ReadStoredAnalysis(SkidAnalysisJson());
    const RecordDrawing drawn = LayoutRecord(record, FixedMetrics(), kViewerColumns, &*analysis);
    // The two extra steps are the histogram and the sensitivity chart.
    ASSERT_EQ(drawn.steps.size(), plain.steps.size() + analysis->lines.size() + 2);
    // Stops one short of the end, since the last plain step is the rule, which in the drawing with
    // an analysis comes after the charts.
    for (std::size_t i = 0; i + 1 < plain.steps.size(); ++i)
        EXPECT_EQ(drawn.steps[i].text, plain.steps[i].text) << i;
    const DrawStep& comment = plain.steps[plain.steps.size() - 2];
    ASSERT_EQ(comment.text, "note");

    // The index where the plain drawing has its rule is where the first analysis line stands in
    // the other one.
    std::size_t at = plain.steps.size() - 1;
    // The bottom of the comment's line. The first analysis line must start strictly below it,
    // which demands a gap. From then on y holds the top of the previous line, so the loop checks
    // downward order.
    int y = comment.y + 200;
    for (const std::string& line : analysis->lines) {
        EXPECT_EQ(drawn.steps[at].text, line);
        EXPECT_EQ(drawn.steps[at].x, 900); // the symbol column
        EXPECT_GT(drawn.steps[at].y, y);
        y = drawn.steps[at++].y;
    }
    const DrawStep& histogram = drawn.steps[at++];
    const DrawStep& sensitivity = drawn.steps[at++];
    EXPECT_EQ(histogram.kind, StepKind::Histogram);
    EXPECT_GT(histogram.y, y);
    EXPECT_EQ(histogram.height, kViewerHistogramHeight);
    EXPECT_EQ(sensitivity.kind, StepKind::Sensitivity);
    EXPECT_GE(sensitivity.y, histogram.y + histogram.height);
    // Two rows, one for each varied input of the fixture, d and f.
    EXPECT_EQ(sensitivity.height, SensitivityChartHeight(2, FixedMetrics()));
    EXPECT_EQ(drawn.steps.back().text, kRule);
    EXPECT_GT(drawn.steps.back().y, sensitivity.y + sensitivity.height);
    // The space from the rule to the end of the record is the same with and without an analysis,
    // so what is inserted moves the rule down but adds nothing beneath it.
    EXPECT_EQ(drawn.height - drawn.steps.back().y, plain.height - plain.steps.back().y);
    // The drawing carries the stored JSON itself along with the steps, and a record laid out
    // without an analysis leaves it empty.
    EXPECT_EQ(drawn.analysis, SkidAnalysisJson());
    EXPECT_TRUE(plain.analysis.empty());
}

TEST(ViewerLayoutCase, BoundInputsGoUnderTheBoxesAndAboveTheComment) {
    const CalcRecord record = MakeRecord("Speed", {kSpeed, kDrag}, "note");
    const RecordDrawing plain = LayoutRecord(record, FixedMetrics(), kViewerColumns);
    // An empty list must act like no list at all: no heading and no gap, with the texts exactly
    // where they were.
    const std::vector<std::string> none;
    EXPECT_EQ(texts(LayoutRecord(record, FixedMetrics(), kViewerColumns, nullptr, nullptr, nullptr,
                                 &none)),
              texts(plain));
    const std::vector<std::string> lines{"This record is superseded by record 6.",
                                         "Bound: f = surface_f = 0.7 (case variable, exact)"};
    const RecordDrawing drawn =
        LayoutRecord(record, FixedMetrics(), kViewerColumns, nullptr, nullptr, nullptr, &lines);
    const auto shown = texts(drawn);
    ASSERT_EQ(shown.size(), texts(plain).size() + 2);
    const auto drag = std::find_if(shown.begin(), shown.end(),
                                   [](const Placed& p) { return p.text == "Drag factor"; });
    const auto note =
        std::find_if(shown.begin(), shown.end(), [](const Placed& p) { return p.text == "note"; });
    // Has to come first, as the checks below step forward from this iterator, which would be
    // undefined from end().
    ASSERT_NE(drag, shown.end());
    // "Drag factor" is the last text of the slots, so a distance of three means that exactly the
    // two given lines lie between the slots and the comment.
    ASSERT_EQ(note, drag + 3);
    EXPECT_EQ((drag + 1)->text, lines[0]);
    EXPECT_EQ((drag + 2)->text, lines[1]);
    EXPECT_EQ((drag + 1)->x, 900); // the symbol column
    EXPECT_GT((drag + 1)->y, drag->y);
    EXPECT_GT((drag + 2)->y, (drag + 1)->y);
    EXPECT_GT(note->y, (drag + 2)->y);
    EXPECT_GT(drawn.height, plain.height);
}

// The slot columns all move right by 2000 twips, for example the symbol from 900 to 2900. The
// caption and the rule start in the symbol column here, unlike in the viewer. The y values are
// those of a viewer record with a comment.
TEST(ReportLayoutColumns, MoveEveryPartRightAndTheRuleToColumn30) {
    const RecordDrawing drawing =
        LayoutRecord(MakeRecord("Drag", {kDrag}, "dry"), FixedMetrics(), kReportColumns);
    EXPECT_EQ(drawing.steps.front().x, 1800);
    const std::vector<Placed> expected{
        {"Drag", 2900, 300},        {"f", 2900, 700},    {"0.7", 3900, 700}, {" ", 5200, 700},
        {"Drag factor", 6200, 700}, {"dry", 2900, 1300}, {kRule, 2900, 1700}};
    EXPECT_EQ(texts(drawing), expected);
}

TEST(ReportLayoutWrapping, LongTextsGoOnInTheirColumnAndNothingPassesTheLimit) {
    // Description column 63 starts at 6200 twips: 20 characters of room.
    LayoutColumns paper = kReportColumns;
    // Leaves 8200 - 2900 = 5300 twips for the caption and the comment.
    paper.textRightLimit = 8200;
    const RecordDrawing drawing = LayoutRecord(
        MakeRecord("Pedestrian throw distance with a friction coefficient",
                   {{"f", "0.7", " ", "Friction coefficient between pedestrian and road"},
                    {"d", "12", "m", "Throw"}},
                   "Measured twice by two officers at night"),
        FixedMetrics(), paper);
    // The full caption has 53 characters, which at 100 twips would fill the 5300 exactly, so its
    // break shows that it is measured in bold. "Friction coefficient" is 20 characters and fits to
    // the last twip. The description takes three lines, so the next slot starts under the longest
    // column, at 900 + 600 = 1500. The comment's 39 characters fit on one line.
    const std::vector<Placed> expected{
        {"Pedestrian throw distance with a friction", 2900, 300}, // bold: 48 characters fit
        {"coefficient", 2900, 500},
        {"f", 2900, 900},
        {"0.7", 3900, 900},
        {" ", 5200, 900},
        {"Friction coefficient", 6200, 900},
        {"between pedestrian", 6200, 1100},
        {"and road", 6200, 1300},
        {"d", 2900, 1500},
        {"12", 3900, 1500},
        {"m", 5200, 1500},
        {"Throw", 6200, 1500},
        {"Measured twice by two officers at night", 2900, 2100},
        {kRule, 2900, 2500}};
    EXPECT_EQ(texts(drawing), expected);
    for (const DrawStep& step : drawing.steps)
        EXPECT_LE(step.x + step.width, 8200) << step.text;
}

TEST(ReportLayoutWrapping, AWordWiderThanTheRoomIsBrokenBetweenCharacters) {
    LayoutColumns paper = kReportColumns;
    paper.textRightLimit = 6500; // three characters after column 63
    const RecordDrawing drawing =
        LayoutRecord(MakeRecord("C", {{"x", "1", "m", "Coëfficient"}}), FixedMetrics(), paper);
    std::vector<std::string> pieces;
    // Of this record's texts only the description starts at 6200, so these are its pieces in
    // order.
    for (const DrawStep& step : drawing.steps)
        if (step.x == 6200)
            pieces.push_back(step.text);
    // "ë" is two bytes: the break falls between characters, never inside one.
    EXPECT_EQ(pieces, (std::vector<std::string>{"Co", "ëf", "fic", "ien", "t"}));
}

TEST(RecordPicture, AWidePictureIsScaledToThePaperKeepingItsShape) {
    CalcRecord wide = MakeRecord("Crush", {kSpeed});
    wide.equation = PictureBytes(700, 200); // 10500 x 3000 twips
    LayoutColumns paper = kReportColumns;
    paper.pictureRightLimit = 9360; // 6.5 inches of printable width
    // The picture starts at 1800, which leaves 7560 of its 10500 twips. The height shrinks by the
    // same ratio, 3000 * 7560 / 10500 = 2160.
    const DrawStep picture = LayoutRecord(wide, FixedMetrics(), paper).steps.front();
    EXPECT_EQ(picture.x + picture.width, 9360);
    EXPECT_EQ(picture.height, 3000 * (9360 - 1800) / 10500);
    // A picture that fits, and the viewer (no limit), keep their size.
    EXPECT_EQ(
        LayoutRecord(MakeRecord("Small", {kSpeed}), FixedMetrics(), paper).steps.front().width,
        600);
    EXPECT_EQ(LayoutRecord(wide, FixedMetrics(), kViewerColumns).steps.front().width, 10500);
}

TEST(RecordPicture, SetsTheRecordsHeightAndAnUnreadablePictureIsError481) {
    const RecordDrawing tall =
        LayoutRecord(MakeRecord("Tall", {kSpeed}, "", 200), FixedMetrics(), kViewerColumns);
    EXPECT_EQ(tall.steps.front().height, 3000);
    // Below the picture come five lines of 200 twips: caption, blank, slot, blank and rule.
    EXPECT_EQ(tall.height, 3000 + 1000);

    CalcRecord broken = MakeRecord("Broken", {kSpeed});
    broken.equation = "not a picture";
    // FAIL is reached when nothing is thrown. An exception of another type is not caught here and
    // fails the test as well.
    try {
        LayoutRecord(broken, FixedMetrics(), kViewerColumns);
        FAIL() << "no error";
    } catch (const AppError& e) {
        EXPECT_EQ(e.report(), "481 Invalid picture");
    }
}

// A bitmap file header and information header (no pixels) claiming a size:
// what a damaged or hostile file can store in `Equation`.
std::string headerClaiming(std::int32_t width, std::int32_t height) {
    std::string bytes = "BM";
    // Writes the low byte first, as the bitmap format requires, whatever the byte order of the
    // machine.
    auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i)
            bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(62, 4); // file size
    put(0, 4);  // reserved
    put(62, 4); // pixel offset
    put(40, 4); // information header
    // The cast keeps the two's complement bits, so a height of -4096 is stored as a signed reader
    // expects it.
    put(static_cast<std::uint32_t>(width), 4);
    put(static_cast<std::uint32_t>(height), 4);
    put(1, 2); // planes
    put(1, 2); // bits per pixel
    // The rest of the 40-byte information header, of which 16 bytes have been written by now.
    bytes.append(24, '\0');
    return bytes;
}

// A size put into the header and whether it must be replaced by a frame. A negative height is
// valid: it marks a bitmap whose rows are stored from the top down.
struct ClaimedSize {
    const char* name;
    std::int32_t width;
    std::int32_t height;
    bool placeholder;
};

void PrintTo(const ClaimedSize& c, std::ostream* os) {
    *os << c.name;
}

class PictureBound : public ::testing::TestWithParam<ClaimedSize> {};

// Sizes over the bound are laid out as a frame and reported, never measured
// into the drawing (no int overflow, no gigabyte surface).
TEST_P(PictureBound, OversizedPicturesBecomeAFrame) {
    CalcRecord record = MakeRecord("Claim", {kSpeed});
    record.equation = headerClaiming(GetParam().width, GetParam().height);
    const RecordDrawing drawing = LayoutRecord(record, FixedMetrics(), kReportColumns);
    const DrawStep& picture = drawing.steps.front();
    EXPECT_EQ(picture.kind,
              GetParam().placeholder ? StepKind::PicturePlaceholder : StepKind::Picture);
    // The problem text and the frame go together: a picture within the bound leaves it empty, and
    // a replaced one must explain itself.
    EXPECT_EQ(drawing.problem.empty(), !GetParam().placeholder) << drawing.problem;
    if (GetParam().placeholder) {
        EXPECT_EQ(picture.width, kPlaceholderTwips.width);
        EXPECT_EQ(picture.height, kPlaceholderTwips.height);
    }
}

// The bound is 4096 a side and 4194304 pixels in all, both inclusive. 4096 x 1024 is exactly that
// area, and 1025 rows exceed it by 4096 pixels. The top-down case reaches both limits through the
// magnitude of its height. The lowest int is written as a subtraction because 2147483648 is not an
// int literal, and negating that value in 32 bits would overflow.
INSTANTIATE_TEST_SUITE_P(Claims, PictureBound,
                         ::testing::Values(ClaimedSize{"HundredThousandSquare", 100000, 100000,
                                                       true},
                                           ClaimedSize{"WidestInt", 2147483647, 1, true},
                                           ClaimedSize{"LowestIntHeight", 1, -2147483647 - 1, true},
                                           ClaimedSize{"OneOverTheSide", 4097, 1, true},
                                           ClaimedSize{"OverTheArea", 4096, 1025, true},
                                           ClaimedSize{"AtTheBound", 4096, 1024, false},
                                           ClaimedSize{"TopDownAtTheBound", 1024, -4096, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Unlike a picture that cannot be read, an oversized one does not end the drawing: the failure is
// set, yet all three records are there. The record number in the message counts from 1.
TEST(FileDrawingOfRecords, AnOversizedPictureIsDrawnAsAFrameAndReported) {
    CalcRecord huge = MakeRecord("Huge", {kSpeed});
    huge.equation = headerClaiming(100000, 100000);
    const auto result =
        DrawRecords({MakeRecord("A", {kSpeed}), huge, MakeRecord("C", {kSpeed})}, FixedMetrics());
    EXPECT_EQ(result.failure,
              std::optional<std::string>(
                  "481 Invalid picture in record 2: the picture claims 100000 x 100000 pixels, "
                  "more than Velquor draws (4096 a side, 4194304 in all); a frame stands in its "
                  "place"));
    ASSERT_EQ(result.drawing.records().size(), 3u);
    // An upper limit with one frame's height allowed for each record, far below what the claimed
    // 100000 rows would take.
    EXPECT_LT(result.drawing.height(), 3 * (1300 + kPlaceholderTwips.height));
}

// Font facts from a broken printer driver: every line and character vast.
class VastMetrics : public TextMetrics {
public:
    int lineHeight() const override { return 1 << 29; }
    int averageCharWidth() const override { return 1 << 28; }
    int textWidth(const std::string& text, bool) const override {
        return static_cast<int>(text.size()) << 28;
    }
};

TEST(FileDrawingOfRecords, GeometryThatDoesNotFitIsReportedNotWrapped) {
    const auto result = DrawRecords({MakeRecord("A", {kSpeed, kDrag})}, VastMetrics());
    EXPECT_EQ(result.failure,
              std::optional<std::string>("6 Overflow: the drawing is too large to lay out"));
    // The record that overflowed is not kept in part.
    EXPECT_TRUE(result.drawing.records().empty());
}

TEST(FileDrawingOfRecords, StartsOneLineDownAndEndsRightAfterTheLastRule) {
    const auto result = DrawRecords(
        {MakeRecord("A", {kSpeed}), MakeRecord("B", {kSpeed}, "c"), MakeRecord("C", {kDrag})},
        FixedMetrics());
    EXPECT_FALSE(result.failure);
    const auto& records = result.drawing.records();
    ASSERT_EQ(records.size(), 3u);
    // The first record starts one 200-twip line down, and each following top adds the height of
    // the record before it: 1300 without a comment, 1900 with one.
    EXPECT_EQ(records[0].top, 200);
    EXPECT_EQ(records[1].top, 200 + 1300);
    EXPECT_EQ(records[2].top, 200 + 1300 + 1900);
    EXPECT_EQ(result.drawing.height(), 200 + 1300 + 1900 + 1300);
    // Records of the same formula picture share one copy of it.
    EXPECT_EQ(result.drawing.pictureCount(), 1u);
}

TEST(FileDrawingOfRecords, AnEmptyFileIsAnEmptySurface) {
    const auto result = DrawRecords({}, FixedMetrics());
    EXPECT_FALSE(result.failure);
    // The line left free above the first record is not counted when there are no records, so the
    // height is 0 and not 200.
    EXPECT_EQ(result.drawing.height(), 0);
    EXPECT_TRUE(result.drawing.records().empty());
}

// An unreadable picture ends the drawing at its record. The first record stays, and the third is
// not drawn although its own picture is good.
TEST(FileDrawingOfRecords, AFailureKeepsWhatWasDrawnAndReportsIt) {
    CalcRecord broken = MakeRecord("Broken", {kSpeed});
    broken.equation.clear();
    const auto result =
        DrawRecords({MakeRecord("A", {kSpeed}), broken, MakeRecord("C", {kSpeed})}, FixedMetrics());
    EXPECT_EQ(result.failure, std::optional<std::string>("481 Invalid picture"));
    EXPECT_EQ(result.drawing.records().size(), 1u);
    // The height covers just the record that was kept, with no space reserved for the one that
    // failed.
    EXPECT_EQ(result.drawing.height(), 200 + 1300);
}

TEST(FileDrawingOfRecords, FindsTheRecordsInABand) {
    std::vector<CalcRecord> records(10, MakeRecord("A", {kSpeed}));
    const auto result = DrawRecords(records, FixedMetrics());
    const FileDrawing& d = result.drawing;
    // Record i covers [200 + 1300 i, 200 + 1300 (i + 1)).
    EXPECT_EQ(d.recordsBetween(0, 200), std::make_pair(std::size_t{0}, std::size_t{0}));
    // The result is a half-open range of indices, and the band is half-open as well. A band ending
    // at 200 stops short of record 0, while one twip more includes it.
    EXPECT_EQ(d.recordsBetween(0, 201), std::make_pair(std::size_t{0}, std::size_t{1}));
    EXPECT_EQ(d.recordsBetween(1499, 1501), std::make_pair(std::size_t{0}, std::size_t{2}));
    // Record 1 covers exactly 1500 to 2800, so neither neighbour is included even though both
    // touch the band.
    EXPECT_EQ(d.recordsBetween(1500, 2800), std::make_pair(std::size_t{1}, std::size_t{2}));
    // Record 9 covers 11900 to 13200. A band reaching far past the end is cut at the number of
    // records, 10.
    EXPECT_EQ(d.recordsBetween(13000, 99999), std::make_pair(std::size_t{9}, std::size_t{10}));
}

} // namespace
} // namespace velquor::testing

// The fall, pedestrian, rollover and photogrammetry formulas: their panels and
// their equation blocks, driven through the main window's logic.
#include "support/BlockCases.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

// Feeds typed box texts to formula blocks and compares what they write back, then checks the
// captions and units of the panels. Rows of the solving table go through ExpectSolved and rows of
// the caption table through ExpectCaptions, so a further case is usually one more row. Separate
// tests press Calculate twice on the same window, or run a block on a bare FakePanel to reach a
// state the real panel does not build. Slot numbers tie the parts together: entries, expected
// results and caption rows address a box by the same index.
constexpr const Category& kPhotogrammetry = Category::Photogrammetry; // hidden in the menu

// The fixture holds no state and serves to hand a SolveCase to TEST_P. The plain TESTs below share
// its name without deriving from it; the table's runs are registered under the "Table/" prefix, so
// the two groups stay apart.
class FallPedestrianRolloverPhotoBlocks : public ::testing::TestWithParam<SolveCase> {};

// The slot missing from a row's entries is the unknown: fa1_d fills slots 0 and 2 and expects 10
// in slot 1. Rows that expect a message also expect blank result boxes, so a failed calculation
// may not leave a partial result behind.
TEST_P(FallPedestrianRolloverPhotoBlocks, WriteTheExpectedTexts) {
    ExpectSolved(GetParam());
}

const char* const kNegativeRoot = "Cannot take the Sqare root of a negative number";
// Slots 4 to 11 hold C1 to C8. With x and y in slots 2 and 3, the results fit C1 + C2·x + C3·y = 1
// + 4 + 9 = 14 and C6 + C7·x + C8·y = 4 + 10 + 18 = 32, both divided by 1 + C4·x + C5·y. The zeros
// in slots 7 and 8 keep that divisor at 1. The ph2 row makes it 1 + 1 + 3 = 5, hence 2.8 and 6.4,
// and ph1_zero_denominator makes it 1 − 1 + 0 = 0.
const Entries kPhotoEntries = {{2, "2"}, {3, "3"}, {4, "1"}, {5, "2"},  {6, "3"},
                               {7, "0"}, {8, "0"}, {9, "4"}, {10, "5"}, {11, "6"}};

// clang-format off
const SolveCase kFallPedestrianRolloverPhotoBlocksCases[] = {
    // Level takeoff
    SolveCase{"fa1_s", "fa1", Units::Metric, {{1, "10"}, {2, "2"}}, {{0, "56.3564"}}},
    SolveCase{"fa1_d", "fa1", Units::Metric, {{0, "56.3564"}, {2, "2"}}, {{1, "10"}}},
    SolveCase{"fa1_h", "fa1", Units::Metric, {{0, "56.3564"}, {1, "10"}}, {{2, "2"}}},
    SolveCase{"fa5_s_english", "fa5", Units::English, {{1, "10"}, {2, "2"}}, {{0, "19.304"}}},
    SolveCase{"fa1_no_height", "fa1", Units::Metric, {{1, "10"}, {2, "0"}}, {{0, ""}}, "Cannot divide a number by 0"},
    // Uphill and downhill takeoff
    SolveCase{"fa2_s", "fa2", Units::Metric, {{1, "10"}, {2, "2"}, {3, "5"}}, {{0, "50.4067"}}},
    SolveCase{"fa2_h", "fa2", Units::Metric, {{0, "50.4067"}, {1, "10"}, {3, "5"}}, {{2, "2"}}},
    SolveCase{"fa2_grade", "fa2", Units::Metric, {{0, "50.4067"}, {1, "10"}, {2, "2"}}, {{3, "5"}}},
    SolveCase{"fa2_d_cannot", "fa2", Units::Metric, {{0, "50"}, {2, "2"}, {3, "5"}}, {{1, ""}}, "Cannot calculate for 'd'", std::nullopt, "Velquor", AfterMessage::Finishes},
    SolveCase{"fa2_too_steep", "fa2", Units::Metric, {{1, "10"}, {2, "2"}, {3, "-50"}}, {{0, ""}}, kNegativeRoot},
    SolveCase{"fa3_grade_typed_positive", "fa3", Units::Metric, {{1, "10"}, {2, "2"}, {3, "5"}}, {{0, "65.0748"}}},
    SolveCase{"fa3_grade_typed_negative", "fa3", Units::Metric, {{1, "10"}, {2, "2"}, {3, "-5"}}, {{0, "65.0748"}}},
    SolveCase{"fa3_grade_shows_positive", "fa3", Units::Metric, {{0, "65.0748"}, {1, "10"}, {2, "2"}}, {{3, "5"}}},
    SolveCase{"fa3_h_with_negative_grade", "fa3", Units::Metric, {{0, "65.0748"}, {1, "10"}, {3, "5"}}, {{2, "2"}}},
    SolveCase{"fa3_too_steep", "fa3", Units::Metric, {{1, "10"}, {2, "2"}, {3, "50"}}, {{0, ""}}, kNegativeRoot},
    SolveCase{"fa7_s_english", "fa7", Units::English, {{1, "10"}, {2, "2"}, {3, "5"}}, {{0, "22.2904"}}},
    SolveCase{"fa7_grade_english", "fa7", Units::English, {{0, "22.2904"}, {1, "10"}, {2, "2"}}, {{3, "5.0001"}}},
    // Pedestrian
    SolveCase{"pd1_s", "pd1", Units::Metric, {{1, "0.7"}, {2, "20"}}, {{0, "48.8791"}}},
    SolveCase{"pd4_s_english", "pd4", Units::English, {{1, "0.7"}, {2, "20"}}, {{0, "16.7518"}}},
    SolveCase{"pd2_s", "pd2", Units::Metric, {{1, "0.7"}, {2, "20"}}, {{0, "59.6645"}}},
    SolveCase{"pd2_f", "pd2", Units::Metric, {{0, "59.6645"}, {2, "20"}}, {{1, "0.7"}}},
    SolveCase{"pd2_d", "pd2", Units::Metric, {{0, "59.6645"}, {1, "0.7"}}, {{2, "20"}}},
    SolveCase{"pd3_s_downhill", "pd3", Units::Metric, {{1, "0.7"}, {2, "-5"}, {3, "20"}}, {{0, "47.2685"}}},
    // Rollover
    SolveCase{"ro1_s", "ro1", Units::Metric, {{1, "100"}, {2, "0.6"}, {3, "2"}, {4, "0.75"}}, {{0, "128.7386"}}},
    SolveCase{"ro2_s_english", "ro2", Units::English, {{1, "100"}, {2, "0.6"}, {3, "2"}, {4, "0.75"}}, {{0, "44.1683"}}},
    SolveCase{"ro3_s", "ro3", Units::Metric, {{1, "100"}, {2, "0.75"}, {3, "0.6"}}, {{0, "126.0643"}}},
    SolveCase{"ro3_R", "ro3", Units::Metric, {{0, "126.0643"}, {2, "0.75"}, {3, "0.6"}}, {{1, "100"}}},
    SolveCase{"ro3_T", "ro3", Units::Metric, {{0, "126.0643"}, {1, "100"}, {3, "0.6"}}, {{2, "0.75"}}},
    SolveCase{"ro3_h", "ro3", Units::Metric, {{0, "126.0643"}, {1, "100"}, {2, "0.75"}}, {{3, "0.6"}}},
    SolveCase{"ro5_f", "ro5", Units::Metric, {{1, "1.5"}, {2, "0.6"}}, {{0, "1.25"}}},
    SolveCase{"ro5_tw", "ro5", Units::English, {{0, "1.25"}, {2, "0.6"}}, {{1, "1.5"}}},
    SolveCase{"ro5_h", "ro5", Units::Metric, {{0, "1.25"}, {1, "1.5"}}, {{2, "0.6"}}},
    SolveCase{"ro6_fLat", "ro6", Units::Metric, {{1, "80"}, {2, "100"}}, {{0, "0.5039"}}},
    SolveCase{"ro6_s_not_squared", "ro6", Units::Metric, {{0, "0.5039"}, {2, "100"}}, {{1, "79.9971"}}},
    SolveCase{"ro6_R", "ro6", Units::Metric, {{0, "0.5039"}, {1, "80"}}, {{2, "100.0073"}}},
    SolveCase{"ro7_fLat_english", "ro7", Units::English, {{1, "30"}, {2, "100"}}, {{0, "0.604"}}},
    // Photogrammetry: both coordinates every time
    SolveCase{"ph1_both_coordinates", "ph1", Units::Metric, kPhotoEntries, {{0, "14"}, {1, "32"}}, "", kPhotogrammetry},
    SolveCase{"ph2_with_denominator", "ph2", Units::English, {{2, "2"}, {3, "3"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "0.5"}, {8, "1"}, {9, "4"}, {10, "5"}, {11, "6"}}, {{0, "2.8"}, {1, "6.4"}}, "", kPhotogrammetry},
    SolveCase{"ph1_zero_denominator", "ph1", Units::Metric, {{2, "1"}, {3, "0"}, {4, "1"}, {5, "2"}, {6, "3"}, {7, "-1"}, {8, "0"}, {9, "4"}, {10, "5"}, {11, "6"}}, {{0, ""}, {1, ""}}, "Cannot divide a number by 0", kPhotogrammetry}};
// Rows that solve backwards start from a rounded text, so they need not return the original input.
// For ro6, 80² / (127 × 100) shows as 0.5039, and the root of 127 × 0.5039 × 100 is then 79.9971,
// not 80. The fa3 rows accept the grade with either sign and show it as positive. GoogleTest needs
// the names that RowName supplies to be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Table, FallPedestrianRolloverPhotoBlocks, ::testing::ValuesIn(kFallPedestrianRolloverPhotoBlocksCases), RowName{});
// clang-format on

// Result boxes are recomputed on every press, even while they show the last result.
TEST(FallPedestrianRolloverPhotoBlocks, ResultBoxesAreSolvedAgain) {
    auto h = Solve("pd1", Units::Metric, {{1, "0.7"}, {2, "20"}});
    ASSERT_EQ(h->box(0), "48.8791");
    // Only the friction changes. Box 0 still shows 48.8791 and box 2 still holds 20 when Calculate
    // is pressed again.
    h->controller.changeBoxText(1, "");
    h->type({{1, "0.5"}}).calculate();
    // The speed follows the root of f / (1 + f²), which drops from 0.4698 at 0.7 to 0.4 at 0.5, so
    // a stale 48.8791 cannot pass for the new result.
    EXPECT_EQ(h->box(0), "45.1021");

    // Replaces the first window, so the presses below start from a fresh panel with two result
    // boxes.
    h = Solve("ph1", Units::Metric, kPhotoEntries, kPhotogrammetry);
    ASSERT_EQ(h->box(1), "32");
    h->controller.changeBoxText(2, "");
    h->type({{2, "0"}}).calculate();
    // With x = 0 the C2 and C7 terms vanish: 1 + 3 × 3 = 10 here and 4 + 6 × 3 = 22 in the other
    // box. Both are checked because one press has to refresh the pair.
    EXPECT_EQ(h->box(0), "10");
    EXPECT_EQ(h->box(1), "22");
}

// With slot 0 an enabled, filled box (never so on the panel, where it is a
// result box) the Searle block has nothing to solve and says nothing.
TEST(FallPedestrianRolloverPhotoBlocks, FilledEntrySpeedLeavesSearleIdle) {
    // The texts fill slots 0, 1 and 2 in order, which leaves no empty box to solve for.
    FakePanel panel({"50", "0.7", "20"});
    // Finished alone does not prove silence, since a block can show a message and still finish, as
    // the fa2_d_cannot row expects. The writes and messages are therefore checked as well.
    EXPECT_EQ(panel.solve("pd1"), CalculationEnd::Finished);
    EXPECT_TRUE(panel.writes.empty());
    EXPECT_TRUE(panel.messages.empty());
}

// Carries one caption row per run. In a row, the number after the units is the panel's last slot
// index and the next one is the slot under test.
class FallPedestrianRolloverPhotoPanels : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(FallPedestrianRolloverPhotoPanels, ShowTheirCaptions) {
    ExpectCaptions(GetParam());
}

// clang-format off
const CaptionCase kFallPedestrianRolloverPhotoPanelsCases[] = {
    CaptionCase{"fa1_speed_metric", "fa1", Units::Metric, 2, 0, "s", "Fall Speed", "KPH", false},
    CaptionCase{"fa5_length_english", "fa5", Units::English, 2, 1, "d", "Length of Fall - horizontal distance", "ft", false},
    CaptionCase{"fa3_grade", "fa3", Units::Metric, 3, 3, "m", "Grade", "%", false},
    CaptionCase{"fa4_rise", "fa4", Units::English, 2, 0, "Rise", "Rise", "ft", false},
    CaptionCase{"fa4_grade_metric", "fa4", Units::Metric, 2, 1, "m", "Grade", "%", false},
    CaptionCase{"fa4_grade_english", "fa4", Units::English, 2, 1, "m", "Grade", "%", false},
    CaptionCase{"fa4_run", "fa4", Units::Metric, 2, 2, "Run", "Run", "m", false},
    CaptionCase{"pd1_speed_result", "pd1", Units::Metric, 2, 0, "s", "Speed", "KPH", true},
    CaptionCase{"pd4_speed_result", "pd4", Units::English, 2, 0, "s", "Speed", "MPH", true},
    CaptionCase{"pd2_speed_entry", "pd2", Units::Metric, 2, 0, "s", "Speed", "KPH", false},
    CaptionCase{"pd5_speed_entry", "pd5", Units::English, 2, 0, "s", "Speed", "MPH", false},
    CaptionCase{"pd2_friction", "pd2", Units::Metric, 2, 1, "f", "Friction coefficient between pedestrian and ground", "", false},
    CaptionCase{"pd3_grade_degrees", "pd3", Units::Metric, 3, 2, "X", "Grade of area where pedestrian landed (negative for downhill)", "Degrees", false},
    CaptionCase{"pd6_speed_result", "pd6", Units::English, 3, 0, "s", "Speed", "MPH", true},
    CaptionCase{"ro1_speed_small_kph", "ro1", Units::Metric, 4, 0, "s", "Speed", "kph", true},
    CaptionCase{"ro2_speed_small_mph", "ro2", Units::English, 4, 0, "s", "Speed", "mph", true},
    CaptionCase{"ro1_superelevation", "ro1", Units::Metric, 4, 3, "e", "Super-elevation", "%", false},
    CaptionCase{"ro3_speed_small_kph", "ro3", Units::Metric, 3, 0, "s", "Speed", "kph", false},
    CaptionCase{"ro4_half_track", "ro4", Units::English, 3, 2, "T", "Half of the track width", "ft", false},
    CaptionCase{"ro5_drag_factor", "ro5", Units::English, 2, 0, "f", "Drag Factor", "", false},
    CaptionCase{"ro5_height", "ro5", Units::Metric, 2, 2, "h", "Height to Center of Mass", "m", false},
    CaptionCase{"ro6_speed_capital_KPH", "ro6", Units::Metric, 2, 1, "s", "Speed", "KPH", false},
    CaptionCase{"ro7_speed_capital_MPH", "ro7", Units::English, 2, 1, "s", "Speed", "MPH", false},
    CaptionCase{"ph1_Xm_result", "ph1", Units::Metric, 11, 0, "Xm", "Map (field) point coordinate 'X'", "", true},
    CaptionCase{"ph1_Ym_result", "ph1", Units::English, 11, 1, "Ym", "Map (field) point coordinate 'Y'", "", true},
    CaptionCase{"ph1_C1_first_half", "ph1", Units::Metric, 11, 4, "C1", "Constant obtained by using map points and corresponding photo", "", false},
    CaptionCase{"ph2_C2_second_half", "ph2", Units::Metric, 11, 5, "C2", "points to solve simultaneous linear equation", "", false},
    CaptionCase{"ph1_C3_no_description", "ph1", Units::Metric, 11, 6, "C3", "", "", false},
    CaptionCase{"ph2_C8_no_description", "ph2", Units::English, 11, 11, "C8", "", "", false}};
// Texts are compared as shown, down to their case: ro1 and ro3 use "kph" while ro6 uses "KPH". The
// flag after the unit marks a result box, which is why slot 0 is true for pd1 but false for pd2,
// where the speed can also be typed in. The long photogrammetry description runs across the rows
// of C1 and C2, and the tested rows after them have none.
INSTANTIATE_TEST_SUITE_P(Table, FallPedestrianRolloverPhotoPanels, ::testing::ValuesIn(kFallPedestrianRolloverPhotoPanelsCases), RowName{});
// clang-format on

TEST(FallPedestrianRolloverPhotoPanels, PhotogrammetryHasNoUnitLabels) {
    for (Units units : {Units::Metric, Units::English}) {
        Harness h;
        h.setUp("ph1", units, kPhotogrammetry);
        // Slots 0 to 11 make twelve rows. The count is asserted first because the loop below would
        // pass without checking anything if the panel had no rows.
        ASSERT_EQ(h.controller.rows().size(), 12u);
        for (const PanelRow& row : h.controller.rows())
            EXPECT_EQ(row.unit, "") << row.symbol;
    }
}

} // namespace
} // namespace velquor::testing

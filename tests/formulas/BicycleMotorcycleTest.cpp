// The bicycle formulas and the motorcycle keys that share their panels and
// blocks, driven through the main window's logic.
#include "support/BlockCases.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

// Rows sharing a block repeat the same inputs under both a bicycle and a motorcycle key, such as
// bi2 and mc2 with 35.3881, so a change to the shared block shows up under each. Rows ending in a
// message expect an empty result box: a failed calculation must not leave a number behind.
class BicycleMotorcycleBlocks : public ::testing::TestWithParam<SolveCase> {};

// For bi1, a cadence of 60 with 44 and 11 teeth turns the wheel 60 x 44 / 11 = 240 times a minute;
// at about 2.07 m a turn for a 66 cm wheel that is close to the expected 29.8517 km/h. The reverse
// rows start from that figure, already rounded to four decimals, which is why the cadence comes
// back as 59.9999 and not 60.
TEST_P(BicycleMotorcycleBlocks, WriteTheExpectedText) {
    ExpectSolved(GetParam());
}

// clang-format off
const SolveCase kBicycleMotorcycleBlocksCases[] = {
    // Speed based upon gear position
    SolveCase{"bi1_s", "bi1", Units::Metric, {{1, "60"}, {2, "44"}, {3, "11"}, {4, "66"}}, {{0, "29.8517"}}},
    SolveCase{"bi5_s_english", "bi5", Units::English, {{1, "60"}, {2, "44"}, {3, "11"}, {4, "26"}}, {{0, "18.564"}}},
    SolveCase{"bi1_cadence", "bi1", Units::Metric, {{0, "29.8517"}, {2, "44"}, {3, "11"}, {4, "66"}}, {{1, "59.9999"}}},
    SolveCase{"bi1_chainring", "bi1", Units::Metric, {{0, "29.8517"}, {1, "60"}, {3, "11"}, {4, "66"}}, {{2, "44"}}},
    SolveCase{"bi1_freewheel", "bi1", Units::Metric, {{0, "29.8517"}, {1, "60"}, {2, "44"}, {4, "66"}}, {{3, "11"}}},
    SolveCase{"bi1_diameter", "bi1", Units::Metric, {{0, "29.8517"}, {1, "60"}, {2, "44"}, {3, "11"}}, {{4, "65.9999"}}},
    SolveCase{"bi1_freewheel_at_rest", "bi1", Units::Metric, {{0, "0"}, {1, "60"}, {2, "44"}, {4, "66"}}, {{3, ""}}, "Cannot divide a number by 0"},
    // Cyclist Vault, one block for bicycles and motorcycles
    SolveCase{"bi2_s", "bi2", Units::Metric, {{1, "10"}, {2, "30"}, {3, "1"}}, {{0, "35.3881"}}},
    SolveCase{"mc2_s", "mc2", Units::Metric, {{1, "10"}, {2, "30"}, {3, "1"}}, {{0, "35.3881"}}},
    SolveCase{"bi6_s_english", "bi6", Units::English, {{1, "30"}, {2, "30"}, {3, "3"}}, {{0, "21.029"}}},
    SolveCase{"mc6_s_english", "mc6", Units::English, {{1, "30"}, {2, "30"}, {3, "3"}}, {{0, "21.029"}}},
    SolveCase{"bi2_landing_above_launch", "bi2", Units::Metric, {{1, "10"}, {2, "-45"}, {3, "1"}}, {{0, ""}}, "Cannot take the Sqare root of a negative number"},
    // A launch straight up or down has a cosine of 0 (the rounded π leaves
    // about 1.6E-15, which would give a speed of hundreds of millions).
    SolveCase{"bi2_launch_straight_up", "bi2", Units::Metric, {{1, "10"}, {2, "90"}, {3, "1"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"bi6_launch_straight_up_english", "bi6", Units::English, {{1, "30"}, {2, "90"}, {3, "3"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"mc2_launch_straight_down", "mc2", Units::Metric, {{1, "10"}, {2, "-90"}, {3, "1"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"mc6_launch_at_270_english", "mc6", Units::English, {{1, "30"}, {2, "270"}, {3, "3"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"bi2_launch_just_below_90", "bi2", Units::Metric, {{1, "10"}, {2, "89.9"}, {3, "1"}}, {{0, "603.6955"}}},
    // Lean angle determination
    SolveCase{"bi3_La", "bi3", Units::Metric, {{1, "50"}, {2, "30"}}, {{0, "33.2716"}}},
    SolveCase{"mc1_La", "mc1", Units::Metric, {{1, "50"}, {2, "30"}}, {{0, "33.2716"}}},
    SolveCase{"bi4_La_english", "bi4", Units::English, {{1, "30"}, {2, "100"}}, {{0, "31.1331"}}},
    SolveCase{"mc5_La_english", "mc5", Units::English, {{1, "30"}, {2, "100"}}, {{0, "31.1331"}}},
    SolveCase{"bi3_no_radius", "bi3", Units::Metric, {{1, "50"}, {2, "0"}}, {{0, ""}}, "Cannot divide a number by 0"}};
// ValuesIn takes the whole array, so a row added to it becomes a test of its own with no change
// here.
INSTANTIATE_TEST_SUITE_P(Table, BicycleMotorcycleBlocks, ::testing::ValuesIn(kBicycleMotorcycleBlocksCases), RowName{});
// clang-format on

// The lean angle is a result box, so the panel always reaches its first rule;
// only an enabled, filled box 0 reaches the message.
TEST(BicycleMotorcycleBlocks, LeanAngleIsTheOnlyUnknown) {
    // The texts fill boxes 0, 1 and 2 in order: a lean angle of 33, a speed of 50 and an empty
    // radius. That makes the radius the unknown, which this block does not solve for. The fake
    // panel is used because it can hold text in the box that the real panel keeps for the result.
    FakePanel panel({"33", "50", ""});
    // A refusal also counts as a finished calculation, so the return value alone does not tell it
    // from a success. The two checks below do: nothing was written and the message was shown.
    EXPECT_EQ(panel.solve("mc1"), CalculationEnd::Finished);
    EXPECT_TRUE(panel.writes.empty());
    EXPECT_EQ(panel.lastMessage(), "You can only calculate for 'La'");
}

// The vault speed is recomputed over the last result.
TEST(BicycleMotorcycleBlocks, VaultSpeedIsSolvedAgain) {
    auto h = Solve("mc2", Units::Metric, {{1, "10"}, {2, "30"}, {3, "1"}});
    // Asserted so that box 0 is known to hold the first result before the second calculation
    // starts.
    ASSERT_EQ(h->box(0), "35.3881");
    // Only the height is emptied and retyped; box 0 still shows 35.3881. The second calculation
    // must treat it as the unknown although it is not empty.
    h->controller.changeBoxText(3, "");
    h->type({{3, "0"}}).calculate();
    // A height of 0 in place of 1 raises the speed from 35.3881 to 38.3304, so a result left over
    // from the first calculation would fail here.
    EXPECT_EQ(h->box(0), "38.3304");
}

// Each row gives a key and units, the panel's last box number, the box to check, then its symbol,
// description and unit. The closing flag marks a result box. The speed has it in the vault panels,
// where it is what gets calculated, but not in bi1, where any of the five boxes can be the
// unknown.
class BicycleMotorcyclePanels : public ::testing::TestWithParam<CaptionCase> {};

// The same box is checked in both unit systems where its unit differs, as with the wheel diameter:
// cm under bi1 and in under bi5. Cadence and teeth keep their units in both.
TEST_P(BicycleMotorcyclePanels, ShowTheirCaptions) {
    ExpectCaptions(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, BicycleMotorcyclePanels,
    ::testing::Values(
        CaptionCase{"bi1_speed", "bi1", Units::Metric, 4, 0, "s", "Speed", "KPH", false},
        CaptionCase{"bi1_cadence", "bi1", Units::Metric, 4, 1, "Cadence", "Pedalling Rotations Per Minute", "RPM", false},
        CaptionCase{"bi5_cadence", "bi5", Units::English, 4, 1, "Cadence", "Pedalling Rotations Per Minute", "RPM", false},
        CaptionCase{"bi1_chainring", "bi1", Units::Metric, 4, 2, "CRT", "Chainring Teeth", "#", false},
        CaptionCase{"bi5_freewheel", "bi5", Units::English, 4, 3, "FWT", "Free-wheel Teeth", "#", false},
        CaptionCase{"bi1_diameter_cm", "bi1", Units::Metric, 4, 4, "D", "Wheel Diameter", "cm", false},
        CaptionCase{"bi5_diameter_in", "bi5", Units::English, 4, 4, "D", "Wheel Diameter", "in", false},
        CaptionCase{"bi2_speed_result", "bi2", Units::Metric, 3, 0, "s", "Speed", "KPH", true},
        CaptionCase{"mc2_speed_result", "mc2", Units::Metric, 3, 0, "s", "Speed", "KPH", true},
        CaptionCase{"mc6_speed_result", "mc6", Units::English, 3, 0, "s", "Speed", "MPH", true},
        CaptionCase{"mc2_angle", "mc2", Units::Metric, 3, 2, "Ang", "Launch angle of cyclist off bike", "degrees", false},
        CaptionCase{"bi6_height", "bi6", Units::English, 3, 3, "h", "Height of cyclist's center of gravity", "ft", false},
        CaptionCase{"bi3_lean_result", "bi3", Units::Metric, 2, 0, "La", "Lean Angle", "degrees", true},
        CaptionCase{"mc1_lean_result", "mc1", Units::Metric, 2, 0, "La", "Lean Angle", "degrees", true},
        CaptionCase{"mc5_speed", "mc5", Units::English, 2, 1, "s", "Speed", "MPH", false},
        CaptionCase{"bi4_radius", "bi4", Units::English, 2, 2, "R", "Radius", "ft", false}),
    RowName{});
// clang-format on

} // namespace
} // namespace velquor::testing

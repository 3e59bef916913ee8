// Drag-factor, kinetic-energy and radius formulas: their panels and their blocks.
#include "base/NumberText.h"
#include "formulas/Category.h"
#include "support/BlockCases.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

// Checks drag-factor, kinetic-energy and radius formulas from two sides: the numbers their
// equation blocks write, and the symbols, captions and units their panels show. Both sides run
// mainly from tables, in which each row becomes its own test and names a formula key, a unit
// system and the boxes concerned. Cases that a row cannot express follow as single tests: some put
// texts on a bare FakePanel and run the block directly, while others go through the controller,
// where a second calculation can follow the first.
class DragEnergyRadiusBlocks : public ::testing::TestWithParam<SolveCase> {};

TEST_P(DragEnergyRadiusBlocks, WriteTheExpectedTexts) {
    ExpectSolved(GetParam());
}

// Shorthand for the rows of both tables, so they have to be declared above them.
const Units M = Units::Metric;
const Units E = Units::English;

// clang-format off
const SolveCase kDragEnergyRadiusBlocksCases[] = {
    SolveCase{"df4_weight_shift", "df4", M, {{1, "0.8"}, {2, "0.6"}, {3, "1.2"}, {4, "0.5"}, {5, "2.7"}}, {{0, "0.7385"}}},
    SolveCase{"df4_english_same_numbers", "df4", E, {{1, "0.8"}, {2, "0.6"}, {3, "1.2"}, {4, "0.5"}, {5, "2.7"}}, {{0, "0.7385"}}},
    SolveCase{"df7_friction_in_yaw", "df7", M, {{0, "60"}, {1, "50"}, {3, "0"}}, {{2, "0.5659"}}},
    SolveCase{"df10_english_constant", "df10", E, {{0, "40"}, {1, "100"}, {3, "0"}}, {{2, "1.0683"}}},
    SolveCase{"ra2_speed_with_superelevation", "ra2", M, {{1, "50"}, {2, "0.7"}, {3, "5"}}, {{0, "69.0756"}}},
    SolveCase{"ra3_radius", "ra3", E, {{0, "40"}, {2, "1.0683"}, {3, "0"}}, {{1, "100.0011"}}},
    SolveCase{"df11_high_to_low", "df11", M, {{1, "60"}, {2, "0"}, {3, "2.5"}}, {{0, "0.6796"}}},
    SolveCase{"df12_low_to_high_own_order", "df12", M, {{1, "60"}, {2, "0"}, {3, "2.5"}}, {{0, "0.6796"}}},
    SolveCase{"df11_time", "df11", M, {{0, "0.6796"}, {1, "60"}, {2, "0"}}, {{3, "2.4999"}}},
    SolveCase{"df11_initial_speed", "df11", M, {{0, "0.6796"}, {2, "0"}, {3, "2.5"}}, {{1, "60.0019"}}},
    SolveCase{"df15_english_mph", "df15", E, {{1, "40"}, {2, "0"}, {3, "2"}}, {{0, "0.913"}}},
    SolveCase{"ke2_energy", "ke2", M, {{0, "20"}, {2, "1500"}}, {{1, "300000"}}},
    SolveCase{"ke2_velocity", "ke2", M, {{1, "300000"}, {2, "1500"}}, {{0, "20"}}},
    SolveCase{"ke2_mass", "ke2", M, {{0, "20"}, {1, "300000"}}, {{2, "1500"}}},
    SolveCase{"ke4_english_cut_to_nine", "ke4", E, {{0, "44"}, {2, "3000"}}, {{1, "90186.335"}}},
    SolveCase{"ra1_radius", "ra1", M, {{1, "30"}, {2, "1.5"}}, {{0, "75.75"}}},
    SolveCase{"ra1_chord", "ra1", M, {{0, "75.75"}, {2, "1.5"}}, {{1, "30"}}},
    SolveCase{"ra1_middle_ordinate_refused", "ra1", M, {{0, "75.75"}, {1, "30"}}, {{2, ""}}, "Cannot calculate for 'M'", std::nullopt, "Velquor", AfterMessage::Finishes},
    SolveCase{"ra4_radius", "ra4", M, {{1, "50"}, {2, "30"}}, {{0, "95.493"}}},
    SolveCase{"ra4_length", "ra4", E, {{0, "95.493"}, {2, "30"}}, {{1, "50"}}},
    SolveCase{"ra4_angle", "ra4", M, {{0, "95.493"}, {1, "50"}}, {{2, "30"}}},
    SolveCase{"ra4_zero_angle", "ra4", M, {{1, "50"}, {2, "0"}}, {{0, ""}}, "Cannot divide a number by 0"}};
INSTANTIATE_TEST_SUITE_P(Table, DragEnergyRadiusBlocks, ::testing::ValuesIn(kDragEnergyRadiusBlocksCases), RowName{});
// clang-format on

// The wheel drag factor's keys share a layout kept with the skid-distance
// formulas, so their block is driven on a bare panel.
TEST(DragEnergyRadiusBlocks, DragFactorForOneWheel) {
    FakePanel wheel({"", "50", "14", "50"});
    wheel.solve("df3");
    EXPECT_EQ(wheel.texts[0], "1.4127");
    EXPECT_TRUE(wheel.messages.empty());

    // A zero in box 3 ends the calculation before anything is written, so box 0 must still be
    // blank.
    FakePanel noWeight({"", "50", "14", "0"});
    EXPECT_EQ(noWeight.solve("df3"), CalculationEnd::Stopped);
    EXPECT_EQ(noWeight.lastMessage(), "Cannot divide a number by 0");
    EXPECT_EQ(noWeight.texts[0], "");

    // Solves for the last box instead of box 0. The inputs agree at the full 100, since 30 / 40 is
    // already the 0.75 in box 0.
    FakePanel percent({"0.75", "30", "40", ""});
    percent.solve("df9", Units::English);
    EXPECT_EQ(percent.texts[3], "100");

    // Slot 0 is recomputed when it is a disabled result box.
    FakePanel result({"9", "50", "14", "50"}, {false, true, true, true});
    // The old 9 must give way to the same 1.4127 that the blank box received above.
    result.solve("df3");
    EXPECT_EQ(result.texts[0], "1.4127");
}

TEST(DragEnergyRadiusBlocks, EffectiveDragFactorRefusesAFilledEntryBox) {
    // Only reachable if box 0 were an enabled entry box holding a value.
    FakePanel panel({"0.5", "0.8", "0.6", "1.2", "0.5", "2.7"});
    // All six boxes are filled, so there is no blank left to solve for. The block must answer with
    // a message naming box 0 by its symbol, and leave the 0.5 as it was.
    panel.solve("df4");
    EXPECT_EQ(panel.lastMessage(), "Can only calculate for 'fe'");
    EXPECT_EQ(panel.texts[0], "0.5");
}

// Runs two calculations on one harness without clearing box 0 in between, as happens when a user
// corrects an input and calculates again.
TEST(DragEnergyRadiusBlocks, EffectiveDragFactorIsRecomputedOverAnEarlierResult) {
    auto h =
        Solve("df4", Units::Metric, {{1, "0.9"}, {2, "0.6"}, {3, "1.2"}, {4, "0.5"}, {5, "2.7"}});
    // These two guards keep the final check meaningful. With 0.9 in front the result is about
    // 0.8118, so a later 0.7385 can only come from the second calculation, not from a text left
    // over from the first.
    ASSERT_NE(h->box(0), "");
    ASSERT_NE(h->box(0), "0.7385");
    // Only box 1 changes. Box 0 still holds the first result, and a block that took it for a typed
    // value would refuse to calculate.
    h->controller.changeBoxText(1, "0.8");
    h->calculate();
    EXPECT_EQ(h->box(0), "0.7385");
    EXPECT_TRUE(h->ui.messages.empty()) << h->lastMessage();
}

TEST(DragEnergyRadiusBlocks, EnergyFromSpeedNeedsGravityOnlyForAWeightInPounds) {
    auto metric = Solve("ke2", Units::Metric, {{0, "20"}, {2, "1500"}});
    EXPECT_EQ(metric->box(1), "300000"); // ½ m v² in joules
    auto english = Solve("ke4", Units::English, {{0, "44"}, {2, "3000"}});
    // Pounds are a weight, so the energy is divided by 2g with g = 32.2 ft/s²: 44² × 3000 / 64.4 =
    // 90186.335. ResultText puts the expected number into the program's own result format, whereas
    // the ke4 row in the table pins the literal text.
    EXPECT_EQ(english->box(1), ResultText(44.0 * 44 * 3000 / (2 * 32.2)));
}

// Kept apart from the block tests so that a wrong caption and a wrong number fail under different
// suite names.
class DragEnergyRadiusRecords : public ::testing::TestWithParam<CaptionCase> {};

// The two numbers after the unit system in a row are the panel's last slot and the slot being
// checked: df4 has six boxes, so its rows carry 5.
TEST_P(DragEnergyRadiusRecords, ShowTheirCaptions) {
    ExpectCaptions(GetParam());
}

// clang-format off
const CaptionCase kDragEnergyRadiusRecordsCases[] = {
    CaptionCase{"df1_force", "df1", M, 2, 0, "F", "Force", "kg", false},
    CaptionCase{"df1_drag_factor", "df1", E, 2, 1, "f", "Drag factor (coefficient of friction)", "", false},
    CaptionCase{"df1_weight_english", "df1", E, 2, 2, "W", "Weight", "lbs", false},
    CaptionCase{"df4_result", "df4", M, 5, 0, "fe", "Effective drag factor", "", true},
    CaptionCase{"df4_front", "df4", M, 5, 1, "ff", "Drag factor, front axle", "", false},
    CaptionCase{"df4_rear", "df4", E, 5, 2, "fr", "Drag factor, rear axle", "", false},
    CaptionCase{"df4_distance", "df4", E, 5, 3, "dh", "Horizontal distance from the front axle to center of mass", "ft", false},
    CaptionCase{"df4_wheel_base", "df4", M, 5, 5, "Wb", "Wheel base", "m", false},
    CaptionCase{"df7_speed", "df7", M, 3, 0, "s", "Speed", "KPH", false},
    CaptionCase{"df10_speed_english", "df10", E, 3, 0, "s", "Speed", "MPH", false},
    CaptionCase{"ra2_radius_like_df7", "ra2", M, 3, 1, "R", "Radius of the center of mass (equation - Radius of Curve)", "m", false},
    CaptionCase{"ra3_superelevation", "ra3", E, 3, 3, "e", "Super-elevation", "%", false},
    CaptionCase{"df11_initial_speed_first", "df11", M, 3, 1, "Si", "Initial Speed", "KPH", false},
    CaptionCase{"df11_end_speed_second", "df11", M, 3, 2, "Se", "End Speed", "KPH", false},
    CaptionCase{"df12_end_speed_first", "df12", M, 3, 1, "Se", "End Speed", "KPH", false},
    CaptionCase{"df12_initial_speed_second", "df12", M, 3, 2, "Si", "Initial Speed", "KPH", false},
    CaptionCase{"df16_time", "df16", E, 3, 3, "t", "Time", "s", false},
    CaptionCase{"df13_distance", "df13", M, 3, 3, "d", "Distance", "m", false},
    CaptionCase{"df14_initial_speed", "df14", E, 3, 1, "Si", "Initial Speed", "MPH", false},
    CaptionCase{"ke2_velocity", "ke2", M, 2, 0, "V", "Velocity", "m/s", false},
    CaptionCase{"ke2_joules_capital", "ke2", M, 2, 1, "Ke", "Kinetic energy", "Joules", false},
    CaptionCase{"ke4_velocity", "ke4", E, 2, 0, "V", "Velocity", "ft/s", false},
    CaptionCase{"ke4_energy", "ke4", E, 2, 1, "Ke", "Kinetic energy", "ft*lbs", false},
    CaptionCase{"ke4_mass", "ke4", E, 2, 2, "M", "Mass", "lbs", false},
    CaptionCase{"ra1_middle_ordinate", "ra1", E, 2, 2, "M", "Middle ordinate", "ft", false},
    CaptionCase{"ra4_degrees_metric", "ra4", M, 2, 2, "Ang", "Change in angle over curve", "degrees", false},
    CaptionCase{"ra4_degrees_english", "ra4", E, 2, 2, "Ang", "Change in angle over curve", "degrees", false},
    CaptionCase{"ra4_length", "ra4", M, 2, 1, "L", "Length along curve", "m", false}};
// The df11 and df12 rows pin an order the calculations cannot reveal. The two formulas swap Si and
// Se between boxes 1 and 2, yet 60 and 0 typed in the same places give 0.6796 for both, so only
// the captions would expose a mix-up. The "Table" prefix also keeps these generated tests apart
// from the plain TEST of the same suite name below.
INSTANTIATE_TEST_SUITE_P(Table, DragEnergyRadiusRecords, ::testing::ValuesIn(kDragEnergyRadiusRecordsCases), RowName{});
// clang-format on

TEST(DragEnergyRadiusRecords, YawSpeedStaysInKphOrMphOutsideTheSpeedCategory) {
    // The record names KPH and MPH itself; it does not follow the speed unit.
    Harness h;
    // Chooses the ft/s - m/s speed category on purpose: a unit that followed the speed mode would
    // not read KPH here.
    h.setUp("df7", Units::Metric, Category::SpeedFtsMs);
    EXPECT_EQ(h.controller.rows().at(0).unit, "KPH");
}

} // namespace
} // namespace velquor::testing

// Momentum, damage and crush, and centre-of-mass formulas: their panels and blocks.
#include "formulas/Category.h"
#include "support/BlockCases.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

// Runs formula inputs through the main window's controller and compares the box texts, messages
// and captions that come out. Small builder functions turn a few varying values into full slot
// lists, which the solving table passes to ExpectSolved; a second table feeds ExpectCaptions. The
// remaining tests cover what a single row cannot: a second press on a window that already shows
// results, message rules reached through a bare FakePanel, and the help topics opened when a
// formula is set up. Entries, results and captions share one slot numbering, so moving a slot in a
// formula affects the builders and both tables.
class MomentumCrushMassBlocks : public ::testing::TestWithParam<SolveCase> {};

TEST_P(MomentumCrushMassBlocks, WriteTheExpectedTexts) {
    ExpectSolved(GetParam());
}

const Units M = Units::Metric;
const Units E = Units::English;
// V3, V4, W1, W2, X, Z into slots 2 to 7; Y follows per case.
Entries impact(const char* w1, const char* w2, const char* y) {
    // Slots 0 and 1 are left out because they are the results V1 and V2. For weights 1500 and 1200
    // and Y = 90, V2 is 40 × sin 50° + 1.25 × 30 × sin 20° = 43.4675. V1 is then 30 × cos 20° +
    // 0.8 × 40 × cos 50° = 48.76, as cos 90° removes the V2 term. V2 is divided by sin Y, so Y = 0
    // leaves neither speed computable.
    return {{2, "30"}, {3, "40"}, {4, w1}, {5, w2}, {6, "20"}, {7, "50"}, {8, y}};
}
const Entries kCrush2{{1, "40"}, {2, "800"}, {3, "150"}, {4, "20"}, {5, "30"}};
Entries crush2(const char* angle) {
    // Works on a copy, so the shared entries stay without an angle and each call appends exactly
    // one.
    Entries e = kCrush2;
    e.push_back({6, angle});
    return e;
}
// Builds the ten entries of the six-depth panels: A, B and width in slots 1 to 3, depths in 4 to
// 9, angle in 10. The angle slot differs from the two-depth panels, where it is 6, so the two
// builders cannot stand in for each other.
Entries crush6(const char* a, const char* b, const char* l, std::vector<const char*> depths,
               const char* angle) {
    Entries e{{1, a}, {2, b}, {3, l}};
    // Reads exactly six depths by index without a bounds check, so the caller must pass at least
    // six; further ones would be ignored.
    for (int i = 0; i < 6; ++i)
        e.push_back({4 + i, depths[i]});
    e.push_back({10, angle});
    return e;
}
// Slot 1 is fixed at 0.3 and slot 4 at 800, and the result divides by h − 0.3. With h = 0.45 and
// wn = 900 the divisor is 0.15 and dn comes to 3.535. At h = 0.3 it is zero, which gives the
// division message; if wn is also 800, the numerator is zero too and the expected message becomes
// "6 : Overflow".
Entries heightOfMass(const char* h, const char* wn) {
    return {{1, "0.3"}, {2, "2.7"}, {3, wn}, {4, "800"}, {5, h}, {6, "1500"}};
}

// clang-format off
const SolveCase kMomentumCrushMassBlocksCases[] = {
    SolveCase{"mo1_two_results", "mo1", M, impact("1500", "1200", "90"), {{1, "43.4675"}, {0, "48.76"}}},
    SolveCase{"mo2_same_block", "mo2", E, impact("1500", "1200", "90"), {{1, "43.4675"}, {0, "48.76"}}},
    // V1 uses V2 as written (35.3844), which the weight ratio magnifies:
    // the unrounded V2 would give 40124.595.
    SolveCase{"mo1_uses_v2_as_written", "mo1", M, impact("1", "5000", "60"), {{1, "35.3844"}, {0, "40124.712"}}},
    SolveCase{"mo1_zero_approach_angle", "mo1", M, impact("1500", "1200", "0"), {{1, ""}, {0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"mo3_momentum_change", "mo3", M, {{1, "100"}, {2, "60"}, {3, "30"}}, {{0, "56.6365"}}},
    SolveCase{"mo4_angle_difference_zero", "mo4", M, {{1, "100"}, {2, "60"}, {3, "30"}, {4, "30"}}, {{0, "40"}}},
    SolveCase{"mo5_speed_change", "mo5", E, {{1, "100"}, {2, "60"}, {3, "30"}}, {{0, "56.6365"}}},
    SolveCase{"mo6_speed_change", "mo6", M, {{1, "100"}, {2, "60"}, {3, "90"}, {4, "30"}}, {{0, "87.178"}}},
    SolveCase{"mo7_V1", "mo7", M, {{1, "0"}, {2, "30"}, {3, "50"}, {4, "1500"}, {5, "1000"}}, {{0, "63.3333"}}},
    SolveCase{"mo7_V4", "mo7", M, {{0, "60"}, {1, "0"}, {2, "30"}, {4, "1500"}, {5, "1000"}}, {{3, "45"}}},
    // The masses follow from M1 × (V1 − V3) = M2 × (V4 − V2).
    SolveCase{"mo7_M1", "mo7", M, {{0, "60"}, {1, "0"}, {2, "30"}, {3, "45"}, {5, "1000"}}, {{4, "1500"}}},
    SolveCase{"mo7_M2_english", "mo7", E, {{0, "60"}, {1, "0"}, {2, "30"}, {3, "45"}, {4, "1500"}}, {{5, "1000"}}},
    SolveCase{"mo7_M1_no_speed_change", "mo7", M, {{0, "30"}, {1, "0"}, {2, "30"}, {3, "45"}, {5, "1000"}}, {{4, ""}}, "Cannot divide a number by 0"},
    SolveCase{"mo7_M2_no_speed_change", "mo7", E, {{0, "60"}, {1, "45"}, {2, "30"}, {3, "45"}, {4, "1500"}}, {{5, ""}}, "Cannot divide a number by 0"},
    // Restitution: separation speed over approach speed, between 0 and 1.
    SolveCase{"mo8_restitution", "mo8", M, {{1, "50"}, {2, "20"}, {3, "25"}, {4, "31"}}, {{0, "0.2"}}},
    SolveCase{"mo8_restitution_english", "mo8", E, {{1, "50"}, {2, "20"}, {3, "25"}, {4, "31"}}, {{0, "0.2"}}},
    SolveCase{"mo8_V1", "mo8", E, {{0, "0.2"}, {2, "20"}, {3, "25"}, {4, "31"}}, {{1, "50"}}},
    SolveCase{"mo8_V2", "mo8", M, {{0, "0.2"}, {1, "50"}, {3, "25"}, {4, "31"}}, {{2, "20"}}},
    SolveCase{"mo8_V2_from_0_4", "mo8", M, {{0, "0.4"}, {1, "50"}, {3, "10"}, {4, "30"}}, {{2, "0"}}},
    SolveCase{"mo8_V3", "mo8", M, {{0, "0.2"}, {1, "50"}, {2, "20"}, {4, "31"}}, {{3, "25"}}},
    SolveCase{"mo8_V4", "mo8", E, {{0, "0.2"}, {1, "50"}, {2, "20"}, {3, "25"}}, {{4, "31"}}},
    SolveCase{"mo8_equal_approach_speeds", "mo8", M, {{1, "50"}, {2, "50"}, {3, "25"}, {4, "31"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"mo10_full_precision_cut", "mo10", M, {{1, "30"}, {2, "20"}, {3, "30"}}, {{0, "48.590377"}}},
    SolveCase{"mo11_rounded", "mo11", M, {{1, "30"}, {2, "20"}, {3, "30"}, {4, "0"}}, {{0, "48.5904"}}},
    SolveCase{"mo11_negative_angle", "mo11", M, {{1, "30"}, {2, "20"}, {3, "-30"}, {4, "0"}}, {{0, "-48.5904"}}},
    SolveCase{"mo10_ratio_above_one", "mo10", M, {{1, "50"}, {2, "20"}, {3, "90"}}, {{0, ""}}, "Impossible input values", std::nullopt, "Velquor - Error"},
    SolveCase{"mo10_ratio_below_minus_one", "mo10", M, {{1, "50"}, {2, "20"}, {3, "-90"}}, {{0, ""}}, "Impossible input values", std::nullopt, "Velquor - Error"},
    SolveCase{"mo11_ratio_above_one", "mo11", E, {{1, "50"}, {2, "20"}, {3, "120"}, {4, "30"}}, {{0, ""}}, "Impossible input values", std::nullopt, "Velquor - Error"},
    SolveCase{"mo11_ratio_below_minus_one", "mo11", M, {{1, "50"}, {2, "20"}, {3, "0"}, {4, "90"}}, {{0, ""}}, "Impossible input values", std::nullopt, "Velquor - Error"},
    SolveCase{"mo10_ratio_exactly_minus_one", "mo10", M, {{1, "-20"}, {2, "20"}, {3, "90"}}, {{0, "-90"}}},
    SolveCase{"da1_stiffness_metric", "da1", M, {{2, "1500"}, {3, "8"}, {4, "50"}, {5, "150"}, {6, "40"}}, {{0, "64.8144"}, {1, "850.689"}}},
    SolveCase{"da2_stiffness_metric", "da2", M, {{2, "1500"}, {3, "8"}, {4, "50"}, {5, "150"}, {6, "40"}}, {{0, "64.8144"}, {1, "850.689"}}},
    SolveCase{"da3_english_no_factor_100", "da3", E, {{2, "1500"}, {3, "8"}, {4, "50"}, {5, "150"}, {6, "30"}}, {{0, "89.824"}, {1, "15.7192"}}},
    SolveCase{"da1_no_crush_width", "da1", M, {{2, "1500"}, {3, "8"}, {4, "50"}, {5, "0"}, {6, "40"}}, {{0, ""}, {1, ""}}, "Cannot divide a number by 0"},
    SolveCase{"da5_square_crush", "da5", M, crush2("0"), {{0, "54500"}}},
    SolveCase{"da5_angle_20", "da5", M, crush2("20"), {{0, "61719.851"}}},
    SolveCase{"da6_english", "da6", E, {{1, "300"}, {2, "100"}, {3, "60"}, {4, "10"}, {5, "15"}, {6, "0"}}, {{0, "60583.333"}}},
    SolveCase{"da7_six_depths", "da7", M, crush6("40", "800", "150", {"20", "25", "30", "30", "25", "20"}, "0"), {{0, "58300"}}},
    SolveCase{"da7_angle_10", "da7", M, crush6("40", "800", "150", {"20", "25", "30", "30", "25", "20"}, "10"), {{0, "60112.617"}}},
    SolveCase{"da8_english", "da8", E, crush6("300", "100", "60", {"8", "10", "12", "12", "10", "8"}, "0"), {{0, "45316.666"}}},
    SolveCase{"cm1_distance", "cm1", M, {{1, "700"}, {2, "1500"}, {3, "1.5"}}, {{0, "0.7"}}},
    SolveCase{"cm1_weight_right", "cm1", M, {{0, "0.7"}, {2, "1500"}, {3, "1.5"}}, {{1, "700"}}},
    SolveCase{"cm1_total_weight", "cm1", E, {{0, "0.7"}, {1, "700"}, {3, "1.5"}}, {{2, "1500"}}},
    SolveCase{"cm1_track", "cm1", M, {{0, "0.7"}, {1, "700"}, {2, "1500"}}, {{3, "1.5"}}},
    SolveCase{"cm2_longitudinal", "cm2", M, {{1, "700"}, {2, "1500"}, {3, "2.7"}}, {{0, "1.26"}}},
    SolveCase{"cm3_fractional_height", "cm3", M, heightOfMass("0.45", "900"), {{0, "3.535"}}},
    SolveCase{"cm3_level_height", "cm3", M, heightOfMass("0.3", "900"), {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"cm3_level_height_same_weights", "cm3", M, heightOfMass("0.3", "800"), {{0, ""}}, "6 : Overflow"}};
// The expected digits depend on how a block writes its result. The mo10 rows take the arcsine of
// slot 1 × sin(slot 3) / slot 2: 30 × 0.5 / 20 = 0.75 gives 48.5903778…, cut to 48.590377, while
// mo11 rounds the same angle to 48.5904. In da8 45316.6667 is likewise cut to 45316.666. A ratio
// of exactly −1 is still valid and gives −90; 50 / 20 = 2.5 is not. The crush angle multiplies the
// energy by 1 + tan²: 54500 × 1.132474 = 61719.851.
INSTANTIATE_TEST_SUITE_P(Table, MomentumCrushMassBlocks, ::testing::ValuesIn(kMomentumCrushMassBlocksCases), RowName{});
// clang-format on

TEST(MomentumCrushMassBlocks, ImpactSpeedsKeepEarlierResultsWhenTheyCannotBeComputed) {
    // Starts from a solved window, unlike the table's zero-angle row, whose result boxes were
    // blank to begin with.
    auto h = Solve("mo1", Units::Metric, impact("1500", "1200", "90"));
    ASSERT_EQ(h->box(1), "43.4675");
    // Y = 0 makes sin Y zero, so V2 cannot be computed, and neither can V1, which needs it.
    h->controller.changeBoxText(8, "0");
    h->calculate();
    EXPECT_EQ(h->lastMessage(), "Cannot divide a number by 0");
    // Both earlier results must survive: the failed press neither clears the boxes nor replaces
    // just one of them.
    EXPECT_EQ(h->box(1), "43.4675");
    EXPECT_EQ(h->box(0), "48.76");
}

// Checks that an arcsine ratio outside −1 to 1 ends the calculation with an error message and
// leaves the window as it was.
TEST(MomentumCrushMassBlocks, ImpossiblePdofStopsAndKeepsTheBox) {
    // The two angles push the ratio past both limits, 50 × sin(±90°) / 20 = ±2.5. Each pass builds
    // its own window, so message counts do not carry over.
    for (const char* angle : {"90", "-90"}) {
        auto h = Solve("mo10", Units::Metric, {{1, "30"}, {2, "20"}, {3, "30"}});
        ASSERT_EQ(h->box(0), "48.590377");
        h->controller.changeBoxText(1, "50");
        h->controller.changeBoxText(3, angle);
        // Confirms that the changed entries still allow a calculation; otherwise the press below
        // would prove nothing about the block.
        ASSERT_TRUE(h->controller.calculateEnabled());
        // Taken after the first, successful calculation, because the counter keeps running. The
        // comparison at the end then covers the failing press alone.
        int scrolls = h->ui.panelScrollResets;
        h->calculate();
        // Exactly one message also shows that the first calculation gave none. The check has to
        // stop the test on failure, since back() on an empty list is undefined.
        ASSERT_EQ(h->ui.messages.size(), 1u) << angle;
        EXPECT_EQ(h->lastMessage(), "Impossible input values") << angle;
        EXPECT_EQ(h->ui.messages.back().title, "Velquor - Error");
        EXPECT_EQ(h->box(0), "48.590377") << angle;
        // Calculate stays enabled, so the user can correct the entries and press again.
        EXPECT_TRUE(h->controller.calculateEnabled()) << angle;
        EXPECT_EQ(h->ui.panelScrollResets, scrolls) << angle;
    }
}

// The message rules show only when box 0 is an enabled entry box holding a
// value, which the panels never build; a bare panel reaches them.
TEST(MomentumCrushMassBlocks, MessagesOfAFilledSlotZero) {
    struct Row {
        const char* key;
        std::vector<std::string> boxes;
        const char* symbol;
        const char* message;
    };
    // The boxes are listed from slot 0 upwards and are all filled, so there is no empty slot to
    // solve. Symbol and message are given separately because they need not agree: mo10 labels the
    // slot PDOF1 while its message names 'P1'. In the source "/\\P" stands for the three
    // characters /\P.
    const std::vector<Row> rows{
        {"mo1",
         {"1", "2", "30", "40", "1500", "1200", "20", "50", "90"},
         "V1",
         "You can only calculate for 'V1' and 'V2'"},
        {"mo3", {"5", "100", "60", "30"}, "/\\P", "You can only calculate for '/\\P'"},
        {"mo6", {"5", "100", "60", "30", "10"}, "/\\V", "You can only calculate for '/\\V'"},
        {"mo10", {"5", "30", "20", "30"}, "PDOF1", "You can only calculate for 'P1'"},
        {"mo11", {"5", "30", "20", "30", "0"}, "P2", "You can only calculate for 'P1'"},
        {"cm3",
         {"5", "0.3", "2.7", "900", "800", "0.45", "1500"},
         "dn",
         "Fill in everything but the variable 'dn'"},
    };
    for (const Row& row : rows) {
        FakePanel panel(row.boxes);
        // A bare panel does not go through the main window's setup, so the test supplies the
        // slot's symbol itself, before solving.
        panel.symbols[0] = row.symbol;
        EXPECT_EQ(panel.solve(row.key), CalculationEnd::Finished) << row.key;
        // Guards the reads of the last message below, which need at least one entry.
        ASSERT_EQ(panel.messages.size(), 1u) << row.key;
        EXPECT_EQ(panel.lastMessage(), row.message) << row.key;
        // The first member of a message pair is its title. These notices use the plain title, not
        // the "Velquor - Error" that impossible angles bring up.
        EXPECT_EQ(panel.messages.back().first, "Velquor") << row.key;
        EXPECT_TRUE(panel.writes.empty()) << row.key;
    }

    // The stiffness block has no message: a filled entry box 0 leaves all as it is.
    FakePanel stiffness({"5", "", "1500", "8", "50", "150", "40"});
    // Slot 1, the second result, is empty here, yet the block does not fill it: a filled slot 0
    // holds back both stiffness results.
    stiffness.solve("da1");
    EXPECT_TRUE(stiffness.messages.empty());
    EXPECT_TRUE(stiffness.writes.empty());
}

// A result box that already shows a value must count as unknown again on the next press, without
// being cleared first.
TEST(MomentumCrushMassBlocks, ResultBoxesAreComputedAnew) {
    auto h = Solve("mo3", Units::Metric, {{1, "100"}, {2, "60"}, {3, "30"}});
    ASSERT_EQ(h->box(0), "56.6365");
    h->controller.changeBoxText(3, "0");
    h->calculate();
    // With no angle between the two momenta, the change is the plain difference 100 − 60 = 40.
    EXPECT_EQ(h->box(0), "40");

    h = Solve("da5", Units::Metric, crush2("0"));
    ASSERT_EQ(h->box(0), "54500");
    h->controller.changeBoxText(6, "20");
    h->calculate();
    // The same crush at 20 degrees: 54500 × (1 + tan² 20°).
    EXPECT_EQ(h->box(0), "61719.851");
    // The text after << is evaluated only when the check fails, which is when there is a message
    // to read.
    EXPECT_TRUE(h->ui.messages.empty()) << h->lastMessage();
}

// Takes one caption row per run, kept apart from the solving fixture because its parameter type
// differs.
class MomentumCrushMassRecords : public ::testing::TestWithParam<CaptionCase> {};

TEST_P(MomentumCrushMassRecords, ShowTheirCaptions) {
    ExpectCaptions(GetParam());
}

// clang-format off
const CaptionCase kMomentumCrushMassRecordsCases[] = {
    CaptionCase{"mo1_V1_result", "mo1", M, 8, 0, "V1", "Pre Impact Velocity - vehicle 1", "KPH", true},
    CaptionCase{"mo1_V2_result", "mo1", E, 8, 1, "V2", "Pre Impact Velocity - vehicle 2", "MPH", true},
    CaptionCase{"mo1_W1", "mo1", E, 8, 4, "W1", "Weight - vehicle 1", "lbs", false},
    CaptionCase{"mo1_X_degrees", "mo1", M, 8, 6, "X", "Departure Angle - vehicle 1", "degrees", false},
    CaptionCase{"mo2_Z_degrees", "mo2", E, 8, 7, "Z", "Departure Angle - vehicle 2", "degrees", false},
    CaptionCase{"mo1_Y_degrees", "mo1", E, 8, 8, "Y", "Approach Angle - vehicle 2", "degrees", false},
    CaptionCase{"mo3_delta_p", "mo3", M, 3, 0, "/\\P", "Delta P (Change in P)", "kg*m/s", true},
    CaptionCase{"mo3_P3", "mo3", E, 3, 2, "P3", "Post Impact Momentum", "lbs*ft/s", false},
    CaptionCase{"mo4_A2", "mo4", M, 4, 4, "A2", "Approach Angle - vehicle 2", "degrees", false},
    CaptionCase{"mo5_delta_v_kph", "mo5", M, 3, 0, "/\\V", "Delta V (Change in Speed)", "KPH", true},
    CaptionCase{"mo6_impact_mph", "mo6", E, 4, 1, "V2", "Impact Speed", "MPH", false},
    CaptionCase{"mo5_kph_even_in_fts_category", "mo5", M, 3, 1, "V1", "Impact Speed", "KPH", false, Category::SpeedFtsMs},
    CaptionCase{"mo7_mass", "mo7", M, 5, 5, "M2", "Mass - vehicle 2", "kg", false},
    CaptionCase{"mo8_CoR_no_unit", "mo8", M, 4, 0, "CoR", "Coefficient of Restitution", "", false},
    CaptionCase{"mo8_V4_mph", "mo8", E, 4, 4, "V4", "Post Impact Velocity - vehicle 2", "MPH", false},
    CaptionCase{"mo9_momentum", "mo9", E, 2, 0, "P", "Momentum", "lbs*ft/s", false},
    CaptionCase{"mo9_velocity", "mo9", M, 2, 1, "V", "Velocity", "m/s", false},
    CaptionCase{"mo10_PDOF1", "mo10", M, 3, 0, "PDOF1", "PDOF - vehicle 1", "degrees", true},
    CaptionCase{"mo10_delta_v_kph", "mo10", M, 3, 2, "/\\V1", "Delta V - vehicle 1", "KPH", false},
    CaptionCase{"mo11_P2", "mo11", E, 4, 0, "P2", "PDOF - vehicle 2", "degrees", true},
    CaptionCase{"mo11_delta_v_kph", "mo11", M, 4, 2, "/\\V2", "Delta V - vehicle 2", "KPH", false},
    CaptionCase{"mo11_delta_v_mph", "mo11", E, 4, 2, "/\\V2", "Delta V - vehicle 2", "MPH", false},
    CaptionCase{"da1_A_result_no_description", "da1", M, 6, 0, "A", "", "kN/m", true},
    CaptionCase{"da1_B_result_squared", "da1", M, 6, 1, "B", "", "kN/m^2", true},
    CaptionCase{"da3_B_english_squared", "da3", E, 6, 1, "B", "", "lb/in^2", true},
    CaptionCase{"da1_bo_no_description", "da1", M, 6, 3, "bo", "", "KPH", false},
    CaptionCase{"da4_crush_depth_inches", "da4", E, 6, 6, "C", "Average depth of crush damage", "in", false},
    CaptionCase{"da5_energy_result", "da5", M, 6, 0, "E", "Crush energy", "joules", true, std::nullopt, 1002},
    CaptionCase{"da6_energy_english", "da6", E, 6, 0, "E", "Crush energy", "ft*lbs", true, std::nullopt, 1002},
    CaptionCase{"da5_A", "da5", M, 6, 1, "A", "Stiffness coefficient", "kN/m", false, std::nullopt, 1002},
    CaptionCase{"da5_B_squared", "da5", M, 6, 2, "B", "Stiffness coefficient", "kN/m^2", false, std::nullopt, 1002},
    CaptionCase{"da6_B_squared", "da6", E, 6, 2, "B", "Stiffness coefficient", "lb/in^2", false, std::nullopt, 1002},
    CaptionCase{"da7_B_squared", "da7", M, 10, 2, "B", "Stiffness coefficient", "kN/m^2", false, std::nullopt, 1001},
    CaptionCase{"da8_A", "da8", E, 10, 1, "A", "Stiffness coefficient", "lb/in", false, std::nullopt, 1001},
    CaptionCase{"da8_B_squared", "da8", E, 10, 2, "B", "Stiffness coefficient", "lb/in^2", false, std::nullopt, 1001},
    CaptionCase{"da5_C2_on_slot_5", "da5", M, 6, 5, "C2", "Crush depth", "cm", false, std::nullopt, 1002},
    CaptionCase{"da5_angle", "da5", E, 6, 6, "Ang", "Angle of crush", "degrees", false, std::nullopt, 1002},
    CaptionCase{"da7_C1_on_slot_4", "da7", M, 10, 4, "C1", "Crush depth", "cm", false, std::nullopt, 1001},
    CaptionCase{"da8_C6_on_slot_9", "da8", E, 10, 9, "C6", "Crush depth", "in", false, std::nullopt, 1001},
    CaptionCase{"da7_angle_last", "da7", M, 10, 10, "Ang", "Angle of crush", "degrees", false, std::nullopt, 1001},
    CaptionCase{"da8_width", "da8", E, 10, 3, "L", "Overall width of crush damage", "in", false, std::nullopt, 1001},
    CaptionCase{"cm1_distance", "cm1", E, 3, 0, "da", "Distance from left side wheels to center of mass", "ft", false},
    CaptionCase{"cm2_wheel_base", "cm2", M, 3, 3, "L", "Wheel base", "m", false},
    CaptionCase{"cm3_result_inches", "cm3", E, 6, 0, "dn", "Distance from ground to center of mass", "inches", true},
    CaptionCase{"cm3_raised_height_inches", "cm3", E, 6, 5, "h", "Distance from ground to center of rear axle, vehicle raised", "inches", false},
    CaptionCase{"cm3_raised_weight", "cm3", M, 6, 3, "Wn", "Weight on front axle, vehicle raised", "kg", false}};
// The last two fields are optional: a category, then the help topic the formula opens. Crush rows
// pass std::nullopt for the category just to reach the topic. The mo5 row with SpeedFtsMs shows
// that its unit stays KPH even when the panel is opened from that category. Rows for the depth and
// angle slots pin down the numbering the entry builders rely on, such as angle 6 in da5 and 10 in
// da7.
INSTANTIATE_TEST_SUITE_P(Table, MomentumCrushMassRecords, ::testing::ValuesIn(kMomentumCrushMassRecordsCases), RowName{});
// clang-format on

TEST(MomentumCrushMassRecords, CrushEnergyOpensItsHelpTopicFirst) {
    // The two-depth formulas share one topic and the six-depth ones the other. These numbers also
    // appear in the caption rows, so a changed topic has to be updated in both places.
    const std::vector<std::pair<const char*, int>> topics{
        {"da5", 1002}, {"da6", 1002}, {"da7", 1001}, {"da8", 1001}};
    for (const auto& [key, topic] : topics) {
        Harness h;
        h.setUp(key, Units::Metric);
        // Setting up the formula is enough to open the topic; no calculation is run. Comparing
        // whole lists requires exactly one topic, opened once. The braces build a list with the
        // single element topic, where parentheses would create that many zeros.
        EXPECT_EQ(h.ui.helpTopics, std::vector<int>{topic}) << key;
    }
    // One formula from each family serves as a counter-check, so a window that opened help for
    // everything would fail here.
    for (const char* key : {"da1", "mo1", "cm3"}) {
        Harness h;
        h.setUp(key, Units::Metric);
        EXPECT_TRUE(h.ui.helpTopics.empty()) << key;
    }
}

} // namespace
} // namespace velquor::testing

// The time and distance formulas: their panels, their blocks, and the
// drag-factor, grade, kinetic-energy and momentum keys that share them.
#include "support/BlockCases.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

#include <tuple>

namespace velquor::testing {
namespace {

constexpr Units M = Units::Metric;
constexpr Units E = Units::English;

class TimeDistanceBlocks : public ::testing::TestWithParam<SolveCase> {};

// A row gives its name, the key, the unit system, the filled slots and the text expected in the
// slot left out, which is the one solved for. With 2, 10 and 20 in slots 1 to 3, di1 must put (10
// + 20) / 2 * 2 = 30 in slot 0. Rows ending in a message expect that slot to stay empty, as when
// Vi and Ve are 10 and -10.
TEST_P(TimeDistanceBlocks, WriteTheExpectedTextOrMessage) {
    ExpectSolved(GetParam());
}

// clang-format off
const SolveCase kTimeDistanceBlocksCases[] = {
    // Average speed times time.
    SolveCase{"di1_d", "di1", M, {{1, "2"}, {2, "10"}, {3, "20"}}, {{0, "30"}}},
    SolveCase{"ti2_t", "ti2", M, {{0, "30"}, {2, "10"}, {3, "20"}}, {{1, "2"}}},
    SolveCase{"di1_Vi", "di1", E, {{0, "30"}, {1, "2"}, {3, "20"}}, {{2, "10"}}},
    SolveCase{"di1_Ve", "di1", E, {{0, "30"}, {1, "2"}, {2, "10"}}, {{3, "20"}}},
    SolveCase{"ti2_Vi_plus_Ve_zero", "ti2", M, {{0, "30"}, {2, "10"}, {3, "-10"}}, {{1, ""}}, "Cannot divide a number by 0"},
    // Products, with the reaction-distance constants by key.
    SolveCase{"di2_d", "di2", M, {{1, "20"}, {2, "3"}}, {{0, "60"}}},
    SolveCase{"ti3_t", "ti3", E, {{0, "60"}, {1, "20"}}, {{2, "3"}}},
    SolveCase{"di9_english_reaction_distance", "di9", E, {{1, "30"}, {2, "1.5"}}, {{0, "65.97"}}},
    SolveCase{"di9_english_reaction_time", "di9", E, {{0, "65.97"}, {1, "30"}}, {{2, "1.5"}}},
    SolveCase{"di12_metric_reaction_distance", "di12", M, {{1, "50"}, {2, "1"}}, {{0, "13.8889"}}},
    SolveCase{"di12_metric_speed", "di12", M, {{0, "13.8889"}, {2, "1"}}, {{1, "50"}}},
    // Skids with all wheels locked.
    SolveCase{"di3_metric_f", "di3", M, {{1, "50"}, {2, "14"}}, {{0, "0.7064"}}},
    SolveCase{"di6_english_f", "di6", E, {{1, "30"}, {2, "40"}}, {{0, "0.75"}}},
    SolveCase{"df2_shares_di3_s", "df2", M, {{0, "0.7064"}, {2, "14"}}, {{1, "50.0009"}}},
    SolveCase{"df8_shares_di6_d", "df8", E, {{0, "0.75"}, {1, "30"}}, {{2, "40"}}},
    SolveCase{"di3_d_zero_drag", "di3", M, {{0, "0"}, {1, "50"}}, {{2, ""}}, "Cannot divide a number by 0"},
    SolveCase{"di3_s_negative_root", "di3", M, {{0, "-0.7"}, {2, "14"}}, {{1, ""}}, "Cannot take the Sqare root of a negative number"},
    // Skids with some wheels braking.
    SolveCase{"di4_e_zero", "di4", M, {{1, "50"}, {2, "14"}, {3, "0"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"di7_english_f", "di7", E, {{1, "30"}, {2, "40"}, {3, "50"}}, {{0, "1.5"}}},
    SolveCase{"di4_metric_s", "di4", M, {{0, "0.7"}, {2, "14"}, {3, "50"}}, {{1, "35.1955"}}},
    SolveCase{"di4_metric_d", "di4", M, {{0, "0.7"}, {1, "50"}, {3, "50"}}, {{2, "28.255"}}},
    // Energy of a skid; English keys drop g (lbs times ft is ft*lbs).
    SolveCase{"di5_english_Ke", "di5", E, {{1, "0.7"}, {2, "3000"}, {3, "50"}}, {{0, "105000"}}},
    SolveCase{"di13_metric_Ke", "di13", M, {{1, "0.7"}, {2, "1500"}, {3, "20"}}, {{0, "206010"}}},
    SolveCase{"ke1_metric_f", "ke1", M, {{0, "206010"}, {2, "1500"}, {3, "20"}}, {{1, "0.7"}}},
    SolveCase{"ke3_english_W", "ke3", E, {{0, "105000"}, {1, "0.7"}, {3, "50"}}, {{2, "3000"}}},
    SolveCase{"df17_metric_d", "df17", M, {{0, "206010"}, {1, "0.7"}, {2, "1500"}}, {{3, "20"}}},
    SolveCase{"df6_english_f", "df6", E, {{0, "105000"}, {2, "3000"}, {3, "50"}}, {{1, "0.7"}}},
    // Passing manoeuvre: the lateral term's time factor is 0.9 with metres
    // and 0.4968 with feet.
    SolveCase{"di8_passing_distance", "di8", M, {{1, "20"}, {2, "15"}, {3, "3"}, {4, "0.7"}, {5, "5"}, {6, "4.5"}, {7, "10"}}, {{0, "115.2635"}}},
    SolveCase{"di8_english_passing_distance", "di8", E, {{1, "20"}, {2, "15"}, {3, "3"}, {4, "0.7"}, {5, "5"}, {6, "4.5"}, {7, "10"}}, {{0, "98.5695"}}},
    SolveCase{"di8_equal_speeds", "di8", M, {{1, "20"}, {2, "20"}, {3, "3"}, {4, "0.7"}, {5, "5"}, {6, "4.5"}, {7, "10"}}, {{0, ""}}, "Cannot divide a number by 0"},
    SolveCase{"di8_english_equal_speeds", "di8", E, {{1, "20"}, {2, "20"}, {3, "3"}, {4, "0.7"}, {5, "5"}, {6, "4.5"}, {7, "10"}}, {{0, ""}}, "Cannot divide a number by 0"},
    // Lane change and swerve: K per system (KPH and m, or MPH and ft), the
    // lane change twice the swerve; the acceleration factor is a fraction of g.
    SolveCase{"di10_metric_d", "di10", M, {{1, "60"}, {2, "3.6"}, {3, "0.8"}}, {{0, "31.9216"}}},
    SolveCase{"di10_english_d", "di10", E, {{1, "60"}, {2, "3.6"}, {3, "0.8"}}, {{0, "93.1684"}}},
    SolveCase{"di11_metric_d", "di11", M, {{1, "60"}, {2, "3.6"}, {3, "0.8"}}, {{0, "15.9608"}}},
    SolveCase{"di11_english_d", "di11", E, {{1, "60"}, {2, "3.6"}, {3, "0.8"}}, {{0, "46.5842"}}},
    SolveCase{"di10_metric_s", "di10", M, {{0, "30.096"}, {2, "2"}, {3, "0.5"}}, {{1, "60"}}},
    SolveCase{"di10_english_s", "di10", E, {{0, "93.1684"}, {2, "3.6"}, {3, "0.8"}}, {{1, "60"}}},
    SolveCase{"di11_metric_L", "di11", M, {{0, "15.9608"}, {1, "60"}, {3, "0.8"}}, {{2, "3.6"}}},
    SolveCase{"di11_english_L", "di11", E, {{0, "46.5842"}, {1, "60"}, {3, "0.8"}}, {{2, "3.6"}}},
    SolveCase{"di10_metric_a", "di10", M, {{0, "31.9216"}, {1, "60"}, {2, "3.6"}}, {{3, "0.8"}}},
    SolveCase{"di10_english_a", "di10", E, {{0, "93.1684"}, {1, "60"}, {2, "3.6"}}, {{3, "0.8"}}},
    SolveCase{"di11_metric_zero_acceleration_factor", "di11", M, {{1, "60"}, {2, "3.6"}, {3, "0"}}, {{0, ""}}, "Cannot divide a number by 0"}};
// Rounded texts go back in as inputs, so a reverse row need not return the round figure: df2 fed
// di3's 0.7064 gives 50.0009, not 50. The Table prefix keeps these runs apart from the plain test
// below, which uses the same suite name without the fixture.
INSTANTIATE_TEST_SUITE_P(Table, TimeDistanceBlocks, ::testing::ValuesIn(kTimeDistanceBlocksCases), RowName{});
// clang-format on

TEST(TimeDistanceBlocks, PassingDistanceIsAlwaysRecomputed) {
    // The expected text is the lateral move, 20 * 0.9 * sqrt(3 / 0.7) = 37.2635, plus the lengths
    // 5 + 4.5 + 10 = 19.5 scaled by 20 / (20 - 15) = 4, which is 78.
    auto h = Solve("di8", M,
                   {{1, "20"}, {2, "15"}, {3, "3"}, {4, "0.7"}, {5, "5"}, {6, "4.5"}, {7, "10"}});
    ASSERT_EQ(h->box(0), "115.2635");
    // Typing adds to the text already in a box. Box 0 still holds the first answer at this second
    // calculation, so the block has to overwrite slot 0 rather than look for an empty one.
    h->type({{7, "0"}}).calculate(); // box 7 now reads "100"
    // Box 7 grew by 90, and the factor 4 turns that into 360 more.
    EXPECT_EQ(h->box(0), "475.2635");
    EXPECT_TRUE(h->ui.messages.empty()) << h->lastMessage();
}

// Keys whose panels are laid out by other families: driven on a bare panel.
TEST(SharedProductBlock, DragFactorMomentumAndGrade) {
    // The empty text marks the unknown and its position is the slot: 0.7 * 1500 = 1050 goes to
    // slot 0.
    FakePanel pull({"", "0.7", "1500"});
    pull.solve("df1");
    EXPECT_EQ(pull.texts[0], "1050");
    FakePanel momentum({"45000", "", "1500"});
    momentum.solve("mo9", E);
    EXPECT_EQ(momentum.texts[1], "30");

    // The grade is typed in percent and used as a fraction.
    FakePanel rise({"", "5", "100"});
    // 5 percent of 100 is 0.05 * 100 = 5; used as typed, the grade would give 500.
    rise.solve("fa4");
    EXPECT_EQ(rise.texts[0], "5");
    FakePanel run({"5", "5", ""});
    // The reverse divides by the fraction, 5 / 0.05 = 100, so the percent step has to come before
    // the division.
    run.solve("fa4", E);
    EXPECT_EQ(run.texts[2], "100");
}

TEST(SharedProductBlock, GradePassesThroughTheFractionsRounding) {
    FakePanel grade({"1", "", "3"});
    EXPECT_EQ(grade.solve("fa4"), CalculationEnd::Finished);
    EXPECT_EQ(grade.texts[1], "33.33"); // 0.3333 first, then percent
    // The slot of each write, in order: the fraction, then the percentage. Merging them into one
    // write would fail here even if the final text stayed the same.
    EXPECT_EQ(grade.writes, (std::vector<int>{1, 1}));
    EXPECT_TRUE(grade.messages.empty());

    // Other keys of the block write the quotient once, without the percent step.
    FakePanel time({"1", "", "3"});
    // The same texts under a key without a grade: a percent step leaking into this path would show
    // as 33.33 or as a second write.
    time.solve("di2");
    EXPECT_EQ(time.texts[1], "0.3333");
    EXPECT_EQ(time.writes, (std::vector<int>{1}));

    // A grade of 0 is a filled box, not an unknown, so the block tries to divide by it for slot 2.
    // It must report Stopped and leave that box empty.
    FakePanel flat({"1", "0", ""});
    EXPECT_EQ(flat.solve("fa4"), CalculationEnd::Stopped);
    EXPECT_EQ(flat.lastMessage(), "Cannot divide a number by 0");
    EXPECT_EQ(flat.texts[2], "");
}

// A panel as captions: symbol, description, unit, result box.
using Row = std::tuple<std::string, std::string, std::string, bool>;
// Each call builds its own Harness, so one panel's state cannot reach the next, and the captions
// are copied out before the harness goes away.
std::vector<Row> Panel(const std::string& key, Units units,
                       std::optional<Category> category = std::nullopt) {
    Harness h;
    h.setUp(key, units, category);
    std::vector<Row> rows;
    // A disabled box is a result box, hence the negation. A key that solves for whichever slot is
    // empty has false in each row.
    for (const PanelRow& r : h.controller.rows())
        rows.emplace_back(r.symbol, r.description, r.unit, !r.enabled);
    return rows;
}

// The pairs check sameness alone, so a wrong caption in both panels of a pair would pass them. The
// literal rows after the loop pin the wording and units themselves.
TEST(TimeDistanceRecords, SharedLayoutsShowTheSamePanel) {
    for (Units units : {M, E}) {
        EXPECT_EQ(Panel("ti2", units), Panel("di1", units));
        EXPECT_EQ(Panel("ti3", units), Panel("di2", units));
        EXPECT_EQ(Panel("df2", units), Panel("di3", units));
        EXPECT_EQ(Panel("di6", units), Panel("di3", units));
        EXPECT_EQ(Panel("df9", units), Panel("di4", units));
        EXPECT_EQ(Panel("ke1", units), Panel("di5", units));
        EXPECT_EQ(Panel("ke3", units), Panel("df17", units));
    }
    EXPECT_EQ(Panel("di3", M),
              (std::vector<Row>{{"f", "Drag factor (coefficient of friction)", "", false},
                                {"s", "Speed", "KPH", false},
                                {"d", "Distance", "m", false}}));
    EXPECT_EQ(Panel("ke1", M)[0], (Row{"Ke", "Kinetic energy", "joules", false}));
    EXPECT_EQ(Panel("ke1", E)[0], (Row{"Ke", "Kinetic energy", "ft*lbs", false}));
    EXPECT_EQ(Panel("di5", E)[2], (Row{"W", "Mass", "lbs", false}));
}

TEST(TimeDistanceRecords, VelocityDescriptionsAreWrittenWithASmallV) {
    auto di1 = Panel("di1", M);
    ASSERT_EQ(di1.size(), 4u);
    EXPECT_EQ(di1[2], (Row{"Vi", "Initial velocity", "m/s", false}));
    EXPECT_EQ(di1[3], (Row{"Ve", "End velocity", "m/s", false}));
    // ac2 writes the same caption with a capital V, so one shared string cannot serve both
    // records.
    EXPECT_EQ(std::get<1>(Panel("ac2", M)[2]), "Initial Velocity");
    EXPECT_EQ(std::get<2>(Panel("di1", E)[3]), "ft/s");
}

TEST(TimeDistanceRecords, PassingManoeuvreHasEightSlotsAndAResultBox) {
    Harness h;
    h.setUp("di8", E);
    // Slots count from 0, so 7 means eight rows. The check is fatal because rows[7] is read below.
    ASSERT_EQ(h.controller.lastSlot(), 7);
    const auto& rows = h.controller.rows();
    // Slot 0 cannot be typed in, which fits a key that computes it from the other seven whatever
    // it held before.
    EXPECT_FALSE(rows[0].enabled);
    EXPECT_TRUE(rows[0].infoBackground);
    EXPECT_EQ(rows[0].unit, "ft");
    EXPECT_EQ(rows[4].symbol, "fLat");
    EXPECT_EQ(rows[4].unit, "");
    EXPECT_EQ(rows[7].description, "Length - before/after safety distance");
    for (int i = 1; i <= 7; ++i)
        EXPECT_TRUE(rows[i].enabled) << i;
}

// These records label their speed "KPH"/"MPH" whatever category is checked.
TEST(TimeDistanceRecords, RoadSpeedSlotsIgnoreTheSpeedCategory) {
    // Slot 1 holds the speed. Key and caption are streamed so that a failure names its
    // combination.
    for (const char* key : {"di9", "di12", "di10", "di11"})
        for (const Category& category : {Category::Distance, Category::SpeedFtsMs}) {
            EXPECT_EQ(std::get<2>(Panel(key, M, category)[1]), "KPH") << key << category.caption;
            EXPECT_EQ(std::get<2>(Panel(key, E, category)[1]), "MPH") << key << category.caption;
        }
    // The acceleration factor is a fraction of g: no unit, like a drag factor.
    EXPECT_EQ(Panel("di10", M)[3], (Row{"a", "Acceleration Factor", "", false}));
    EXPECT_EQ(Panel("di11", E)[3], (Row{"a", "Acceleration Factor", "", false}));
    // The weight share, by contrast, is typed in percent. In the di7 row 50 counts as 0.5: the
    // 0.75 that di6 finds for the same speed and distance becomes 0.75 / 0.5 = 1.5.
    EXPECT_EQ(Panel("di4", E)[3],
              (Row{"e", "Percent of total weight on braking wheel", "%", false}));
}

} // namespace
} // namespace velquor::testing

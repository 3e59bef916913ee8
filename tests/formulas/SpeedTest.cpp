// The speed formulas: panels per system and speed category, blocks with their
// constants per speed mode, and the motorcycle and crush keys that share them.
#include "base/LocaleFreeNumber.h"
#include "base/NumberText.h"
#include "support/BlockCases.h"
#include "support/FakePanel.h"

#include <gtest/gtest.h>

#include <cmath>

namespace velquor::testing {
namespace {

// Tests the speed formulas on three levels. Most cases are table rows that type values, calculate
// and compare boxes and message; behaviour that needs a second press, a count of side effects or
// an unusual panel has a test of its own. Harness drives the controller as a user would, while
// FakePanel hands box texts straight to the solver and so reaches states the window prevents. The
// last tests calculate nothing: they set up a panel and compare its captions, units and result
// boxes. The category passed to setUp decides the speed unit throughout.
constexpr Units M = Units::Metric;
constexpr Units E = Units::English;
// The category picks the speed unit together with the system: this one shows KPH or MPH, kFts
// shows m/s or ft/s, and the crush and motorcycle categories show KPH or MPH as well.
constexpr const Category& kMph = Category::SpeedMphKph;
constexpr const Category& kFts = Category::SpeedFtsMs;
constexpr const Category& kDamageCrush = Category::DamageCrush;
constexpr const Category& kMotorcycle = Category::Motorcycle;

class SpeedBlocks : public ::testing::TestWithParam<SolveCase> {};

// A row gives its name, key, system, typed boxes, expected boxes, message and category. For
// sp1_kph, 15.95 × √(20 × 0.7) = 59.6794 is expected in box 0. Rows that solve backwards type such
// a rounded result, so they can miss the round number: sp7_n expects 49.9999, not 50. In
// sp5_Ss_negative_root, 30² − 40² is −700, so the box stays empty and the message appears.
TEST_P(SpeedBlocks, WriteTheExpectedTextOrMessage) {
    ExpectSolved(GetParam());
}

// clang-format off
const SolveCase kSpeedBlocksCases[] = {
    // Skidmarks: K by speed mode and system.
    SolveCase{"sp1_kph", "sp1", M, {{1, "20"}, {2, "0.7"}}, {{0, "59.6794"}}, "", kMph},
    SolveCase{"sp8_mph", "sp8", E, {{1, "60"}, {2, "0.7"}}, {{0, "35.4497"}}, "", kMph},
    SolveCase{"sp31_ms", "sp31", M, {{1, "20"}, {2, "0.7"}}, {{0, "16.5755"}}, "", kFts},
    SolveCase{"sp32_fts", "sp32", E, {{1, "60"}, {2, "0.7"}}, {{0, "51.9755"}}, "", kFts},
    SolveCase{"sp1_d", "sp1", M, {{0, "59.6794"}, {2, "0.7"}}, {{1, "20"}}, "", kMph},
    SolveCase{"sp8_f", "sp8", E, {{0, "35.4497"}, {1, "60"}}, {{2, "0.7"}}, "", kMph},
    // Yaw marks and critical curve speed.
    SolveCase{"sp2_kph", "sp2", M, {{1, "50"}, {2, "0.7"}, {3, "2"}}, {{0, "68.1318"}}, "", kMph},
    SolveCase{"sp9_mph", "sp9", E, {{1, "150"}, {2, "0.7"}, {3, "2"}}, {{0, "40.4002"}}, "", kMph},
    SolveCase{"sp33_ms", "sp33", M, {{1, "50"}, {2, "0.7"}, {3, "2"}}, {{0, "18.9255"}}, "", kFts},
    SolveCase{"sp40_fts", "sp40", E, {{1, "150"}, {2, "0.7"}, {3, "2"}}, {{0, "59.3884"}}, "", kFts},
    SolveCase{"sp13_R", "sp13", M, {{0, "60"}, {2, "0.7"}, {3, "2"}}, {{1, "38.7769"}}, "", kMph},
    // Collisions and combined speeds.
    SolveCase{"sp3_Sa", "sp3", M, {{1, "30"}, {2, "1500"}, {3, "1000"}, {4, "10"}, {5, "20"}}, {{0, "3.3333"}}, "", kMph},
    SolveCase{"sp4_Sa", "sp4", E, {{1, "1500"}, {2, "1000"}, {3, "10"}, {4, "30"}}, {{0, "30"}}, "", kFts},
    SolveCase{"sp5_Sc", "sp5", M, {{1, "30"}, {2, "40"}}, {{0, "50"}}, "", kMph},
    SolveCase{"sp5_Ss_negative_root", "sp5", M, {{0, "30"}, {2, "40"}}, {{1, ""}}, "Cannot take the Sqare root of a negative number", kMph},
    SolveCase{"sp5_Se", "sp5", E, {{0, "50"}, {1, "30"}}, {{2, "40"}}, "", kFts},
    SolveCase{"sp12_Sc", "sp12", M, {{1, "50"}, {2, "40"}, {3, "60"}}, {{0, "45.8258"}}, "", kMph},
    // Not all wheels braking.
    SolveCase{"sp7_kph", "sp7", M, {{1, "20"}, {2, "0.7"}, {3, "50"}}, {{0, "42.1997"}}, "", kMph},
    SolveCase{"sp7_n", "sp7", M, {{0, "42.1997"}, {1, "20"}, {2, "0.7"}}, {{3, "49.9999"}}, "", kMph},
    SolveCase{"sp34_ms", "sp34", M, {{1, "20"}, {2, "0.7"}, {3, "50"}}, {{0, "11.7192"}}, "", kFts},
    SolveCase{"sp34_fts", "sp34", E, {{1, "60"}, {2, "0.7"}, {3, "50"}}, {{0, "36.775"}}, "", kFts},
    SolveCase{"sp34_d", "sp34", M, {{0, "11.7192"}, {2, "0.7"}, {3, "50"}}, {{1, "19.9999"}}, "", kFts},
    SolveCase{"mc4_motorcycle_mph", "mc4", E, {{1, "60"}, {2, "0.7"}, {3, "50"}}, {{0, "25.0667"}}, "", kMotorcycle},
    SolveCase{"mc3_motorcycle_kph", "mc3", M, {{1, "20"}, {2, "0.7"}, {3, "50"}}, {{0, "42.1997"}}, "", kMotorcycle},
    // Acceleration factor and time: K by key.
    SolveCase{"sp11_kph", "sp11", M, {{1, "0.7"}, {2, "2"}}, {{0, "49.448"}}, "", kMph},
    SolveCase{"sp21_mph", "sp21", E, {{1, "0.7"}, {2, "2"}}, {{0, "30.66"}}, "", kMph},
    SolveCase{"sp28_ms_K_is_g", "sp28", M, {{1, "0.7"}, {2, "2"}}, {{0, "13.734"}}, "", kFts},
    SolveCase{"sp28_fts_K_is_g", "sp28", E, {{1, "0.7"}, {2, "2"}}, {{0, "45.08"}}, "", kFts},
    SolveCase{"sp11_t", "sp11", M, {{0, "49.448"}, {1, "0.7"}}, {{2, "2"}}, "", kMph},
    // Energy: K and g by speed mode and system.
    SolveCase{"sp15_kph", "sp15", M, {{1, "100000"}, {2, "1500"}}, {{0, "41.5692"}}, "", kMph},
    SolveCase{"sp22_mph", "sp22", E, {{1, "100000"}, {2, "3000"}}, {{0, "31.5985"}}, "", kMph},
    SolveCase{"sp29_ms", "sp29", M, {{1, "100000"}, {2, "1500"}}, {{0, "11.547"}}, "", kFts},
    SolveCase{"sp30_fts", "sp30", E, {{1, "100000"}, {2, "3000"}}, {{0, "46.3321"}}, "", kFts},
    SolveCase{"sp15_Ke", "sp15", M, {{0, "41.5692"}, {2, "1500"}}, {{1, "99999.906"}}, "", kMph},
    SolveCase{"sp15_M", "sp15", M, {{0, "41.5692"}, {1, "100000"}}, {{2, "1500.0014"}}, "", kMph},
    // Initial speed from end speed, acceleration and time.
    SolveCase{"sp16_kph", "sp16", M, {{1, "100"}, {2, "-5"}, {3, "2"}}, {{0, "136"}}, "", kMph},
    SolveCase{"sp23_mph", "sp23", E, {{1, "100"}, {2, "-5"}, {3, "2"}}, {{0, "106.8027"}}, "", kMph},
    SolveCase{"sp35_ms", "sp35", M, {{1, "100"}, {2, "-5"}, {3, "2"}}, {{0, "110"}}, "", kFts},
    SolveCase{"sp16_a", "sp16", M, {{0, "136"}, {1, "100"}, {3, "2"}}, {{2, "-5"}}, "", kMph},
    // Initial speed from distance, time and acceleration (0.682 in MPH).
    SolveCase{"sp17_kph", "sp17", M, {{1, "100"}, {2, "5"}, {3, "2"}}, {{0, "54"}}, "", kMph},
    SolveCase{"sp24_mph", "sp24", E, {{1, "100"}, {2, "5"}, {3, "2"}}, {{0, "10.23"}}, "", kMph},
    SolveCase{"sp36_fts", "sp36", E, {{1, "100"}, {2, "5"}, {3, "2"}}, {{0, "15"}}, "", kFts},
    SolveCase{"sp17_d", "sp17", M, {{0, "54"}, {2, "5"}, {3, "2"}}, {{1, "100"}}, "", kMph},
    SolveCase{"sp17_t", "sp17", M, {{0, "54"}, {1, "100"}, {3, "2"}}, {{2, ""}}, "You cannot calculate for 't'", kMph, "Velquor", AfterMessage::Finishes},
    SolveCase{"sp17_a", "sp17", M, {{0, "54"}, {1, "100"}, {2, "5"}}, {{3, "2"}}, "", kMph},
    // Initial speed from end speed, acceleration and distance (squared factors).
    SolveCase{"sp18_kph", "sp18", M, {{1, "50"}, {2, "-5"}, {3, "10"}}, {{0, "61.6117"}}, "", kMph},
    SolveCase{"sp25_mph", "sp25", E, {{1, "50"}, {2, "-5"}, {3, "10"}}, {{0, "50.4606"}}, "", kMph},
    SolveCase{"sp37_ms", "sp37", M, {{1, "50"}, {2, "-5"}, {3, "10"}}, {{0, "50.9902"}}, "", kFts},
    SolveCase{"sp18_d", "sp18", M, {{0, "30"}, {1, "50"}, {2, "5"}}, {{3, "12.3457"}}, "", kMph},
    // Initial speed from end speed, time and distance; constant speed.
    SolveCase{"sp19_kph", "sp19", M, {{1, "100"}, {2, "5"}, {3, "20"}}, {{0, "124"}}, "", kMph},
    SolveCase{"sp26_mph", "sp26", E, {{1, "100"}, {2, "5"}, {3, "20"}}, {{0, "7.2109"}}, "", kMph},
    SolveCase{"sp38_ms", "sp38", M, {{1, "100"}, {2, "5"}, {3, "20"}}, {{0, "20"}}, "", kFts},
    SolveCase{"sp19_t", "sp19", M, {{0, "124"}, {1, "100"}, {3, "20"}}, {{2, "5"}}, "", kMph},
    SolveCase{"sp20_kph", "sp20", M, {{1, "100"}, {2, "5"}}, {{0, "72"}}, "", kMph},
    SolveCase{"sp27_mph", "sp27", E, {{1, "100"}, {2, "5"}}, {{0, "13.6054"}}, "", kMph},
    SolveCase{"sp39_fts", "sp39", E, {{1, "100"}, {2, "5"}}, {{0, "20"}}, "", kFts},
    SolveCase{"sp20_t", "sp20", M, {{0, "72"}, {1, "100"}}, {{2, "5"}}, "", kMph},
    SolveCase{"sp27_d", "sp27", E, {{0, "13.6054"}, {2, "5"}}, {{1, "99.9997"}}, "", kMph},
    // Equivalent barrier speed; the crush keys share the block.
    SolveCase{"sp41_kph", "sp41", M, {{1, "100000"}, {2, "1500"}}, {{0, "41.5692"}}, "", kMph},
    SolveCase{"sp42_mph", "sp42", E, {{1, "100000"}, {2, "3000"}}, {{0, "31.5185"}}, "", kMph},
    SolveCase{"da9_E", "da9", M, {{0, "41.5692"}, {2, "1500"}}, {{1, "99999.906"}}, "", kDamageCrush},
    // Speed and energy are the two results of the crush keys: "Calculate"
    // stays disabled until the weight is typed, so no user solves da10 for
    // the weight (velquor-cli says "Calculate disabled"); the energy, as da9_E.
    SolveCase{"da10_E", "da10", E, {{0, "31.5184"}, {2, "3000"}}, {{1, "99999.627"}}, "", kDamageCrush}};
// The prefix makes these rows the suite Table/SpeedBlocks, apart from the plain SpeedBlocks tests
// below; googletest accepts one fixture class per suite name. It also needs the names that RowName
// gives to be unique.
INSTANTIATE_TEST_SUITE_P(Table, SpeedBlocks, ::testing::ValuesIn(kSpeedBlocksCases), RowName{});
// clang-format on

TEST(SpeedBlocks, YawStopsWithoutFinishingForFOrE) {
    // Box 2 is f and box 3 is e; each in turn is the one left for the formula to find.
    for (int empty : {2, 3}) {
        std::vector<std::pair<int, std::string>> entries{
            {0, "60"}, {1, "50"}, {2, "0.7"}, {3, "2"}};
        // Erasing by box number works because the entries are listed in box order from 0, without
        // gaps.
        entries.erase(entries.begin() + empty);
        Harness h;
        h.setUp("sp2", M, kMph).type(entries);
        // Read after setting up and typing, so that resets from those steps are not counted
        // against the calculation.
        int scrollResets = h.ui.panelScrollResets;
        h.calculate();
        EXPECT_EQ(h.messageTexts(), std::vector<std::string>{"Cannot calculate for 'f' or 'e'"});
        EXPECT_EQ(h.box(empty), "");
        EXPECT_EQ(h.box(0), "60");
        EXPECT_EQ(h.box(1), "50");
        // The refusal leaves the panel as the user typed it, ready for another press, unlike the
        // continuous skid below, where the button is disabled once the answer stands.
        EXPECT_TRUE(h.controller.calculateEnabled());
        EXPECT_EQ(h.ui.panelScrollResets, scrollResets); // no finishing steps
    }
}

// A result box is recomputed on every press; "You can only calculate for ..."
// never shows while it is one.
TEST(SpeedBlocks, ResultBoxesAreRecomputed) {
    // One run of two presses: `entries` gives `before` in box 0, then the single `change` gives
    // `after`.
    struct Recompute {
        const char* key;
        std::vector<std::pair<int, std::string>> entries;
        std::pair<int, std::string> change;
        const char* before;
        const char* after;
    };
    // For sp3, (1500 × 10 + 1000 × 20 − 1000 × 30) / 1500 = 3.3333, and with the last speed at 0
    // it is −10. For sp4, (1500 × 10 + 1000 × 30) / 1500 = 30, then 10. For sp12, √(50² + 40² − 2
    // × 50 × 40 × cos 60°) = 45.8258, and an angle of 0 leaves 50 − 40 = 10.
    const Recompute cases[] = {
        {"sp3",
         {{1, "30"}, {2, "1500"}, {3, "1000"}, {4, "10"}, {5, "20"}},
         {5, "0"},
         "3.3333",
         "-10"},
        {"sp4", {{1, "1500"}, {2, "1000"}, {3, "10"}, {4, "30"}}, {4, "0"}, "30", "10"},
        {"sp12", {{1, "50"}, {2, "40"}, {3, "60"}}, {3, "0"}, "45.8258", "10"},
    };
    for (const Recompute& c : cases) {
        auto h = Solve(c.key, M, c.entries, kMph);
        EXPECT_EQ(h->box(0), c.before) << c.key;
        // Box 0 still holds the first answer at this point. The second press must overwrite it and
        // not take it for a value the user typed.
        h->controller.changeBoxText(c.change.first, c.change.second);
        h->calculate();
        EXPECT_EQ(h->box(0), c.after) << c.key;
        EXPECT_TRUE(h->ui.messages.empty()) << c.key << ": " << h->lastMessage();
    }
}

TEST(SpeedBlocks, OnlyMessageWhenTheFirstBoxIsAFilledEntryBox) {
    // Reached only on a panel whose box 0 were an enabled, filled entry box.
    for (const auto& [key, message] : {std::pair{"sp3", "You can only calculate for 'Sa'"},
                                       std::pair{"sp4", "You can only calculate for 'Sa'"},
                                       std::pair{"sp6", "You can only calculate for 'Sc'"},
                                       std::pair{"sp12", "You can only calculate for 'Sc'"}}) {
        // Box 0 is filled like the rest, so these formulas, which solve for that box alone, have
        // nothing to solve. Six texts cover the six rows of sp3.
        FakePanel panel({"1", "2", "3", "4", "5", "6"});
        // The refusal still counts as finished, unlike the yaw formula's message, after which the
        // finishing steps are left out.
        EXPECT_EQ(panel.solve(key, M, SpeedMode::MphKph, "2"), CalculationEnd::Finished) << key;
        EXPECT_EQ(panel.lastMessage(), message) << key;
        // Looks at the writes and not just the texts, so that writing the same text back into a
        // box would also fail.
        EXPECT_TRUE(panel.writes.empty()) << key;
    }
}

TEST(SpeedBlocks, ContinuousSkidSumsOnlyCompleteNumbers) {
    // `answers` replies to the question for the number of surfaces, and `expected` is the root of
    // the summed squares of the surface speeds.
    struct Surfaces {
        const char* name;
        std::vector<std::string> answers;
        std::vector<std::pair<int, std::string>> entries;
        const char* expected;
    };
    // The text "-." can stand in a box without being a number, so that surface adds nothing and √9
    // = 3 remains. A negative speed loses its sign when squared: 9 + 16 gives 5, as for 3 and 4.
    const Surfaces cases[] = {
        {"three_and_four", {"2"}, {{1, "3"}, {2, "4"}}, "5"},
        {"sign_and_point_adds_nothing", {"2"}, {{1, "3"}, {2, "-."}}, "3"},
        {"negative_speed_squared", {"2"}, {{1, "-3"}, {2, "4"}}, "5"},
    };
    for (const Surfaces& c : cases) {
        Harness h;
        // The answers go in with the key because the number of surface boxes depends on them; the
        // entries can be typed only once those boxes exist.
        h.setUp("sp6", M, kMph, c.answers).type(c.entries).calculate();
        EXPECT_EQ(h.box(0), c.expected) << c.name;
        EXPECT_TRUE(h.ui.messages.empty()) << c.name << ": " << h.lastMessage();
        EXPECT_FALSE(h.controller.calculateEnabled()) << c.name;
    }
    // The solver reads a surface box left empty as adding nothing. No user
    // gets here through the window or velquor-cli: "Calculate" stays disabled
    // while a surface box is empty, so the solver is asked directly.
    FakePanel gap({"", "3", "", "4"}, {false, true, true, true});
    // The count of 3 takes the sum past the gap to box 3: 9 + 0 + 16 gives 5. Stopping at the
    // empty box would leave 3.
    gap.solve("sp6", M, SpeedMode::MphKph, "3");
    EXPECT_EQ(gap.texts[0], "5");

    // Letters after a number: TextValue would read 3, the whole-text rule drops it.
    FakePanel panel({"", "3kg", "4"}, {false, true, true});
    // With "3kg" dropped, √16 = 4 remains; reading it as 3 would give 5.
    panel.solve("sp6", M, SpeedMode::MphKph, "2");
    EXPECT_EQ(panel.texts[0], "4");

    // The surfaces counted as the prompt counted them: half to even.
    for (const auto& [answer, expected] : {std::pair{"2.5", "10"}, std::pair{"3.5", "100.5037"}}) {
        // The speeds show how many surfaces were summed. An answer of 2.5 becomes 2 and gives √(36
        // + 64) = 10, where three surfaces would give 10.0499. An answer of 3.5 becomes 4, and
        // √(36 + 64 + 1 + 10000) = 100.5037.
        FakePanel rows({"", "6", "8", "1", "100"}, {false, true, true, true, true});
        rows.solve("sp6", M, SpeedMode::FtsMs, answer);
        EXPECT_EQ(rows.texts[0], expected) << answer;
    }
}

TEST(SpeedBlocks, BarrierSpeedWithGOfOneLeavesTheNextCalculationAlone) {
    // One harness serves all three calculations on purpose: a g left behind by the first could not
    // reach the next through separate ones.
    Harness h;
    h.setUp("sp41", M, kMph).type({{1, "100000"}, {2, "1500"}}).calculate();
    ASSERT_EQ(h.box(0), "41.5692");
    // 0.7 × 9.81 = 6.867, whereas a g of one carried over from the barrier speed would give 0.7.
    h.setUp("ac1", M).type({{1, "0.7"}}).calculate();
    EXPECT_EQ(h.box(0), "6.867");

    h.setUp("sp42", E, kMph).type({{1, "100000"}, {2, "3000"}}).calculate();
    // The factor is 1 / 1.47 in full, which makes 31.5185. It must not be exchanged for the 0.682
    // that sp22 uses, which gives 31.5985 for the same energy and weight.
    EXPECT_EQ(h.box(0), ResultText(0.6802721088435374 * std::sqrt(2 * 100000 * 32.2 / 3000.0)))
        << "English weight keeps g";
}

// The two speed categories solve the same physics with separately rounded
// constants; converted into each other's units they must agree within the
// rounding of those constants (three significant digits).
TEST(SpeedConstants, BothSpeedCategoriesAgree) {
    // The same entries are solved by a key of each speed category, and the road answer times
    // `perRoadUnit` is held against the other.
    struct Pair {
        const char* name;
        const char* roadKey;
        const char* ftsKey;
        Units units;
        std::vector<std::pair<int, std::string>> entries;
        double perRoadUnit;       // the road unit in the ft/s - m/s category's unit
        double relativeTolerance; // half a unit in the last digit of both constants
    };
    // The exact ratio, 1.46667, and not a rounded 1.47, so that the conversion adds no error to
    // the one being measured.
    const double kFtsPerMph = 5280.0 / 3600.0;
    // Relative errors of two rounded constants add up: 0.005 / 15.95 + 0.005 / 4.43 is about
    // 0.00144, or 0.024 on an answer of 16.5755. The partial braking rows have one term because
    // sp34 works from √(2g) and has no rounded factor of that kind.
    const Pair pairs[] = {
        {"skid_metric",
         "sp1",
         "sp31",
         M,
         {{1, "20"}, {2, "0.7"}},
         1 / 3.6,
         0.005 / 15.95 + 0.005 / 4.43},
        {"skid_english",
         "sp8",
         "sp32",
         E,
         {{1, "60"}, {2, "0.7"}},
         kFtsPerMph,
         0.005 / 5.47 + 0.005 / 8.02},
        {"skid_long_metric",
         "sp1",
         "sp31",
         M,
         {{1, "250"}, {2, "0.85"}},
         1 / 3.6,
         0.005 / 15.95 + 0.005 / 4.43},
        {"skid_long_english",
         "sp8",
         "sp32",
         E,
         {{1, "800"}, {2, "0.85"}},
         kFtsPerMph,
         0.005 / 5.47 + 0.005 / 8.02},
        {"partial_braking_metric",
         "sp7",
         "sp34",
         M,
         {{1, "20"}, {2, "0.7"}, {3, "60"}},
         1 / 3.6,
         0.005 / 15.95},
        {"partial_braking_english",
         "sp10",
         "sp34",
         E,
         {{1, "60"}, {2, "0.7"}, {3, "60"}},
         kFtsPerMph,
         0.005 / 5.47},
    };
    for (const Pair& p : pairs) {
        double road = ReadNumberPrefix(Solve(p.roadKey, p.units, p.entries, kMph)->box(0)).value;
        double fts = ReadNumberPrefix(Solve(p.ftsKey, p.units, p.entries, kFts)->box(0)).value;
        // Two answers of zero would agree within any tolerance, so a real speed is required first.
        ASSERT_GT(fts, 0) << p.name;
        // The fixed 0.0002 covers the boxes' four decimals: each may be off by 0.00005, and the
        // road value's share grows to about 0.00007 when multiplied by 1.46667.
        EXPECT_NEAR(road * p.perRoadUnit, fts, fts * p.relativeTolerance + 0.0002) << p.name;
    }
}

// --- panels ---

struct Shown {
    // What a user sees of one panel row, without what is typed in it.
    std::string symbol, description, unit;
    bool result;
    // EXPECT_EQ needs this to compare single rows and, through std::vector, whole panels.
    bool operator==(const Shown& o) const {
        return symbol == o.symbol && description == o.description && unit == o.unit &&
               result == o.result;
    }
    // Makes a failed comparison print readable rows; googletest shows the raw bytes of a type it
    // cannot stream.
    friend std::ostream& operator<<(std::ostream& os, const Shown& s) {
        return os << s.symbol << " | " << s.description << " | " << s.unit
                  << (s.result ? " | result" : "");
    }
};
// Sets the key up and types nothing, so the rows are those of an untouched panel. They are
// returned as copies because the harness ends with the call.
std::vector<Shown> Panel(const std::string& key, Units units, const Category& category) {
    Harness h;
    h.setUp(key, units, category);
    std::vector<Shown> rows;
    // A result box is recognised by being disabled, since the user cannot type there.
    for (const PanelRow& r : h.controller.rows())
        rows.push_back({r.symbol, r.description, r.unit, !r.enabled});
    return rows;
}

TEST(SpeedRecords, RearEndCollisionPerCategoryAndSystem) {
    EXPECT_EQ(Panel("sp3", M, kMph),
              (std::vector<Shown>{{"Sa", "Speed of vehicle 'a' at impact", "KPH", true},
                                  {"Sb", "Speed of vehicle 'b' at impact", "KPH", false},
                                  {"Wa", "Weight of vehicle 'a'", "kg", false},
                                  {"Wb", "Weight of vehicle 'b'", "kg", false},
                                  {"Saa", "Speed of vehicle 'a' after impact", "KPH", false},
                                  {"Sbb", "Speed of vehicle 'b' after impact", "KPH", false}}));
    auto fts = Panel("sp3", E, kFts);
    // The checks below index up to row 5, so a shorter panel has to stop the test here.
    ASSERT_EQ(fts.size(), 6u);
    // These four rows are speeds and take the category's unit; rows 2 and 3 are weights, which
    // follow the system alone.
    for (int i : {0, 1, 4, 5})
        EXPECT_EQ(fts[i].unit, "ft/s") << i;
    EXPECT_EQ(fts[2].unit, "lbs");
    EXPECT_EQ(fts[3].unit, "lbs");
    EXPECT_EQ(Panel("sp4", M, kFts)[3].unit, "m/s");
    EXPECT_EQ(Panel("sp4", E, kMph)[0],
              (Shown{"Sa", "Speed of vehicle 'a' at impact", "MPH", true}));
}

TEST(SpeedRecords, SpeedUnitFollowsTheCheckedCategory) {
    struct Unit {
        const char* key;
        Units units;
        Category category;
        int slot;
        const char* expected;
    };
    // Slots that are not speeds are included to show that the category leaves them alone:
    // distance, acceleration and energy take their unit from the system, and super-elevation stays
    // a percentage.
    const Unit cases[] = {
        {"sp7", M, kMph, 0, "KPH"},         {"sp7", E, kMph, 0, "MPH"},
        {"sp34", M, kFts, 0, "m/s"},        {"sp34", E, kFts, 0, "ft/s"},
        {"mc3", M, kMotorcycle, 0, "KPH"},  {"mc4", E, kMotorcycle, 0, "MPH"},
        {"da9", M, kDamageCrush, 0, "KPH"}, {"da10", E, kDamageCrush, 0, "MPH"},
        {"sp5", E, kFts, 2, "ft/s"},        {"sp16", M, kFts, 1, "m/s"},
        {"sp19", E, kMph, 3, "MPH"},        {"sp41", M, kMph, 0, "KPH"},
        {"sp1", M, kMph, 1, "m"},           {"sp32", E, kFts, 1, "ft"},
        {"sp16", E, kFts, 2, "ft/s/s"},     {"sp15", M, kMph, 1, "Joules"},
        {"sp30", E, kFts, 1, "ft*lbs"},     {"sp2", M, kMph, 3, "%"},
    };
    // The call to at() throws for a slot the panel does not have, which fails the test instead of
    // reading past the end.
    for (const Unit& c : cases)
        EXPECT_EQ(Panel(c.key, c.units, c.category).at(c.slot).unit, c.expected)
            << c.key << " slot " << c.slot;
}

TEST(SpeedRecords, FixedLabelsAndResultBoxes) {
    for (Units units : {M, E}) {
        auto sp12 = Panel("sp12", units, kMph);
        ASSERT_EQ(sp12.size(), 4u);
        // The combined speed is the one box sp12 solves for, so it is closed to typing in both
        // systems.
        EXPECT_TRUE(sp12[0].result);
        EXPECT_EQ(sp12[0].symbol, "Sc");
        EXPECT_EQ(sp12[3], (Shown{"H", "Approach Angle", "degrees", false}));
        EXPECT_EQ(Panel("sp11", units, kMph)[1], (Shown{"f", "AF/DF", "g's", false}));
        EXPECT_EQ(Panel("sp28", units, kFts)[1], (Shown{"f", "AF/DF", "g's", false}));
    }
    // The same symbol is an open box in sp5, whose block also solves for the other two speeds: 50
    // and 30 give 40.
    EXPECT_FALSE(Panel("sp5", M, kMph)[0].result);
    EXPECT_EQ(Panel("sp10", E, kMph)[2], (Shown{"f", "Drag Factor", "", false}));
    EXPECT_EQ(Panel("sp31", M, kFts)[2],
              (Shown{"f", "Drag Factor (coefficient of friction)", "", false}));
}

TEST(SpeedRecords, YawAndCurveDifferOnlyInTheRadiusDescription) {
    auto yaw = Panel("sp2", M, kMph);
    auto curve = Panel("sp13", M, kMph);
    // Guards the fixed indexes into the yaw panel, up to row 3.
    ASSERT_EQ(yaw.size(), 4u);
    EXPECT_EQ(yaw[1].description, "Radius of the center of mass (equation - Radius of Curve)");
    EXPECT_EQ(curve[1].description, "Radius of curve (usually in center of lane)");
    EXPECT_EQ(Panel("sp40", E, kFts)[1].description, "Radius of curve (usually in center of lane)");
    EXPECT_EQ(Panel("sp33", E, kFts)[1].description,
              "Radius of the center of mass (equation - Radius of Curve)");
    // Levels the one permitted difference so that the whole panels can be compared and any other
    // shows. It has to come after the check of the curve's own text, which it overwrites.
    curve[1].description = yaw[1].description;
    EXPECT_EQ(curve, yaw);
    EXPECT_EQ(yaw[2].description, "Drag factor (coefficient of friction)");
    EXPECT_EQ(yaw[3], (Shown{"e", "Super-elevation", "%", false}));
}

TEST(SpeedRecords, BarrierSpeedCaptionsPerSystem) {
    // The third row changes with the system, from a mass M in kg to a weight W in lbs. No row is a
    // result box, so each of the three can be typed.
    EXPECT_EQ(Panel("sp41", M, kMph), (std::vector<Shown>{{"s", "Vehcile speed", "KPH", false},
                                                          {"E", "Energy", "Joules", false},
                                                          {"M", "Vehicle Mass", "kg", false}}));
    EXPECT_EQ(Panel("sp42", E, kMph), (std::vector<Shown>{{"s", "Vehcile speed", "MPH", false},
                                                          {"E", "Energy", "ft*lbs", false},
                                                          {"W", "Vehcile Weight", "lbs", false}}));
    // Each key is set up under its own category. Both categories show MPH in the English system,
    // so the panels can be equal in every field.
    EXPECT_EQ(Panel("da10", E, kDamageCrush), Panel("sp42", E, kMph));
}

TEST(SpeedRecords, SharedLayoutsShowTheSamePanel) {
    // Both keys are asked for under the same category, although sp32 is solved under the ft/s one
    // elsewhere. The speed unit comes from the category, so a different one would make equal
    // layouts look unequal.
    EXPECT_EQ(Panel("sp8", E, kMph), Panel("sp32", E, kMph));
    EXPECT_EQ(Panel("sp21", E, kMph), Panel("sp11", E, kMph));
    EXPECT_EQ(Panel("sp23", M, kMph), Panel("sp35", M, kMph));
    // The motorcycle category also shows MPH, so its key can be compared directly with the road
    // key.
    EXPECT_EQ(Panel("mc4", E, kMotorcycle), Panel("sp10", E, kMph));
    auto sp17 = Panel("sp17", M, kMph);
    // Guards the index of the acceleration row, the last of the four.
    ASSERT_EQ(sp17.size(), 4u);
    EXPECT_EQ(sp17[0], (Shown{"Si", "Initial Speed", "KPH", false}));
    EXPECT_EQ(sp17[3], (Shown{"a", "Acceleration Rate", "m/s/s", false}));
    EXPECT_EQ(Panel("sp18", E, kFts)[1], (Shown{"Se", "End Speed", "ft/s", false}));
    EXPECT_EQ(Panel("sp5", M, kMph)[0], (Shown{"Sc", "Combined Speed", "KPH", false}));
}

} // namespace
} // namespace velquor::testing

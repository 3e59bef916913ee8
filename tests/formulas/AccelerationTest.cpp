// The acceleration formulas and the keys that share their layouts and blocks.
#include "support/BlockCases.h"

#include <gtest/gtest.h>

namespace velquor::testing {
namespace {

// Each row gives a key, the units, the texts typed by box number and the texts expected
// afterwards. The box left out of the inputs is the unknown, so one formula is checked in several
// directions: with 20, 10 and 4, ac2 gives (20 - 10) / 4 = 2.5, and other rows recover 20, 10 and
// 4 from it.
class AccelerationBlocks : public ::testing::TestWithParam<SolveCase> {};

// The unit system changes the constant as well as the caption: 0.7 gives 0.7 x 9.81 = 6.867 in
// metric and 0.7 x 32.2 = 22.54 in English units.
TEST_P(AccelerationBlocks, WriteTheExpectedText) {
    ExpectSolved(GetParam());
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Table, AccelerationBlocks,
    ::testing::Values(
        SolveCase{"ac1_metric", "ac1", Units::Metric, {{1, "0.7"}}, {{0, "6.867"}}},
        SolveCase{"ac1_english", "ac1", Units::English, {{1, "0.7"}}, {{0, "22.54"}}},
        SolveCase{"df5_shares_ac1", "df5", Units::Metric, {{0, "6.867"}}, {{1, "0.7"}}},
        SolveCase{"ac2_a", "ac2", Units::Metric, {{1, "20"}, {2, "10"}, {3, "4"}}, {{0, "2.5"}}},
        SolveCase{"ac2_Ve", "ac2", Units::Metric, {{0, "2.5"}, {2, "10"}, {3, "4"}}, {{1, "20"}}},
        SolveCase{"ac2_Vi", "ac2", Units::English, {{0, "2.5"}, {1, "20"}, {3, "4"}}, {{2, "10"}}},
        SolveCase{"ti1_t", "ti1", Units::Metric, {{0, "2.5"}, {1, "20"}, {2, "10"}}, {{3, "4"}}},
        SolveCase{"ac3_a", "ac3", Units::Metric, {{1, "39"}, {2, "10"}, {3, "3"}}, {{0, "2"}}},
        SolveCase{"ac3_Vi", "ac3", Units::Metric, {{0, "2"}, {1, "39"}, {3, "3"}}, {{2, "10"}}},
        SolveCase{"ac4_Ve", "ac4", Units::Metric, {{0, "-30"}, {2, "20"}, {3, "5"}}, {{1, "10"}}},
        SolveCase{"ac4_d", "ac4", Units::Metric, {{0, "-30"}, {1, "10"}, {2, "20"}}, {{3, "5"}}}),
    RowName{});
// clang-format on

TEST(AccelerationRecords, PanelsMatchTheirTables) {
    auto h = std::make_unique<Harness>();
    h->setUp("ac1", Units::Metric);
    // lastSlot is the highest row index, so 1 means two rows. It is asserted because the lines
    // below index into them.
    ASSERT_EQ(h->controller.lastSlot(), 1);
    EXPECT_EQ(h->controller.rows()[0].unit, "m/s/s");
    EXPECT_EQ(h->controller.rows()[1].unit, "");
    EXPECT_EQ(h->controller.rows()[1].description, "Drag Factor (coefficient of friction)");
    // The same harness is set up again, so captions of the earlier panel must not linger.
    h->setUp("ac1", Units::English);
    EXPECT_EQ(h->controller.rows()[0].unit, "ft/s/s");

    h->setUp("ti1", Units::Metric);
    ASSERT_EQ(h->controller.lastSlot(), 3);
    EXPECT_EQ(h->controller.rows()[2].symbol, "Vi");
    EXPECT_EQ(h->controller.rows()[2].description, "Initial Velocity");
    EXPECT_EQ(h->controller.rows()[3].unit, "s");
}

} // namespace
} // namespace velquor::testing

// A threshold's probability and its 95% interval: the Wilson score interval,
// which is never zero-width, and its ends written so that they read apart.
#include "uncertainty/MonteCarlo.h"
#include "uncertainty/NumberFormat.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <vector>

namespace velquor::uncertainty {
namespace {

constexpr double kZ = 1.959963984540054; // the two-sided 95% normal quantile

// Published Wilson intervals (z = 1.96, four decimals; Newcombe 1998 for
// 81 of 263); the engine's z differs from 1.96 in the sixth digit.
TEST(WilsonInterval, AgreesWithPublishedIntervals) {
    const struct {
        long long k, n;
        double low, high;
    } cases[] = {{0, 10, 0.0000, 0.2775},     {10, 10, 0.7225, 1.0000}, {1, 10, 0.0179, 0.4042},
                 {5, 10, 0.2366, 0.7634},     {50, 100, 0.4038, 0.5962}, {81, 263, 0.2553, 0.3662}};
    for (const auto& c : cases) {
        const auto [low, high] = WilsonInterval(c.k, c.n);
        EXPECT_NEAR(low, c.low, 5e-5) << c.k << " of " << c.n;
        EXPECT_NEAR(high, c.high, 5e-5) << c.k << " of " << c.n;
        EXPECT_LT(low, high) << c.k << " of " << c.n;
    }
}

// No hit, or every sample a hit: the interval reaches z²/(n + z²) into the
// side the samples never saw.
TEST(WilsonInterval, NoHitAndEveryHitLeaveRoomOnTheUnseenSide) {
    for (long long n : {1LL, 10LL, 1000LL, 100000LL, 10000000LL}) {
        const double reach = kZ * kZ / (n + kZ * kZ);
        const auto [noneLow, noneHigh] = WilsonInterval(0, n);
        EXPECT_NEAR(noneLow, 0, 1e-15) << n;
        EXPECT_NEAR(noneHigh, reach, 1e-12 * reach) << n;
        const auto [allLow, allHigh] = WilsonInterval(n, n);
        EXPECT_NEAR(allLow, 1 - reach, 1e-12) << n;
        EXPECT_DOUBLE_EQ(allHigh, 1) << n;
    }
}

// The interval the summary of a run stores is the Wilson interval of its hits.
TEST(WilsonInterval, IsTheThresholdsIntervalInARunWithoutAHit) {
    std::vector<double> samples(100000);
    std::iota(samples.begin(), samples.end(), 0.0);
    MonteCarloSettings settings;
    settings.samples = static_cast<long long>(samples.size());
    settings.threshold = Threshold{true, 1e6};
    const MonteCarloResult result = Summarise(samples, 0, settings);
    ASSERT_TRUE(result.threshold);
    EXPECT_EQ(result.threshold->probability, 0);
    EXPECT_EQ(std::make_pair(result.threshold->low95, result.threshold->high95),
              WilsonInterval(0, 100000));
}

// Two decimals of a percent, more only where two would show different ends
// alike.
TEST(FormatPercentInterval, EndsThatDifferReadApart) {
    const auto none100k = WilsonInterval(0, 100000), all100k = WilsonInterval(100000, 100000);
    const auto none10m = WilsonInterval(0, 10000000);
    const struct {
        double low, high;
        const char* shownLow;
        const char* shownHigh;
    } cases[] = {
        {0.11, 0.15, "11.00%", "15.00%"},
        {0.2319, 0.2371, "23.19%", "23.71%"},
        {none100k.first, none100k.second, "0.000%", "0.004%"},
        {all100k.first, all100k.second, "99.996%", "100.000%"},
        {none10m.first, none10m.second, "0.00000%", "0.00004%"},
        {0.5, 0.5, "50.00%", "50.00%"}, // one value: nothing to tell apart
        {0, 1e-12, "0.000000%", "0.000000%"}, // six decimals at most
    };
    for (const auto& c : cases) {
        const auto [low, high] = FormatPercentInterval(c.low, c.high);
        EXPECT_EQ(low, c.shownLow) << c.low << " .. " << c.high;
        EXPECT_EQ(high, c.shownHigh) << c.low << " .. " << c.high;
    }
    EXPECT_EQ(FormatPercentInterval(std::nan(""), 0.5).first, "n/a");
}

} // namespace
} // namespace velquor::uncertainty

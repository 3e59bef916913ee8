/*
 * Drives ProgressMeter through parts, steps and finish() and checks the percentages its Progress
 * callbacks receive. A part names a step count and the percentage it ends at, so its steps are
 * spread from where the meter stands to that end. Watcher supplies both callbacks: one records
 * what is shown, the other asks for a stop.
 */
#include "base/Progress.h"

#include <gtest/gtest.h>

#include <vector>

namespace velquor {
namespace {

// The percentages a run showed, and a stop wanted once a given one was shown.
struct Watcher {
    std::vector<int> shown;
    // Beyond any percentage, so no stop is asked for unless a test lowers it.
    int stopAt = 1000;
    // Both callbacks capture this, so a Watcher must stay where it was built: a copy's callbacks
    // would still use the first object's list.
    Progress progress{[this](int percent) { shown.push_back(percent); },
                      [this] { return !shown.empty() && shown.back() >= stopAt; }};
};

bool strictlyRising(const std::vector<int>& values) {
    for (std::size_t i = 1; i < values.size(); ++i)
        if (values[i] <= values[i - 1])
            return false;
    return true;
}

TEST(ProgressMeter, PartsFillTheirSharesAndTheRunEndsAtAHundred) {
    Watcher watcher;
    ProgressMeter meter(&watcher.progress);
    meter.part(4, 40);
    for (int i = 0; i < 4; ++i)
        meter.step();
    EXPECT_EQ(watcher.shown.back(), 40);
    meter.part(3, 90);
    for (int i = 0; i < 3; ++i)
        meter.step();
    EXPECT_EQ(watcher.shown.back(), 90);
    meter.finish();
    // The second part spreads 50 points over 3 steps from 40, giving 56.67, 73.33 and 90, shown
    // rounded down as 56, 73 and 90.
    EXPECT_EQ(watcher.shown, (std::vector<int>{10, 20, 30, 40, 56, 73, 90, 100}));
}

TEST(ProgressMeter, NeverGoesBackNorShowsAHundredBeforeTheEnd) {
    struct Case {
        const char* what;
        long long firstSteps;
        int firstEnd;
        long long secondSteps;
        int secondEnd;
        long long overrun; // steps counted past the part's own count
    };
    const Case cases[] = {
        {"a second part that ends below the first", 10, 80, 10, 50, 0},
        {"more steps counted than announced", 5, 100, 5, 100, 7},
        {"an empty part", 0, 30, 1000, 100, 0},
        {"many more steps than percents", 100000, 60, 3, 100, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Watcher watcher;
        ProgressMeter meter(&watcher.progress);
        meter.part(c.firstSteps, c.firstEnd);
        for (long long i = 0; i < c.firstSteps + c.overrun; ++i)
            meter.step();
        meter.part(c.secondSteps, c.secondEnd);
        for (long long i = 0; i < c.secondSteps + c.overrun; ++i)
            meter.step();
        ASSERT_FALSE(watcher.shown.empty());
        EXPECT_LT(watcher.shown.back(), 100);
        meter.finish();
        // A second finish() must show nothing more: another 100 would break the strict rise
        // checked next.
        meter.finish();
        EXPECT_TRUE(strictlyRising(watcher.shown));
        EXPECT_EQ(watcher.shown.back(), 100);
        EXPECT_GE(watcher.shown.front(), 0);
    }
}

TEST(ProgressMeter, AStopWantedEndsTheRunAtTheNextStep) {
    Watcher watcher;
    watcher.stopAt = 30;
    ProgressMeter meter(&watcher.progress);
    meter.part(10, 100);
    int stepsTaken = 0;
    EXPECT_THROW(
        {
            for (int i = 0; i < 10; ++i) {
                meter.step();
                ++stepsTaken;
            }
        },
        RunCancelled);
    // The third step shows 30 and returns; the fourth throws before showing 40, so the count stays
    // at 3.
    EXPECT_EQ(stepsTaken, 3);
    EXPECT_EQ(watcher.shown.back(), 30);
}

TEST(ProgressMeter, NoWatcherCountsNothingAndNeverStops) {
    ProgressMeter meter(nullptr);
    meter.part(3, 100);
    EXPECT_NO_THROW({
        for (int i = 0; i < 5; ++i)
            meter.step();
        meter.finish();
    });
    Progress silent; // both members empty
    ProgressMeter quiet(&silent);
    quiet.part(2, 100);
    EXPECT_NO_THROW({
        quiet.step();
        quiet.step();
        quiet.finish();
    });
}

} // namespace
} // namespace velquor

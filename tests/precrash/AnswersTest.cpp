/*
 * Checks the distances, speeds, braking figures and brake onset worked out from a precrash table
 * against hand-calculated values. Read turns text into a table, BandOf gives each sample a low,
 * recorded and high speed, and ShiftOf gives the range by which record times may be late.
 * DistanceOverRecord and BrakingIntervals use the band without a shift, while DistanceBetween and
 * SpeedAtTime search the shift range as well. Analyse bundles such results with positions and
 * notes. A final randomised test compares the searched bounds with a dense grid of shifts.
 */
#include "precrash/Answers.h"
#include "precrash/PrecrashFixtures.h"
#include "precrash/TableReader.h"

#include <gtest/gtest.h>

#include "base/LocaleFreeNumber.h"

#include <cmath>
#include <cstdint>

namespace velquor::precrash {
namespace {

// Multiplying by this turns km/h into m/s, the unit of the bands; dividing a result by it turns it
// back.
constexpr double kKmh = 1 / 3.6;

PrecrashTable Read(const std::string& text, ReadOptions options = {}) {
    ReadResult result = ReadPrecrashTable(text, options);
    // A refused table shows the reader's first reason in the failure message.
    EXPECT_TRUE(result.table) << (result.refusals.empty() ? "" : result.refusals.front().reason);
    return *result.table;
}

// Takes out the lag but keeps the default 1 km/h, so the width of a band comes from the speed
// tolerance alone.
Tolerances SpeedOnly() {
    Tolerances t;
    t.lagIntervals = 0;
    return t;
}

Tolerances NoTolerance() {
    Tolerances t = SpeedOnly();
    t.speedValue = 0;
    return t;
}

TEST(Distance, BrakingFromSeventyTwoByTrapezoidWithinOneKmh) {
    const PrecrashTable table = Read(testing::kBrakingFromSeventyTwo);
    const Bounded d = DistanceOverRecord(BandOf(table, SpeedOnly()));
    // Three seconds at 20 m/s give 60 m. The four braked intervals average 66, 53.5, 41 and 29
    // km/h, and 189.5 * 0.5 / 3.6 adds 26.319 m.
    EXPECT_NEAR(d.value, 86.319, 0.0005);
    // ±1 km/h on every sample moves the distance by 1/3.6 m/s over 5 s.
    EXPECT_NEAR(d.low, 84.931, 0.0005);
    EXPECT_NEAR(d.high, 87.708, 0.0005);
}

TEST(Distance, TheTrapezoidIsExactForSpeedsThatChangeLinearlyBetweenSamples) {
    // The same motion with speeds unrounded: 20 m/s, then 0.7 g from -2 s.
    std::string text = "Time (sec),Speed (m/s)\n";
    for (int i = 0; i <= 10; ++i) {
        const double t = -5.0 + 0.5 * i;
        // The speed bends at -2 s, which is exactly the sample i = 6, so no interval contains the
        // bend and the trapezoid has no error: 60 + 40 - 0.5 * 6.867 * 2^2 = 86.266 m.
        const double v = t <= -2.0 ? 20.0 : 20.0 - 0.7 * 9.81 * (t + 2.0);
        text += ShortestText(t) + "," + ShortestText(v) + "\n";
    }
    const Bounded d = DistanceOverRecord(BandOf(Read(text), NoTolerance()));
    EXPECT_NEAR(d.value, 86.266, 0.0005);
    EXPECT_DOUBLE_EQ(d.low, d.value);
    EXPECT_DOUBLE_EQ(d.high, d.value);
}

TEST(Distance, APercentToleranceScalesTheDistance) {
    Tolerances t = SpeedOnly();
    t.speedKind = Tolerances::SpeedKind::Percent;
    t.speedValue = 2;
    const Bounded d = DistanceOverRecord(BandOf(Read(testing::kBrakingFromSeventyTwo), t));
    // A percentage scales each sample by the same factor, so the integral scales by it too, unlike
    // the fixed km/h band, whose width grows with time.
    EXPECT_NEAR(d.low, 0.98 * d.value, 1e-9);
    EXPECT_NEAR(d.high, 1.02 * d.value, 1e-9);
}

// Hand-worked shifts: the true time of a sample is its record time minus a
// shift in [0, 1 s] (a lag of one interval at 1 Hz).
struct ShiftCase {
    const char* name;
    std::string text;
    // The interval is in true time; for a shift d the record is read from from + d to to + d. The
    // expected value belongs to d = 0, low and high to the extremes over the range.
    double from, to;
    double value, low, high;
};

// Lets GoogleTest print a failing parameter by its name.
std::ostream& operator<<(std::ostream& out, const ShiftCase& c) {
    return out << c.name;
}

class DistanceWithLag : public ::testing::TestWithParam<ShiftCase> {};

TEST_P(DistanceWithLag, ReachesTheExtremeWhereverItLies) {
    const ShiftCase& c = GetParam();
    // With no speed tolerance, any gap between low and high comes from the shift alone.
    Tolerances t = NoTolerance();
    t.lagIntervals = 1;
    const PrecrashTable table = Read(c.text);
    const Bounded d = DistanceBetween(BandOf(table, t), ShiftOf(table, t), c.from, c.to);
    EXPECT_NEAR(d.value, c.value, 1e-12);
    EXPECT_NEAR(d.low, c.low, 1e-12);
    EXPECT_NEAR(d.high, c.high, 1e-12);
}

// The names become test name suffixes, so GoogleTest needs them unique and made of letters and
// digits.
INSTANTIATE_TEST_SUITE_P(
    Precrash, DistanceWithLag,
    ::testing::Values(
        // v = 20 + 10 t on [-1, 0], held at 20 after: D(d) = 20 - 5 (1 - d)^2,
        // lowest at d = 0, highest at d = 1.
        ShiftCase{"RisingSpeedHighestAtTheLatestShift", "t,v (m/s)\n-1,10\n0,20\n", -1, 0, 15, 15,
                  20},
        // 10, 20, 10 at -2, -1, 0: D(d) over [-2, -1] is 15 at both ends of
        // the shift and 17.5 at d = 0.5, where v(-1 + d) = v(-2 + d).
        ShiftCase{"PeakedSpeedHighestInsideTheShift", "t,v (m/s)\n-2,10\n-1,20\n0,10\n", -2, -1, 15,
                  15, 17.5},
        ShiftCase{"ConstantSpeedIgnoresTheShift", "t,v (m/s)\n-2,10\n-1,10\n0,10\n", -1.5, -0.25,
                  12.5, 12.5, 12.5}),
    [](const ::testing::TestParamInfo<ShiftCase>& info) { return std::string(info.param.name); });

TEST(Distance, BetweenTwoTimesOutsideTheSamplesHoldsTheEnds) {
    const PrecrashTable table = Read("t,v (m/s)\n-1,10\n0,20\n");
    // Before -1 the speed stays at 10 and after 0 it stays at 20, which gives one second of each
    // around the 15 m trapezoid. Swapped limits give a negative distance.
    EXPECT_DOUBLE_EQ(DistanceOf(table.time, BandOf(table, NoTolerance()).value, -2, 1),
                     10 + 15 + 20);
    EXPECT_DOUBLE_EQ(DistanceOf(table.time, BandOf(table, NoTolerance()).value, 0, -1), -15);
}

TEST(Speed, AtTriggerAndBetweenSamplesWithLagAndTolerance) {
    const PrecrashTable table = Read(testing::kBrakingFromSeventyTwo);
    const Tolerances t; // ±1 km/h, lag one interval (0.5 s)
    const SpeedBand band = BandOf(table, t);
    const TimeShift shift = ShiftOf(table, t);
    EXPECT_DOUBLE_EQ(shift.earliest, 0);
    EXPECT_DOUBLE_EQ(shift.latest, 0.5);

    // A true time of 0 may be recorded up to 0.5 s later, past the last sample. The speed is held
    // there, so the lag adds nothing and only the 1 km/h remains.
    const Bounded atTrigger = SpeedAtTime(band, shift, 0);
    EXPECT_NEAR(atTrigger.value / kKmh, 23, 1e-9);
    EXPECT_NEAR(atTrigger.low / kKmh, 22, 1e-9);
    EXPECT_NEAR(atTrigger.high / kKmh, 24, 1e-9);

    // At -1.75 s: recorded between -1.75 and -1.25 s; lowest (59 + 46) / 2 at
    // -1.25, highest (73 + 61) / 2 at -1.75.
    const Bounded between = SpeedAtTime(band, shift, -1.75);
    EXPECT_NEAR(between.value / kKmh, 66, 1e-9);
    EXPECT_NEAR(between.low / kKmh, 52.5, 1e-9);
    EXPECT_NEAR(between.high / kKmh, 67, 1e-9);
}

TEST(Braking, DecelerationAndDragFactorOverTheBrakedRun) {
    const PrecrashTable table = Read(testing::kBrakingFromSeventyTwo);
    struct Row {
        double slipPercent;
        double low, value, high; // km/h lost over the run's 1.5 s
    };
    // The smallest loss pairs the low start with the high end, the largest the high start with the
    // low end. Slip means the vehicle may be faster than its wheels, so only the upper speeds are
    // divided by 1 - slip: at 10 % the loss runs from 59 - 26.67 = 32.33 to 67.78 - 22 = 45.78
    // km/h.
    for (const Row& row :
         {Row{0, 59 - 24, 60 - 23, 61 - 22}, Row{10, 59 - 24 / 0.9, 60 - 23, 61 / 0.9 - 22}}) {
        Tolerances t = SpeedOnly();
        t.slipPercent = row.slipPercent;
        const auto runs = BrakingIntervals(table, BandOf(table, t));
        ASSERT_EQ(runs.size(), 1u);
        EXPECT_DOUBLE_EQ(runs[0].start, -1.5);
        EXPECT_DOUBLE_EQ(runs[0].end, 0);
        EXPECT_NEAR(runs[0].deceleration.value, row.value * kKmh / 1.5, 1e-12);
        EXPECT_NEAR(runs[0].deceleration.low, row.low * kKmh / 1.5, 1e-12);
        EXPECT_NEAR(runs[0].deceleration.high, row.high * kKmh / 1.5, 1e-12);
        EXPECT_NEAR(runs[0].dragFactor.value, row.value * kKmh / 1.5 / 9.81, 1e-12);
        EXPECT_NEAR(runs[0].dragFactor.high, row.high * kKmh / 1.5 / 9.81, 1e-12);
    }
}

TEST(Braking, OnsetLiesBetweenTheLastOffAndFirstOnSampleWidenedByTheShift) {
    const PrecrashTable table = Read(testing::kBrakingFromSeventyTwo);
    Tolerances t;
    t.triggerOffsetSeconds = 0.1;
    const auto onset = BrakeOnsetOf(table, ShiftOf(table, t));
    ASSERT_TRUE(onset);
    EXPECT_DOUBLE_EQ(onset->firstOnSample, -1.5);
    EXPECT_DOUBLE_EQ(*onset->lastOffSample, -2.0);
    // A lag can only move the true onset earlier, while the trigger offset acts both ways, so the
    // window is -2.6 to -1.4 s.
    EXPECT_NEAR(onset->earliest, -2.0 - 0.5 - 0.1, 1e-12);
    EXPECT_NEAR(onset->latest, -1.5 + 0.1, 1e-12);
}

TEST(Answers, PositionsRunToZeroAtTheTriggerAndNotesSayWhatIsAssumed) {
    const PrecrashTable table = Read(testing::kBrakingFromSeventyTwo);
    Questions questions;
    questions.between = std::make_pair(-5.0, 0.0);
    const Answers answers = Analyse(table, Tolerances{}, questions);
    ASSERT_EQ(answers.positions.size(), 11u);
    EXPECT_NEAR(answers.positions.back().position.value, 0, 1e-12);
    // Positions are measured from the trigger, so earlier samples are negative and the first
    // equals minus the distance over the record.
    EXPECT_NEAR(answers.positions.front().position.value, -86.319, 0.0005);
    for (const PositionPoint& p : answers.positions) {
        EXPECT_LE(p.position.low, p.position.value);
        EXPECT_GE(p.position.high, p.position.value);
    }
    // Between -5 and 0 the lag only widens the band of the whole record.
    ASSERT_TRUE(answers.distanceBetween);
    // Shifting the window by 0.5 s drops half a second at about 72 km/h and gains half a second
    // held at 23, so low falls. High may stay equal because a zero shift is within the range.
    EXPECT_LE(answers.distanceBetween->low, answers.distanceOverRecord->low);
    EXPECT_GE(answers.distanceBetween->high, answers.distanceOverRecord->high);
    EXPECT_NEAR(answers.distanceBetween->value, answers.distanceOverRecord->value, 1e-12);
    ASSERT_EQ(answers.notes.size(), 2u);
    EXPECT_NE(answers.notes[0].find("wheel-slip allowance is 0 %"), std::string::npos);
}

TEST(Tolerances, FaultsNameTheValue) {
    struct Row {
        void (*change)(Tolerances&);
        const char* fault;
    };
    for (const Row& row : {
             Row{[](Tolerances& t) { t.speedValue = -1; }, "speed tolerance"},
             Row{[](Tolerances& t) { t.speedValue = NAN; }, "speed tolerance"},
             Row{[](Tolerances& t) {
                     t.speedKind = Tolerances::SpeedKind::Percent;
                     t.speedValue = 100;
                 },
                 "below 100"},
             Row{[](Tolerances& t) { t.lagIntervals = -0.5; }, "recording lag"},
             Row{[](Tolerances& t) { t.triggerOffsetSeconds = 11; }, "trigger offset"},
             Row{[](Tolerances& t) { t.slipPercent = 100; }, "wheel-slip"},
         }) {
        // Each row starts from defaults that must be free of faults, so the fault found comes from
        // the one change.
        Tolerances t;
        EXPECT_FALSE(ToleranceFault(t));
        row.change(t);
        const auto fault = ToleranceFault(t);
        ASSERT_TRUE(fault) << row.fault;
        EXPECT_NE(fault->find(row.fault), std::string::npos) << *fault;
    }
}

} // namespace
} // namespace velquor::precrash

namespace velquor::precrash {
namespace {

// The candidates DistanceBetween and SpeedAtTime evaluate must hold the
// extremes: no shift on a fine grid may find a lower or higher value.
TEST(Bounds, NoShiftOnAFineGridBeatsTheCandidates) {
    std::uint32_t state = 12345;
    auto next = [&state](double low, double high) {
        state = state * 1664525u + 1013904223u; // a fixed sequence, the same on every machine
        // The top 24 bits give a fraction from 0 up to but not including 1; the low bits of such a
        // generator repeat quickly and are dropped.
        return low + (high - low) * (state >> 8) / double(1u << 24);
    };
    for (int round = 0; round < 40; ++round) {
        std::string text = "Time (sec),Speed (m/s),Brake\n";
        for (int i = 0; i < 9; ++i)
            text += std::to_string(i - 8) + "," + ShortestText(next(0, 40)) + "," +
                    (next(0, 1) < 0.4 ? "1" : "0") + "\n";
        const PrecrashTable table = Read(text);
        Tolerances t;
        t.lagIntervals = next(0, 2);
        t.triggerOffsetSeconds = next(0, 0.5);
        t.slipPercent = next(0, 15);
        const SpeedBand band = BandOf(table, t);
        const TimeShift shift = ShiftOf(table, t);
        // Samples run from -8 to 0 s, so these times can fall before the first and after the last
        // one, which also tries the held ends.
        const double t1 = next(-9, -1), t2 = t1 + next(0.1, 6);
        const Bounded d = DistanceBetween(band, shift, t1, t2);
        const Bounded v = SpeedAtTime(band, shift, t1);
        for (int k = 0; k <= 2000; ++k) {
            // Both ends of the shift range are on the grid, at k = 0 and k = 2000.
            const double s = shift.earliest + (shift.latest - shift.earliest) * k / 2000;
            // The comparisons are one-sided: they show that no shift escapes the bounds, while the
            // hand-worked cases above fix how tight the bounds are. The small margins absorb
            // rounding, with more room for the summed distance than for a single interpolated
            // speed.
            EXPECT_LE(d.low, DistanceOf(band.time, band.low, t1 + s, t2 + s) + 1e-9);
            EXPECT_GE(d.high, DistanceOf(band.time, band.high, t1 + s, t2 + s) - 1e-9);
            EXPECT_LE(v.low, SpeedAt(band.time, band.low, t1 + s) + 1e-12);
            EXPECT_GE(v.high, SpeedAt(band.time, band.high, t1 + s) - 1e-12);
        }
    }
}

} // namespace
} // namespace velquor::precrash

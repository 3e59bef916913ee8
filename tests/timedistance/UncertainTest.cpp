#include "timedistance/Builders.h"
#include "timedistance/Uncertain.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace velquor::timedistance {
namespace {

using namespace test;

void Vary(Parameter& p, const std::string& text, double scale = 1) {
    p.spread = uncertainty::ParseDistribution(text, std::nullopt);
    p.scale = scale;
    p.value = p.spread->naturalNominal() * scale;
}

const AnswerSpread& Answer(const UncertainAnalysis& u, const std::string& name) {
    for (const AnswerSpread& a : u.answers)
        if (a.name == name)
            return a;
    throw std::runtime_error("no answer " + name);
}

// With the reaction time uniform over 1..2 s, the vehicle at 55 KPH stops
// before the conflict point when the distance it gains over the found speed
// during the reaction covers what it lacks in braking:
//   (v0 − va)·t + 15 ≥ va²/(2fg)  ⇔  t ≥ (va²/(2fg) − 15)/(v0 − va).
TEST(TimeDistanceMonteCarlo, ProbabilityOfStoppingMatchesTheClosedForm) {
    Scenario s = Crossing(30, 1.5, 0.7, 15, 55);
    Vary(*s.users[0].phases[0].time, "1.0..2.0");
    const double a = 0.7 * 9.81, va = Kph(55);
    const double v0 = std::sqrt(Kph(30) * Kph(30) + 2 * a * 15);
    const double tStops = (va * va / (2 * a) - 15) / (v0 - va);
    ASSERT_GT(tStops, 1.0);
    ASSERT_LT(tStops, 2.0);
    const double expected = 2.0 - tStops;

    const UncertainAnalysis u = RunMonteCarlo(s, 100000, 1);
    ASSERT_TRUE(u.stops);
    EXPECT_EQ(u.withoutAnswer, 0);
    // Four standard errors of 100,000 draws.
    EXPECT_NEAR(u.stops->value, expected, 4 * std::sqrt(expected * (1 - expected) / 1e5));
    EXPECT_LE(u.stops->low95, expected);
    EXPECT_GE(u.stops->high95, expected);
}

// Reaction time 1..2 s, drag factor 0.69..0.71 and impact speed 29..31 KPH:
// the reaction time dominates the margin at the limit, and the same seed
// gives the same figures.
TEST(TimeDistanceMonteCarlo, SensitivityNamesTheReactionTimeFirstAndSeedsRepeat) {
    Scenario s = Crossing(30, 1.5, 0.7, 15, 55);
    Vary(*s.users[0].phases[0].time, "1.0..2.0");
    Vary(*s.users[0].phases[1].dragFactor, "0.69..0.71");
    Vary(s.users[0].speed, "29..31", 1 / 3.6);
    const UncertainAnalysis u = RunMonteCarlo(s, 20000, 7);
    const AnswerSpread& margin = Answer(u, "alternative_margin");
    ASSERT_EQ(margin.shares.size(), 3u);
    EXPECT_EQ(margin.shares[0].member, "users[0].phases[0].time");
    EXPECT_GT(margin.shares[0].swingShare, 0.5);
    ASSERT_TRUE(margin.shares[0].firstOrderShare);
    EXPECT_GT(*margin.shares[0].firstOrderShare, 0.5);
    // The margin grows with the reaction time: the found speed is higher.
    EXPECT_LT(*margin.shares[0].atLow, *margin.shares[0].atHigh);

    const UncertainAnalysis again = RunMonteCarlo(s, 20000, 7);
    const AnswerSpread& repeated = Answer(again, "alternative_margin");
    ASSERT_EQ(repeated.monteCarlo.percentiles.size(), margin.monteCarlo.percentiles.size());
    for (std::size_t i = 0; i < margin.monteCarlo.percentiles.size(); ++i)
        EXPECT_EQ(repeated.monteCarlo.percentiles[i].value, margin.monteCarlo.percentiles[i].value);
    EXPECT_EQ(again.stops->count, u.stops->count);
    EXPECT_NE(RunMonteCarlo(s, 20000, 8).stops->count, u.stops->count);
}

// Every road user at the impact is at the conflict point whatever the draw,
// so the band closes there; before it, the nominal motion lies inside it.
TEST(TimeDistanceMonteCarlo, BandsHoldTheNominalMotionAndCloseAtTheImpact) {
    Scenario s = Crossing(30, 1.5, 0.7, 15, 50);
    Vary(*s.users[0].phases[0].time, "1.0..2.0");
    Vary(*s.users[0].phases[1].dragFactor, "0.6..0.8");
    const UncertainAnalysis u = RunMonteCarlo(s, 3000, 1);
    const Analysis nominal = Analyse(s);
    ASSERT_EQ(u.bands.size(), 2u);
    const Band& car = u.bands[0];
    ASSERT_EQ(car.times.size(), static_cast<std::size_t>(kBandTimes));
    bool wideSomewhere = false;
    for (std::size_t i = 0; i < car.times.size(); ++i) {
        const TrackPoint at = StateAt(nominal.motions[0], car.times[i]);
        EXPECT_LE(car.positionLow[i], at.position + 1e-9) << car.times[i];
        EXPECT_GE(car.positionHigh[i], at.position - 1e-9) << car.times[i];
        EXPECT_LE(car.speedLow[i], at.speed + 1e-9) << car.times[i];
        EXPECT_GE(car.speedHigh[i], at.speed - 1e-9) << car.times[i];
        wideSomewhere |= car.positionHigh[i] - car.positionLow[i] > 1;
    }
    EXPECT_TRUE(wideSomewhere);
    const std::size_t impact = static_cast<std::size_t>(
        std::min_element(car.times.begin(), car.times.end(),
                         [](double a, double b) { return std::abs(a) < std::abs(b); }) - car.times.begin());
    const double step = car.times[1] - car.times[0];
    // Within one grid step of the impact, at most the distance covered then.
    EXPECT_LT(car.positionHigh[impact] - car.positionLow[impact], 2 * Kph(31) * step);
}

} // namespace
} // namespace velquor::timedistance

#include "timedistance/Avoidance.h"
#include "timedistance/Builders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace velquor::timedistance {
namespace {

using namespace test;

bool Has(const std::vector<std::string>& list, const std::string& item) {
    return std::find(list.begin(), list.end(), item) != list.end();
}

// The skid of 15 m at f = 0.7 ending at 30 KPH, 1.5 s of perception–reaction
// before it, a limit of 50 KPH (every figure worked by hand).
TEST(TimeDistance, SkidToPedestrianWorkedBackFromTheImpact) {
    const Analysis a = Analyse(Crossing(30, 1.5, 0.7, 15, 50));
    const Segment& skid = a.motions[0].segments[1];
    EXPECT_NEAR(ToKph(skid.startSpeed), 59.7486, 5e-5);
    EXPECT_NEAR(skid.endTime - skid.startTime, 1.2034, 5e-5);
    EXPECT_TRUE(Has(skid.given, "distance") && Has(skid.given, "end_speed"));
    EXPECT_TRUE(Has(skid.derived, "time") && Has(skid.derived, "start_speed"));
    EXPECT_DOUBLE_EQ(skid.endPosition, 0);
    EXPECT_DOUBLE_EQ(skid.endTime, 0);

    const Answers& r = a.answers;
    EXPECT_NEAR(r.perceptionPosition, -39.8952, 5e-5);
    EXPECT_NEAR(r.perceptionTime, -2.7034, 5e-5);
    EXPECT_NEAR(r.available, 39.8952, 5e-5);
    // At the speed found it needed far more than it had.
    EXPECT_NEAR(r.asFound.stoppingDistance, 24.8952 + 20.0564, 5e-4); // v·t + v²/(2fg)
    ASSERT_TRUE(r.alternative);
    EXPECT_NEAR(r.alternative->drive.stoppingDistance, 34.8789, 5e-5);
    EXPECT_TRUE(r.alternative->stops);
    EXPECT_NEAR(r.alternative->margin, 5.0164, 5e-5);
    EXPECT_FALSE(r.alternative->delay);
    EXPECT_NEAR(ToKph(r.highestStoppingSpeed), 54.9840, 5e-5);
    // The pedestrian walked at 5 KPH for the whole 2.7034 s before the impact.
    ASSERT_TRUE(r.otherPositionAtPerception);
    EXPECT_NEAR(*r.otherPositionAtPerception, -Kph(5) * 2.7034, 5e-4);
}

// Forward from 60 KPH: 1.5 s of reaction (25 m), then 10 m at 0.7 to the impact.
TEST(TimeDistance, ForwardFromAKnownInitialSpeed) {
    Scenario s;
    s.users.push_back(User("car", RoadUser::Known::Initial, Kph(60), {Reaction(1.5), Brake(0.7, 10)}));
    NameMembers(s);
    const Analysis a = Analyse(s);
    const Motion& car = a.motions[0];
    EXPECT_NEAR(ToKph(car.impactSpeed()), 42.66232, 5e-5);
    EXPECT_NEAR(car.startPosition(), -35, 1e-9);
    EXPECT_NEAR(car.startTime(), -2.20133, 5e-5);
    EXPECT_NEAR(car.segments[0].endPosition, -10, 1e-9);
    EXPECT_TRUE(Has(car.segments[0].given, "start_speed"));
    EXPECT_TRUE(Has(car.segments[1].derived, "end_speed"));
}

// Not stopping at the limit, yet arriving late: a pedestrian at 6 KPH that
// needs 0.3 m more is clear by then, one that needs 1.5 m is not.
TEST(TimeDistance, ArrivingLateLetsThePedestrianClearOnlyANarrowZone) {
    struct Case {
        double zone;
        bool clears;
    };
    for (const Case c : {Case{0.3, true}, Case{1.5, false}}) {
        const Analysis a = Analyse(Crossing(40, 1.0, 0.7, 8, 50, 6, 4, c.zone));
        const Alternative& alt = *a.answers.alternative;
        EXPECT_FALSE(alt.stops);
        EXPECT_NEAR(alt.margin, 23.27510 - 27.93441, 5e-5);
        ASSERT_TRUE(alt.delay);
        EXPECT_NEAR(*alt.delay, 0.25127, 5e-5);
        EXPECT_NEAR(ToKph(alt.drive.arrivalSpeed), 28.79797, 5e-5);
        EXPECT_NEAR(*a.answers.clearingTime, c.zone / Kph(6), 1e-12);
        ASSERT_TRUE(alt.otherClears);
        EXPECT_EQ(*alt.otherClears, c.clears) << c.zone;
        // The highest speed at which it clears lies above the stopping one,
        // and above the limit exactly when the pedestrian clears at the limit.
        ASSERT_TRUE(a.answers.highestClearingSpeed);
        EXPECT_GT(*a.answers.highestClearingSpeed, a.answers.highestStoppingSpeed);
        EXPECT_EQ(*a.answers.highestClearingSpeed >= Kph(50), c.clears);
    }
}

// 0.3 s of brake lag rising to 0.8 from 60 KPH takes v·T − a·T²/6 and
// a·T/2 off the speed; 12 m of skid follow.
TEST(TimeDistance, BrakeLagRisesLinearlyToTheBrakingLevel) {
    Scenario s;
    Phase lag = Lag(0.3);
    s.users.push_back(
        User("car", RoadUser::Known::Initial, Kph(60), {Reaction(1), lag, Brake(0.8, 12)}));
    NameMembers(s);
    const Motion car = Analyse(s).motions[0];
    const Segment& l = car.segments[1];
    EXPECT_NEAR(l.endPosition - l.startPosition, 4.88228, 1e-9);
    EXPECT_NEAR(ToKph(l.endSpeed), 55.76208, 1e-9);
    EXPECT_NEAR(ToKph(car.impactSpeed()), 25.85281, 5e-5);

    // Worked back from that impact speed, the same phases give 60 KPH.
    Scenario back;
    back.users.push_back(
        User("car", RoadUser::Known::AtImpact, car.impactSpeed(), {Reaction(1), lag, Brake(0.8, 12)}));
    NameMembers(back);
    EXPECT_NEAR(ToKph(Analyse(back).motions[0].segments[0].startSpeed), 60, 1e-9);
}

// 10 m at 0.75, then 5 m of grass at 0.4, ending at 20 KPH.
TEST(TimeDistance, TwoBrakingSurfaces) {
    Scenario s;
    s.users.push_back(User("car", RoadUser::Known::AtImpact, Kph(20),
                           {Reaction(1), Brake(0.75, 10), Brake(0.4, 5)}));
    NameMembers(s);
    const Analysis a = Analyse(s);
    const Motion& car = a.motions[0];
    EXPECT_NEAR(ToKph(car.segments[1].startSpeed), 53.06236, 5e-5);
    EXPECT_NEAR(ToKph(car.segments[2].startSpeed), 30.14217, 5e-5);
    EXPECT_NEAR(car.segments[2].endTime - car.segments[1].startTime, 1.58330, 5e-5);
    // Slower, it brakes where the better surface was, and stops on the grass.
    EXPECT_NEAR(ToKph(a.answers.highestStoppingSpeed), 50.50716, 5e-5);
}

// English: 50 ft at 0.7 ending at 20 MPH with g = 32.2 ft/s².
TEST(TimeDistance, EnglishUnits) {
    Scenario s;
    s.units = Units::English;
    const double mph = 5280.0 / 3600;
    s.users.push_back(User("car", RoadUser::Known::AtImpact, 20 * mph, {Reaction(1.5), Brake(0.7, 50)}));
    NameMembers(s);
    const Analysis a = Analyse(s);
    EXPECT_NEAR(a.motions[0].segments[1].startSpeed / mph, 38.05037, 5e-5);
    EXPECT_NEAR(a.answers.perceptionPosition, -133.71081, 5e-5);
}

TEST(TimeDistance, BadDescriptionsAreRefusedNamingTheMember) {
    struct Case {
        const char* what;
        std::function<void(Scenario&)> spoil;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"negative time", [](Scenario& s) { s.users[0].phases[0].time->value = -1; },
         "users[0].phases[0].time: must be 0 or more, not -1"},
        {"drag factor 0", [](Scenario& s) { s.users[0].phases[1].dragFactor->value = 0; },
         "users[0].phases[1].drag_factor: must be greater than 0"},
        {"phase after stopped",
         [](Scenario& s) {
             s.users[0].phases.insert(s.users[0].phases.begin() + 1, Make(PhaseKind::Stopped));
             s.users[0].phases[1].member = "users[0].phases[1]";
         },
         "users[0].phases[1]: a stopped phase must be the last"},
        {"no conflict point", [](Scenario& s) { s.users[1].phases.clear(); },
         "users[1].phases: no phases, so the road user never reaches the conflict point"},
        {"no perception point", [](Scenario& s) { s.users[0].phases.erase(s.users[0].phases.begin()); },
         "users[0].phases: no reaction phase"},
        {"skid too long forward",
         [](Scenario& s) {
             s.users[0].known = RoadUser::Known::Initial;
             s.users[0].phases[1].distance->value = 100;
         },
         "users[0].phases[1].distance: the road user comes to rest after"},
        {"end speed worked back", [](Scenario& s) { s.users[0].phases[1].endSpeed = Value(1, "x"); },
         "users[0].phases[1]: a brake phase takes one of time, distance and end_speed"},
    };
    for (const Case& c : cases) {
        Scenario s = Crossing(30, 1.5, 0.7, 15, 50);
        c.spoil(s);
        try {
            Analyse(s);
            ADD_FAILURE() << c.what << " was accepted";
        } catch (const ModelError& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos)
                << c.what << ": " << e.what();
        }
    }
}

} // namespace
} // namespace velquor::timedistance

#pragma once

#include "timedistance/Motion.h"

#include <optional>
#include <vector>

namespace velquor::timedistance {

// The root finds below stop when their bracket is narrower than this, in
// m/s or ft/s: far below the last digit any answer is printed with.
inline constexpr double kSpeedTolerance = 1e-9;

// A point of a road user's motion: time, position, speed.
struct TrackPoint {
    double time = 0, position = 0, speed = 0;
};

// The vehicle driven again from the perception point at some speed: the same
// reaction and brake lag, then braking to rest on the same surfaces (each
// where it lay; before the first, the first; past the last, the last).
struct Drive {
    double stoppingDistance = 0; // from the perception point to rest
    double stoppingTime = 0;
    // When it reaches the conflict point, if it does: the time since the
    // perception point and the speed there.
    std::optional<double> arrivalTime;
    double arrivalSpeed = 0;
    // The motion from the perception point to rest (times 0 at the impact),
    // for the diagrams; kept only for the alternative speed.
    std::vector<TrackPoint> track;
};

// The answer at another initial speed (the limit, say).
struct Alternative {
    double speed = 0;
    Drive drive;
    double available = 0; // from the perception point to the conflict point
    bool stops = false;
    double margin = 0;    // available less needed: how far short of the point it stops
    // When it does not stop: how much later than the impact it arrives, and
    // whether the other user has left the vehicle's path by then.
    std::optional<double> delay;
    std::optional<bool> otherClears;
};

struct Answers {
    // The vehicle at the perception point (the start of its first reaction).
    double perceptionTime = 0, perceptionPosition = 0, perceptionSpeed = 0;
    // The other user at that moment, when there is one.
    std::optional<double> otherPositionAtPerception;
    Drive asFound;         // stopping from the perception point at the speed found
    double available = 0;  // the distance it had to the conflict point
    std::optional<Alternative> alternative;
    double highestStoppingSpeed = 0;
    // The time the other user needed past the impact to clear the vehicle's
    // path, going on at the speed it had at the impact, and the highest
    // initial speed at which the vehicle would have given it that time.
    std::optional<double> clearingTime;
    std::optional<double> highestClearingSpeed;
};

struct Analysis {
    std::vector<Motion> motions;
    Answers answers;
};

// Works every road user's phases and the avoidance answers for the first.
Analysis Analyse(const Scenario& scenario);

// A road user's worked motion as points close enough together to draw its
// curves (lag, braking) as straight pieces.
std::vector<TrackPoint> Track(const Motion& motion);

// Where a worked road user was at time t and how fast it went (before its
// first phase and after its last, at the speed it had there).
TrackPoint StateAt(const Motion& motion, double t);
inline double PositionAt(const Motion& motion, double t) { return StateAt(motion, t).position; }

} // namespace velquor::timedistance

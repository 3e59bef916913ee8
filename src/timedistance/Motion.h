#pragma once

#include "base/Units.h"
#include "uncertainty/Distribution.h"

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace velquor::timedistance {

// A description that cannot be worked: the message names the member (as
// "users[0].phases[1].drag_factor") and why.
struct ModelError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// One number of the description, in the system's base units (m or ft, s,
// m/s or ft/s, m/s² or ft/s²; drag factors in g). An uncertain one keeps its
// spread in the units it was typed in; scale turns a draw into base units.
struct Parameter {
    double value = 0;
    std::optional<uncertainty::Distribution> spread;
    double scale = 1;
    std::string member;
};

enum class PhaseKind {
    Constant,   // at the speed it starts with, for a time or a distance
    Reaction,   // perception–reaction: constant speed for a time
    BrakeLag,   // a time over which the deceleration rises linearly to the braking level
    Brake,      // at a drag factor for a distance, a time or to an end speed (else to rest)
    Accelerate, // at a rate for a time, a distance or to an end speed
    Stopped,    // at rest, for a time or none
};
const char* PhaseKindName(PhaseKind kind);

struct Phase {
    PhaseKind kind = PhaseKind::Constant;
    std::optional<Parameter> time, distance, endSpeed, dragFactor, rate;
    std::string member; // "users[0].phases[1]"
};

// A road user's phases in the order they happened; the last ends at the
// impact, at the conflict point. Its speed is known at one end: at the
// impact (worked backward from what was found) or at the start (forward).
struct RoadUser {
    enum class Known { AtImpact, Initial };
    std::string name;
    std::vector<Phase> phases;
    Known known = Known::AtImpact;
    Parameter speed;
    // How far the user still has to go past the point of impact to leave the
    // vehicle's path; only for a user other than the vehicle.
    std::optional<Parameter> conflictZone;
    std::string member; // "users[0]"
};

// The vehicle whose avoidance is asked comes first; a second user is optional.
struct Scenario {
    Units units = Units::Metric;
    std::vector<RoadUser> users;
    std::optional<Parameter> alternativeSpeed;
};

// Every number of a scenario in a fixed order (users, phases, members), the
// order in which Monte Carlo draws them.
std::vector<Parameter*> Parameters(Scenario& scenario);

// One phase as it ran. Times are 0 at the impact and positions 0 at the
// conflict point, so both are negative before it.
struct Segment {
    PhaseKind kind = PhaseKind::Constant;
    std::string member;
    double startTime = 0, endTime = 0;
    double startPosition = 0, endPosition = 0;
    double startSpeed = 0, endSpeed = 0;
    // As worked (a given time or distance exactly as typed), not as the
    // difference of the ends above.
    double duration = 0, distance = 0;
    double deceleration = 0; // reached at the end (brake, lag); negative when accelerating
    // Which of "time", "distance", "start_speed", "end_speed" came from the
    // description; the others were worked out.
    std::vector<std::string> given;
    std::vector<std::string> derived;
};

struct Motion {
    std::string name;
    std::vector<Segment> segments;
    double impactSpeed() const { return segments.back().endSpeed; }
    double startTime() const { return segments.front().startTime; }
    double startPosition() const { return segments.front().startPosition; }
};

// Works every phase of a user with its closed form, checking the description.
Motion Solve(const RoadUser& user, Units units);

} // namespace velquor::timedistance

/*
 * Replays a vehicle's approach at other speeds to find whether it could have stopped short of the
 * conflict point, or arrived late enough for the other road user to be gone. Positions run along
 * the path with the conflict point at 0, so the approach is negative. Analyse solves each user's
 * motion, takes the first as the vehicle, and MakePlan turns what it did from its reaction phase
 * on into timed pieces and braking surfaces. DriveAt runs that plan at a given speed, passing one
 * State through Run for each piece and then BrakeToRest. HighestSpeed repeats such drives to
 * search for a limit.
 */
#include "timedistance/Avoidance.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace velquor::timedistance {

namespace {

[[noreturn]] void Refuse(const std::string& member, const std::string& why) {
    throw ModelError(member + ": " + why);
}

// Distance covered τ into a segment.
double Covered(const Segment& s, double tau) {
    const double T = s.endTime - s.startTime;
    // In the lag the deceleration rises linearly from 0, so the loss of speed grows with τ² and
    // the loss of distance with τ³. From 20 at a final level of 6 over 0.3 s, the distance is 6 −
    // 0.09 = 5.91. A lag of zero length takes the other formula, which avoids dividing by T.
    if (s.kind == PhaseKind::BrakeLag && T > 0)
        return s.startSpeed * tau - s.deceleration * tau * tau * tau / (6 * T);
    return s.startSpeed * tau - s.deceleration * tau * tau / 2;
}

// Speed τ into a segment.
double SpeedInto(const Segment& s, double tau) {
    const double T = s.endTime - s.startTime;
    const double v = s.kind == PhaseKind::BrakeLag && T > 0 ? s.startSpeed - s.deceleration * tau * tau / (2 * T)
                                                            : s.startSpeed - s.deceleration * tau;
    // Rounding at the end of a stop can leave a tiny negative speed.
    return std::max(v, 0.0);
}

// A stretch driven at constant acceleration (negative when slowing) for at
// most `duration`, or a linear rise of deceleration to `lagLevel` over it.
struct Piece {
    double duration = 0;
    double acceleration = 0;
    // Reached at the end of the full duration, and read only when lag is set.
    double lagLevel = 0;
    bool lag = false;
};

// Points drawn per piece of a track: enough for a curve to look smooth at
// any size a page gives it.
constexpr int kTrackSteps = 32;

struct State {
    double t = 0, x = 0, v = 0;
    // Once set, Run skips the remaining pieces and BrakeToRest does nothing.
    bool atRest = false;
    Drive drive;
    bool tracking = false;
    double timeOffset = 0; // the perception point's time, for the track
    void note(double time, double position, double speed) {
        if (tracking)
            drive.track.push_back({time + timeOffset, position, speed});
    }
};

// The time into a piece at which x(τ) = 0, x increasing on [0, end].
template <class Position>
double Crossing(Position position, double end) {
    double lo = 0, hi = end;
    // Plain bisection. The tolerance is relative above 1 and absolute below it, and the cap of 200
    // ends the loop when neighbouring doubles cannot get that close.
    for (int i = 0; i < 200 && hi - lo > 1e-15 * std::max(1.0, hi); ++i) {
        const double mid = (lo + hi) / 2;
        (position(mid) < 0 ? lo : hi) = mid;
    }
    return (lo + hi) / 2;
}

// Only the first crossing is kept. A stop exactly at 0 counts as an arrival, while a drive that
// starts at 0 or beyond never records one.
void NoteArrival(State& s, double x0, double x1, double tAtCross, double vAtCross) {
    if (!s.drive.arrivalTime && x0 < 0 && x1 >= 0) {
        s.drive.arrivalTime = tAtCross;
        s.drive.arrivalSpeed = vAtCross;
    }
}

void Run(State& s, const Piece& p) {
    if (s.atRest)
        return;
    // T may be shortened below when the vehicle stops early. The lag formulas keep dividing by
    // p.duration, because the rate of rise belongs to the whole piece.
    double T = p.duration;
    // Both lambdas read s by reference, so s.x and s.v must keep their starting values until the
    // last line of the function.
    auto speed = [&](double tau) {
        return p.lag ? s.v - p.lagLevel * tau * tau / (2 * p.duration) : s.v + p.acceleration * tau;
    };
    auto position = [&](double tau) {
        return p.lag ? s.x + s.v * tau - p.lagLevel * tau * tau * tau / (6 * p.duration)
                     : s.x + s.v * tau + p.acceleration * tau * tau / 2;
    };
    if (speed(T) <= 0) { // comes to rest within the piece
        // Solves speed(T) = 0. The vehicle was moving when the piece began, so getting here means
        // lagLevel is positive or acceleration negative, and neither division is by zero.
        T = p.lag ? std::sqrt(2 * s.v * p.duration / p.lagLevel) : -s.v / p.acceleration;
        s.atRest = true;
    }
    const double x1 = position(T);
    for (int k = 1; s.tracking && k <= kTrackSteps; ++k)
        s.note(s.t + T * k / kTrackSteps, position(T * k / kTrackSteps), std::max(speed(T * k / kTrackSteps), 0.0));
    if (!s.drive.arrivalTime && s.x < 0 && x1 >= 0) {
        const double tau = Crossing(position, T);
        NoteArrival(s, s.x, x1, s.t + tau, speed(tau));
    }
    s.t += T, s.x = x1, s.v = s.atRest ? 0 : speed(T);
}

// Braking to rest on surfaces laid along the path: (start position, deceleration).
void BrakeToRest(State& s, const std::vector<std::pair<double, double>>& surfaces) {
    // Each pass covers one surface, up to its end or to rest. The list must be sorted and hold at
    // least one entry, which MakePlan's sort and Analyse's check for a brake phase provide.
    while (!s.atRest && s.v > 0) {
        // Finds the first surface starting strictly beyond s.x, so the one before it is in force.
        // Exactly on a boundary the new surface applies, and the loop moves on. Ahead of the first
        // surface, the first one's deceleration is used; the last one has no end.
        auto next = std::upper_bound(surfaces.begin(), surfaces.end(), s.x,
                                     [](double x, const auto& surface) { return x < surface.first; });
        const double a = (next == surfaces.begin() ? next : std::prev(next))->second;
        const double boundary =
            next == surfaces.end() ? std::numeric_limits<double>::infinity() : next->first;
        const double toRest = s.v * s.v / (2 * a);
        const double d = std::min(toRest, boundary - s.x);
        // From 20 at a deceleration of 8, rest takes 25. If the surface ends after 9, the speed
        // there is √(400 − 144) = 16. Rest is set to exactly 0 because atRest is tested by
        // equality below.
        const double v1 = d >= toRest ? 0 : std::sqrt(std::max(s.v * s.v - 2 * a * d, 0.0));
        const double x1 = s.x + d;
        if (s.x < 0 && x1 >= 0) {
            // s.x is negative here, so adding 2 × a × s.x takes off the speed lost over the
            // distance to 0.
            const double vAt = std::sqrt(std::max(s.v * s.v + 2 * a * s.x, 0.0));
            NoteArrival(s, s.x, x1, s.t + (s.v - vAt) / a, vAt);
        }
        for (int k = 1; s.tracking && k <= kTrackSteps; ++k) {
            const double tau = (s.v - v1) / a * k / kTrackSteps;
            s.note(s.t + tau, s.x + s.v * tau - a * tau * tau / 2, s.v - a * tau);
        }
        s.t += (s.v - v1) / a, s.x = x1, s.v = v1;
        s.atRest = v1 == 0;
    }
}

// What the vehicle does after the perception point, as pieces and surfaces.
struct Plan {
    double start = 0; // the perception point's position
    std::vector<Piece> pieces;
    std::vector<std::pair<double, double>> surfaces;
};

// Pieces last a fixed time, but surfaces stay at their places on the path, so a faster drive
// begins braking further along and may meet different surfaces. Brake segments are collected from
// the whole motion; other segments count only from the perception point until the first brake.
Plan MakePlan(const Motion& vehicle, std::size_t perception) {
    Plan plan;
    plan.start = vehicle.segments[perception].startPosition;
    bool braking = false;
    for (std::size_t i = 0; i < vehicle.segments.size(); ++i) {
        const Segment& s = vehicle.segments[i];
        if (s.kind == PhaseKind::Brake) {
            plan.surfaces.emplace_back(s.startPosition, s.deceleration);
            braking = true;
        } else if (i >= perception && !braking) {
            Piece p;
            p.duration = s.endTime - s.startTime;
            p.lag = s.kind == PhaseKind::BrakeLag;
            p.lagLevel = s.deceleration;
            p.acceleration = p.lag ? 0 : -s.deceleration;
            plan.pieces.push_back(p);
        }
    }
    std::stable_sort(plan.surfaces.begin(), plan.surfaces.end());
    return plan;
}

// Giving trackFrom turns on the recording of points and also shifts their times, which otherwise
// count from the perception point. A speed of 0 or less yields zero distance and time.
Drive DriveAt(const Plan& plan, double speed, std::optional<double> trackFrom = std::nullopt) {
    State s;
    s.x = plan.start, s.v = speed;
    s.atRest = speed <= 0;
    s.tracking = trackFrom.has_value();
    s.timeOffset = trackFrom.value_or(0);
    s.note(0, s.x, s.v);
    for (const Piece& p : plan.pieces)
        Run(s, p);
    BrakeToRest(s, plan.surfaces);
    s.drive.stoppingDistance = s.x - plan.start;
    s.drive.stoppingTime = s.t;
    return s.drive;
}

// The highest speed in [lo, ∞) at which `holds` is true, `holds(lo)` being true
// and `holds` false from some speed on: a bracket doubled, then halved.
template <class Holds>
double HighestSpeed(double lo, Holds holds) {
    // Starting at 1 or more lets the doubling work from lo = 0. For a limit of 13, the speeds 1,
    // 2, 4 and 8 hold and 16 fails, leaving 8 to 16 to halve. The result is a speed that held, at
    // most kSpeedTolerance under the limit.
    double hi = std::max(2 * lo, 1.0);
    while (holds(hi)) {
        lo = hi, hi *= 2;
        if (hi > 1e6)
            return lo;
    }
    while (hi - lo > kSpeedTolerance)
        (holds((lo + hi) / 2) ? lo : hi) = (lo + hi) / 2;
    return lo;
}

} // namespace

std::vector<TrackPoint> Track(const Motion& motion) {
    std::vector<TrackPoint> points;
    const Segment& first = motion.segments.front();
    points.push_back({first.startTime, first.startPosition, first.startSpeed});
    for (const Segment& s : motion.segments) {
        const bool straight = s.kind == PhaseKind::Constant || s.kind == PhaseKind::Reaction ||
                              s.kind == PhaseKind::Stopped;
        const int steps = straight ? 1 : kTrackSteps;
        const double T = s.endTime - s.startTime;
        // Starts at 1 because the end of one segment already serves as the first point of the
        // next.
        for (int k = 1; k <= steps; ++k) {
            const double tau = T * k / steps;
            points.push_back({s.startTime + tau, s.startPosition + Covered(s, tau), SpeedInto(s, tau)});
        }
    }
    return points;
}

// Outside the solved segments the motion continues at its first or last speed. With a start at −60
// and speed 15, one second earlier gives −75. At a time shared by two segments the earlier one
// answers.
TrackPoint StateAt(const Motion& motion, double t) {
    const Segment& first = motion.segments.front();
    if (t <= first.startTime)
        return {t, first.startPosition - first.startSpeed * (first.startTime - t), first.startSpeed};
    for (const Segment& s : motion.segments)
        if (t <= s.endTime)
            return {t, s.startPosition + Covered(s, t - s.startTime), SpeedInto(s, t - s.startTime)};
    const Segment& last = motion.segments.back();
    return {t, last.endPosition + last.endSpeed * (t - last.endTime), last.endSpeed};
}

Analysis Analyse(const Scenario& scenario) {
    if (scenario.users.empty())
        Refuse("users", "no road users: there is no conflict point to work from");
    if (scenario.users.size() > 2)
        Refuse("users", "at most two road users");
    Analysis analysis;
    for (const RoadUser& user : scenario.users)
        analysis.motions.push_back(Solve(user, scenario.units));

    const Motion& vehicle = analysis.motions.front();
    const RoadUser& vehicleUser = scenario.users.front();
    auto reaction = std::find_if(vehicle.segments.begin(), vehicle.segments.end(),
                                 [](const Segment& s) { return s.kind == PhaseKind::Reaction; });
    if (reaction == vehicle.segments.end())
        Refuse(vehicleUser.member + ".phases", "no reaction phase: the perception point is unknown");
    if (std::none_of(vehicle.segments.begin(), vehicle.segments.end(),
                     [](const Segment& s) { return s.kind == PhaseKind::Brake; }))
        Refuse(vehicleUser.member + ".phases", "no brake phase: how it would have stopped is unknown");
    if (vehicleUser.conflictZone)
        Refuse(vehicleUser.conflictZone->member, "belongs to the other road user");

    Answers& a = analysis.answers;
    a.perceptionTime = reaction->startTime;
    a.perceptionPosition = reaction->startPosition;
    a.perceptionSpeed = reaction->startSpeed;
    a.available = -a.perceptionPosition;
    const Plan plan = MakePlan(vehicle, static_cast<std::size_t>(reaction - vehicle.segments.begin()));
    a.asFound = DriveAt(plan, a.perceptionSpeed);

    // A speed of 0 needs no distance, so the search's lower bound holds as long as the perception
    // point is not past the conflict point.
    auto stops = [&](double v) { return DriveAt(plan, v).stoppingDistance <= a.available; };
    a.highestStoppingSpeed = HighestSpeed(0.0, stops);

    if (analysis.motions.size() == 2) {
        const Motion& other = analysis.motions[1];
        a.otherPositionAtPerception = PositionAt(other, a.perceptionTime);
        if (const auto& zone = scenario.users[1].conflictZone) {
            if (!std::isfinite(zone->value) || zone->value < 0)
                Refuse(zone->member, "must be 0 or more");
            const double v = other.impactSpeed();
            // A user at a standstill never clears the zone; the infinite time skips the search
            // below and makes otherClears false.
            a.clearingTime = v > 0 ? zone->value / v : std::numeric_limits<double>::infinity();
        }
    }
    const double impactTime = -a.perceptionTime; // since the perception point
    // Not arriving at all counts as clearing. With impact at 2.5 s and arrival at 3.3 s the delay
    // is 0.8 s, enough for a clearing time of 0.6 s.
    auto clears = [&](double v) {
        const Drive d = DriveAt(plan, v);
        return !d.arrivalTime || *d.arrivalTime - impactTime >= *a.clearingTime;
    };
    if (a.clearingTime && std::isfinite(*a.clearingTime)) {
        // Up to the stopping speed the vehicle never gets past the conflict point, so the search
        // starts just above it. If that speed already fails, no clearing speed is set.
        const double above = a.highestStoppingSpeed + kSpeedTolerance;
        if (clears(above))
            a.highestClearingSpeed = HighestSpeed(above, clears);
    }

    if (const auto& limit = scenario.alternativeSpeed) {
        if (!std::isfinite(limit->value) || limit->value < 0)
            Refuse(limit->member, "must be 0 or more");
        Alternative alt;
        alt.speed = limit->value;
        alt.drive = DriveAt(plan, alt.speed, a.perceptionTime);
        alt.available = a.available;
        alt.margin = alt.available - alt.drive.stoppingDistance;
        alt.stops = alt.margin >= 0;
        // Delay and otherClears are filled in only for a drive that passes the conflict point.
        if (!alt.stops && alt.drive.arrivalTime) {
            alt.delay = *alt.drive.arrivalTime - impactTime;
            if (a.clearingTime)
                alt.otherClears = *alt.delay >= *a.clearingTime;
        }
        a.alternative = alt;
    }
    return analysis;
}

} // namespace velquor::timedistance

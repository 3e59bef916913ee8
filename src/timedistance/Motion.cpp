/*
 * Turns a road user's phases and one known speed into a motion laid out in time and position, with
 * the impact at 0 for both. Solve checks the phases, then passes a speed along them: Forward hands
 * on the speed a phase ends with, Backward the speed it started with. Each phase becomes a Step
 * that has no place yet; a last pass back from the impact gives it one. What cannot be worked
 * leaves through Refuse as a ModelError.
 */
#include "timedistance/Motion.h"

#include "base/LocaleFreeNumber.h"

#include <algorithm>
#include <cmath>

namespace velquor::timedistance {

// CheckMembers puts these names into its messages. With no default case a compiler can warn when a
// new kind is left out.
const char* PhaseKindName(PhaseKind kind) {
    switch (kind) {
    case PhaseKind::Constant: return "constant";
    case PhaseKind::Reaction: return "reaction";
    case PhaseKind::BrakeLag: return "brake_lag";
    case PhaseKind::Brake: return "brake";
    case PhaseKind::Accelerate: return "accelerate";
    case PhaseKind::Stopped: return "stopped";
    }
    return "?";
}

// The pointers reach into the scenario itself, so writing through one changes what Solve reads
// next. They hold only while the users and phases vectors are not resized or destroyed. The order
// decides which draw goes to which number, so changing it changes the Monte Carlo results for a
// given seed.
std::vector<Parameter*> Parameters(Scenario& scenario) {
    std::vector<Parameter*> all;
    auto add = [&all](std::optional<Parameter>& p) {
        if (p)
            all.push_back(&*p);
    };
    for (RoadUser& user : scenario.users) {
        all.push_back(&user.speed);
        for (Phase& phase : user.phases) {
            add(phase.time), add(phase.distance), add(phase.endSpeed);
            add(phase.dragFactor), add(phase.rate);
        }
        add(user.conflictZone);
    }
    add(scenario.alternativeSpeed);
    return all;
}

namespace {

// Marked noreturn so that LagLevel can end on a refusal without returning a value.
[[noreturn]] void Refuse(const std::string& member, const std::string& why) {
    throw ModelError(member + ": " + why);
}

// Which of a phase's members may and must be given, by kind.
void CheckMembers(const Phase& phase, bool last, RoadUser::Known known) {
    // One end's speed is already known, so a single one of these three settles the phase and a
    // second could contradict it.
    const int lengths = phase.time.has_value() + phase.distance.has_value() + phase.endSpeed.has_value();
    const std::string kind = PhaseKindName(phase.kind);
    auto refuseMember = [&](const std::optional<Parameter>& p, const char* name) {
        if (p)
            Refuse(phase.member + "." + name, "a " + kind + " phase takes no " + name);
    };
    switch (phase.kind) {
    case PhaseKind::Constant:
        refuseMember(phase.endSpeed, "end_speed"), refuseMember(phase.dragFactor, "drag_factor");
        refuseMember(phase.rate, "rate");
        if (lengths != 1)
            Refuse(phase.member, "a constant phase needs a time or a distance (one of them)");
        break;
    case PhaseKind::Reaction:
    case PhaseKind::BrakeLag:
        refuseMember(phase.distance, "distance"), refuseMember(phase.endSpeed, "end_speed");
        refuseMember(phase.rate, "rate");
        if (phase.kind == PhaseKind::Reaction)
            refuseMember(phase.dragFactor, "drag_factor");
        if (!phase.time)
            Refuse(phase.member, "a " + kind + " phase needs a time");
        break;
    case PhaseKind::Brake:
        refuseMember(phase.rate, "rate");
        if (!phase.dragFactor)
            Refuse(phase.member, "a brake phase needs a drag_factor");
        if (lengths > 1)
            Refuse(phase.member, "a brake phase takes one of time, distance and end_speed");
        // A brake phase without a length runs to rest. That works only forward: the end speed
        // alone does not tell the start speed.
        if (known == RoadUser::Known::AtImpact && lengths == 0)
            Refuse(phase.member, "worked back from the impact, a brake phase needs a time or a distance");
        if (known == RoadUser::Known::AtImpact && phase.endSpeed)
            Refuse(phase.member + ".end_speed",
                   "worked back from the impact, the end speed is already known");
        break;
    case PhaseKind::Accelerate:
        refuseMember(phase.dragFactor, "drag_factor");
        if (!phase.rate)
            Refuse(phase.member, "an accelerate phase needs a rate");
        if (lengths != 1)
            Refuse(phase.member, "an accelerate phase needs one of time, distance and end_speed");
        if (known == RoadUser::Known::AtImpact && phase.endSpeed)
            Refuse(phase.member + ".end_speed",
                   "worked back from the impact, the end speed is already known");
        break;
    case PhaseKind::Stopped:
        refuseMember(phase.distance, "distance"), refuseMember(phase.endSpeed, "end_speed");
        refuseMember(phase.dragFactor, "drag_factor"), refuseMember(phase.rate, "rate");
        if (!last)
            Refuse(phase.member, "a stopped phase must be the last: nothing can follow it");
        break;
    }
    auto atLeast = [](const std::optional<Parameter>& p, bool strictly, const char* what) {
        if (!p)
            return;
        // NaN needs the isfinite test, as it would pass both comparisons. Drag factor and rate
        // must be above 0 because the steps divide by them.
        if (!std::isfinite(p->value) || p->value < 0 || (strictly && p->value == 0))
            Refuse(p->member, std::string("must be ") + what + ", not " + ShortestText(p->value));
    };
    atLeast(phase.time, false, "0 or more");
    atLeast(phase.distance, false, "0 or more");
    atLeast(phase.endSpeed, false, "0 or more");
    atLeast(phase.dragFactor, true, "greater than 0");
    atLeast(phase.rate, true, "greater than 0");
}

// The braking level a brake lag rises to: its own, else the next phase's.
double LagLevel(const RoadUser& user, std::size_t i, double g) {
    const Phase& lag = user.phases[i];
    if (lag.dragFactor)
        return lag.dragFactor->value * g;
    // The next drag factor is read untested because Solve has already run CheckMembers on all
    // phases, and that refuses a brake phase without one.
    if (i + 1 < user.phases.size() && user.phases[i + 1].kind == PhaseKind::Brake)
        return user.phases[i + 1].dragFactor->value * g;
    Refuse(lag.member, "a brake lag needs a drag_factor or a brake phase after it");
}

// One phase's numbers before it has a place in time. The deceleration is negative when speeding up
// and stays 0 where the speed holds.
struct Step {
    double time = 0, distance = 0, startSpeed = 0, endSpeed = 0, deceleration = 0;
    std::vector<std::string> given;
};

std::vector<std::string> Given(const Phase& phase) {
    std::vector<std::string> given;
    if (phase.time)
        given.push_back("time");
    if (phase.distance)
        given.push_back("distance");
    if (phase.endSpeed)
        given.push_back("end_speed");
    return given;
}

// Constant speed for a time or a distance.
void Cruise(const Phase& phase, double v, Step& s) {
    s.startSpeed = s.endSpeed = v;
    if (phase.time) {
        s.time = phase.time->value, s.distance = v * s.time;
    } else {
        s.distance = phase.distance->value;
        if (v <= 0 && s.distance > 0)
            Refuse(phase.member, "at rest it never covers the distance");
        // A distance of 0 takes no time, which also keeps a user at rest from dividing 0 by 0.
        s.time = s.distance > 0 ? s.distance / v : 0;
    }
}

// The phase worked from the speed it starts with.
Step Forward(const RoadUser& user, std::size_t i, double v, double g) {
    const Phase& phase = user.phases[i];
    Step s;
    s.startSpeed = v;
    switch (phase.kind) {
    case PhaseKind::Constant:
    case PhaseKind::Reaction: Cruise(phase, v, s); break;
    case PhaseKind::BrakeLag: {
        const double a = LagLevel(user, i, g), T = phase.time->value;
        s.deceleration = a, s.time = T;
        // The deceleration climbs evenly from 0 to a, so its mean is a / 2 and the speed lost a *
        // T / 2. From 20 m/s with a = 6 and T = 0.5 the loss is 1.5, leaving 18.5 m/s, and the
        // distance is 10 - 0.25 = 9.75 m.
        s.endSpeed = v - a * T / 2;
        if (s.endSpeed < 0)
            Refuse(phase.member, "the road user comes to rest during the brake lag");
        s.distance = v * T - a * T * T / 6;
        break;
    }
    case PhaseKind::Brake: {
        const double a = phase.dragFactor->value * g;
        s.deceleration = a;
        if (phase.distance) {
            s.distance = phase.distance->value;
            // At 20 m/s with a = 8, a distance of 9 m leaves 400 - 144 = 256, so 16 m/s. Below 0
            // the user would have stopped sooner, here after 400 / 16 = 25 m, and the root would
            // be NaN.
            const double squared = v * v - 2 * a * s.distance;
            if (squared < 0)
                Refuse(phase.member + ".distance",
                       "the road user comes to rest after " + ShortestText(v * v / (2 * a)));
            s.endSpeed = std::sqrt(squared);
        } else if (phase.time) {
            s.endSpeed = v - a * phase.time->value;
            if (s.endSpeed < 0)
                Refuse(phase.member + ".time", "the road user comes to rest after " +
                                                   ShortestText(v / a));
        } else {
            // With no length given the end speed is exactly 0, which a stopped phase after this
            // one insists on.
            s.endSpeed = phase.endSpeed ? phase.endSpeed->value : 0;
            if (s.endSpeed > v)
                Refuse(phase.member + ".end_speed", "braking cannot end faster than it began");
        }
        // The branches above settle the end speed; time and distance then follow from the two
        // speeds. From 20 to 16 m/s at 8 that is 0.5 s and 144 / 16 = 9 m.
        s.time = (v - s.endSpeed) / a;
        s.distance = (v * v - s.endSpeed * s.endSpeed) / (2 * a);
        break;
    }
    case PhaseKind::Accelerate: {
        const double r = phase.rate->value;
        s.deceleration = -r;
        // CheckMembers lets exactly one of the three through, so the last two branches can read
        // endSpeed without testing that it is there.
        if (phase.time)
            s.endSpeed = v + r * phase.time->value;
        else if (phase.distance)
            s.endSpeed = std::sqrt(v * v + 2 * r * phase.distance->value);
        else if (phase.endSpeed->value < v)
            Refuse(phase.member + ".end_speed", "accelerating cannot end slower than it began");
        else
            s.endSpeed = phase.endSpeed->value;
        s.time = (s.endSpeed - v) / r;
        s.distance = (s.endSpeed * s.endSpeed - v * v) / (2 * r);
        break;
    }
    case PhaseKind::Stopped:
        if (v != 0)
            Refuse(phase.member, "the road user is still moving at " + ShortestText(v) +
                                     " when this stopped phase begins");
        s.time = phase.time ? phase.time->value : 0;
        break;
    }
    return s;
}

// The phase worked back from the speed it ends with.
Step Backward(const RoadUser& user, std::size_t i, double v, double g) {
    const Phase& phase = user.phases[i];
    Step s;
    s.endSpeed = v;
    switch (phase.kind) {
    case PhaseKind::Constant:
    case PhaseKind::Reaction: Cruise(phase, v, s); break;
    case PhaseKind::BrakeLag: {
        const double a = LagLevel(user, i, g), T = phase.time->value;
        s.deceleration = a, s.time = T;
        // The lag of Forward turned round: the speed lost is added back first, because the
        // distance formula starts from the start speed. Ending at 18.5 with a = 6 and T = 0.5
        // gives 20 and 9.75 m again.
        s.startSpeed = v + a * T / 2;
        s.distance = s.startSpeed * T - a * T * T / 6;
        break;
    }
    case PhaseKind::Brake: {
        const double a = phase.dragFactor->value * g;
        s.deceleration = a;
        // CheckMembers leaves exactly one of distance and time here. Going back through braking
        // the speed only rises, so there is no rest to check for.
        s.startSpeed = phase.distance ? std::sqrt(v * v + 2 * a * phase.distance->value)
                                      : v + a * phase.time->value;
        s.time = (s.startSpeed - v) / a;
        s.distance = (s.startSpeed * s.startSpeed - v * v) / (2 * a);
        break;
    }
    case PhaseKind::Accelerate: {
        const double r = phase.rate->value;
        s.deceleration = -r;
        // With a time, squared stays 0 and the start speed alone decides the refusal below. With a
        // distance, max keeps the root real until then: ending at 5 m/s after 9 m at r = 2 gives
        // 25 - 36 = -11, which is refused.
        const double squared = phase.distance ? v * v - 2 * r * phase.distance->value : 0;
        s.startSpeed = phase.distance ? std::sqrt(std::max(squared, 0.0)) : v - r * phase.time->value;
        if (squared < 0 || s.startSpeed < 0)
            Refuse(phase.member, "it would have started from below rest");
        s.time = (v - s.startSpeed) / r;
        s.distance = (v * v - s.startSpeed * s.startSpeed) / (2 * r);
        break;
    }
    case PhaseKind::Stopped:
        if (v != 0)
            Refuse(phase.member, "a stopped phase ends at rest, yet the speed at impact is " +
                                     ShortestText(v));
        s.time = phase.time ? phase.time->value : 0;
        break;
    }
    return s;
}

} // namespace

Motion Solve(const RoadUser& user, Units units) {
    if (user.phases.empty())
        Refuse(user.member + ".phases", "no phases, so the road user never reaches the conflict point");
    if (!std::isfinite(user.speed.value) || user.speed.value < 0)
        Refuse(user.speed.member, "must be 0 or more, not " + ShortestText(user.speed.value));
    const std::size_t n = user.phases.size();
    // All phases are checked before the first is worked, since a lag looks ahead to the next phase
    // and the steps read optional members untested.
    for (std::size_t i = 0; i < n; ++i)
        CheckMembers(user.phases[i], i + 1 == n, user.known);

    const double g = Gravity(units);
    std::vector<Step> steps(n);
    if (user.known == RoadUser::Known::Initial) {
        double v = user.speed.value;
        for (std::size_t i = 0; i < n; ++i)
            v = (steps[i] = Forward(user, i, v, g)).endSpeed;
    } else {
        double v = user.speed.value;
        // The unsigned index is tested before it is lowered, so it runs from n - 1 to 0 without
        // wrapping. Each start speed becomes the end speed of the phase before.
        for (std::size_t i = n; i-- > 0;)
            v = (steps[i] = Backward(user, i, v, g)).startSpeed;
    }

    // Laid out backward from the impact: time 0, position 0.
    Motion motion{user.name, std::vector<Segment>(n)};
    // Take 1.5 s of reaction at 20 m/s, then braking at 8 to rest, which needs 2.5 s and 25 m. The
    // brake segment starts at -2.5 s and -25 m, the reaction at -4 s and -55 m. Neighbours share
    // their boundary values exactly, as both are copied from the same t and x.
    double t = 0, x = 0;
    for (std::size_t i = n; i-- > 0;) {
        const Step& s = steps[i];
        Segment& seg = motion.segments[i];
        seg.kind = user.phases[i].kind;
        seg.member = user.phases[i].member;
        seg.endTime = t, seg.endPosition = x;
        t -= s.time, x -= s.distance;
        seg.startTime = t, seg.startPosition = x;
        seg.startSpeed = s.startSpeed, seg.endSpeed = s.endSpeed;
        seg.deceleration = s.deceleration;
        seg.duration = s.time, seg.distance = s.distance;
        seg.given = Given(user.phases[i]);
        const bool first = i == 0, last = i + 1 == n;
        if (user.known == RoadUser::Known::Initial && first)
            seg.given.push_back("start_speed");
        // CheckMembers refuses a typed end speed when working back from the impact, so the name
        // cannot be listed twice.
        if (user.known == RoadUser::Known::AtImpact && last)
            seg.given.push_back("end_speed");
        for (const char* q : {"time", "distance", "start_speed", "end_speed"})
            if (std::find(seg.given.begin(), seg.given.end(), q) == seg.given.end())
                seg.derived.push_back(q);
    }
    return motion;
}

} // namespace velquor::timedistance

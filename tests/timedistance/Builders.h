#pragma once

#include "timedistance/Motion.h"

#include <string>

// Small builders for scenarios in base units (m, s, m/s) unless a test says.
namespace velquor::timedistance::test {

inline double Kph(double kph) { return kph / 3.6; }
inline double ToKph(double ms) { return ms * 3.6; }

inline Parameter Value(double v, std::string member = "") {
    Parameter p;
    p.value = v;
    p.member = std::move(member);
    return p;
}

inline Phase Make(PhaseKind kind) {
    Phase p;
    p.kind = kind;
    return p;
}
inline Phase Reaction(double t) {
    Phase p = Make(PhaseKind::Reaction);
    p.time = Value(t, "time");
    return p;
}
inline Phase Brake(double f, double distance) {
    Phase p = Make(PhaseKind::Brake);
    p.dragFactor = Value(f, "drag_factor");
    p.distance = Value(distance, "distance");
    return p;
}
inline Phase Lag(double t) {
    Phase p = Make(PhaseKind::BrakeLag);
    p.time = Value(t, "time");
    return p;
}
inline Phase Walk(double distance) {
    Phase p = Make(PhaseKind::Constant);
    p.distance = Value(distance, "distance");
    return p;
}

// Names every member as the command line's reader would ("users[0].phases[1].time").
inline void NameMembers(Scenario& s) {
    for (std::size_t u = 0; u < s.users.size(); ++u) {
        RoadUser& user = s.users[u];
        user.member = "users[" + std::to_string(u) + "]";
        user.speed.member = user.member + ".speed";
        if (user.conflictZone)
            user.conflictZone->member = user.member + ".conflict_zone";
        for (std::size_t i = 0; i < user.phases.size(); ++i) {
            Phase& p = user.phases[i];
            p.member = user.member + ".phases[" + std::to_string(i) + "]";
            for (std::optional<Parameter>* q : {&p.time, &p.distance, &p.endSpeed, &p.dragFactor, &p.rate})
                if (*q)
                    (*q)->member = p.member + "." + (*q)->member;
        }
    }
    if (s.alternativeSpeed)
        s.alternativeSpeed->member = "alternative_speed";
}

inline RoadUser User(std::string name, RoadUser::Known known, double speed, std::vector<Phase> phases) {
    RoadUser u;
    u.name = std::move(name);
    u.known = known;
    u.speed = Value(speed);
    u.phases = std::move(phases);
    return u;
}

// A vehicle that skids `skid` m at f and strikes a pedestrian at `impactKph`
// after `prt` s of perception–reaction; the pedestrian walks `walk` m at
// `walkKph` into the conflict point and needs `zone` m more to clear it.
inline Scenario Crossing(double impactKph, double prt, double f, double skid, double limitKph,
                         double walkKph = 5, double walk = 6, double zone = 2) {
    Scenario s;
    s.users.push_back(User("car", RoadUser::Known::AtImpact, Kph(impactKph), {Reaction(prt), Brake(f, skid)}));
    RoadUser pedestrian = User("pedestrian", RoadUser::Known::Initial, Kph(walkKph), {Walk(walk)});
    pedestrian.conflictZone = Value(zone);
    s.users.push_back(pedestrian);
    s.alternativeSpeed = Value(Kph(limitKph));
    NameMembers(s);
    return s;
}

} // namespace velquor::timedistance::test

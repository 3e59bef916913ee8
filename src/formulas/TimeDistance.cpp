// Time and distance: how far a vehicle travels, or how long it takes, at a
// constant speed, under a constant acceleration, in a skid, in the driver's
// reaction time, and in a passing maneuver, a swerve or a lane change.
//
// The speed slots here always read "KPH"/"MPH", whatever category is checked:
// these formulas work in road speeds, not in the speed unit of the speed menus.
#include "formulas/FamilyFile.h"

namespace velquor::families {

namespace {

const SlotDefinition kDistance{"d", "Distance", kLength, E};
const SlotDefinition kSpeed{"s", "Speed", kRoadSpeed, E};
const SlotDefinition kTime{"t", "Time", unit("s"), E};

// The passing maneuver: the time to pass is the length to gain (both vehicles
// and the safety gap before and after) over the difference of the speeds,
// plus the time of the sideways move, a lateral distance at a surface's
// friction; the distance is that time at the passing vehicle's speed.
Panel passingPanel() {
    return {{"d", "Distance", kLength, R},
            {"v1", "Velocity - passing vehicle", kVelocity, E},
            {"v2", "Velocity - passed vehicle", kVelocity, E},
            {"dy", "Lateral Distance", kLength, E},
            {"fLat", "Surface Coefficient of Friction", kNoUnit, E},
            {"L1", "Length - passing vehicle", kLength, E},
            {"L2", "Length - passed vehicle", kLength, E},
            {"L3", "Length - before/after safety distance", kLength, E}};
}

// K is the lateral term's time factor: 0.9 ≈ 2 × √(2 / 9.81) with the
// lateral distance in m; with ft it becomes 0.9 × √(9.81 / 32.2).
EquationBlock passingBlock() {
    return Block({K(0.9, 0.4968)}, {},
                 {solve(0, When::EmptyOrResultBox,
                        "[1] × (([5] + [6] + [7]) / ([1] − [2]) + K × √([3] / [4]))"),
                  tellAlways("You cannot calculate for that variable")});
}

// The reaction distance: a road speed held for the reaction time. The product
// d = s × K × t, with K the distance per second of one speed unit.
Panel reactionPanel() {
    return {kDistance, kSpeed, kTime};
}

// 1.466 ft/s per MPH.
constexpr double kFtsPerMph = 1.466;
// 1/3.6 m/s per KPH.
constexpr double kMsPerKph = 0.2777777777777778;

Panel swervePanel() {
    return {kDistance,
            kSpeed,
            {"L", "Lateral Distance", kLength, E},
            // A fraction of g, like a drag factor: the block's constants hold g.
            {"a", "Acceleration Factor", kNoUnit, E}};
}

// The swerve constant turns a speed, a lateral distance and an acceleration
// factor (a fraction of g) into the distance the swerve takes: 0.366 is
// 1.4667 × √(2 / 32.2) for MPH and ft, 0.1254 is (1 / 3.6) × √(2 / 9.81) for
// KPH and m. A lane change takes twice the distance of a swerve, so the
// constant is scaled by the number of swerves the maneuver is made of.
EquationBlock swerveBlock(double swerves) {
    constexpr double kSwerveMetric = 0.1254;
    constexpr double kSwerveEnglish = 0.366;
    return Block({K(swerves * kSwerveMetric, swerves * kSwerveEnglish)}, {},
                 {solve(0, When::Empty, "K × [1] × √([2] / [3])"),
                  solve(1, When::Empty, "([0] / K) / √([2] / [3])"),
                  solve(2, When::Empty, "[3] × (([0] / K) / [1])²"),
                  solve(3, When::Empty, "[2] / (([0] / K) / [1])²")});
}

FormulaNotes passingNotes() {
    return {"d = v1·t, t = (L1 + L2 + L3) / (v1 − v2) + K·√(dy / fLat): the passing vehicle "
            "gains both lengths and the safety distance at the difference of the velocities, "
            "plus the time of its sideways move",
            "both velocities constant; the sideways move of dy at fLat g's is taken as twice the "
            "time to cover dy from rest (out and back in)",
            {{"K",
              {"0.9 ≈ 2 × √(2 / 9.81) = 0.903, twice √(2·dy / (fLat·g)) with dy in m",
               "0.4968 = 0.9 × √(9.81 / 32.2), the metric factor with dy in ft "
               "(2 × √(2 / 32.2) = 0.498)"}}}};
}

// The reaction distance's K in either key, the same in both systems.
constexpr const char* kReactionMetric = "0.2778 = 1 / 3.6, m/s per km/h";
constexpr const char* kReactionEnglish = "1.466 ≈ 5280 / 3600 = 1.4667, ft/s per mph";

FormulaNotes reactionNotes(const char* constant) {
    return {"d = v·t: the distance covered at the speed held through the reaction time",
            "the speed stays constant until the driver acts; t is the perception-reaction time",
            {{"K", constant}}};
}

constexpr const char* kSwerveRelation =
    "L = ½·a·g·t² and d = s·t: a sideways move L at a constant lateral acceleration of a g's, "
    "covered at the speed s";

FormulaNotes swerveNotes() {
    return {kSwerveRelation,
            "constant speed and constant lateral acceleration a·g through the swerve, starting "
            "from a straight path",
            {{"K",
              {"0.1254 ≈ √(2 / 9.81) / 3.6, s in km/h and L in m",
               "0.366 ≈ 1.4667 × √(2 / 32.2), s in mph and L in ft"}}}};
}

FormulaNotes laneChangeNotes() {
    return {kSwerveRelation,
            "constant speed and lateral acceleration; the lane change is taken as two swerves "
            "of the full lateral distance L each, longer than two half-swerves of L / 2 (√2 "
            "times a swerve)",
            {{"K",
              {"0.2508 = 2 × 0.1254, two swerves with s in km/h and L in m",
               "0.732 = 2 × 0.366, two swerves with s in mph and L in ft"}}}};
}

std::vector<FormulaDefinition> distanceFormulas() {
    using shared::kConstantSpeedPicture;
    using shared::kDistanceFromSpeedsPicture;
    return {
        // Under a constant acceleration: the mean of the two velocities for the time.
        Formula("di1", shared::DistanceFromSpeedsPanel(), shared::DistanceFromSpeedsBlock(),
                kDistanceFromSpeedsPicture)
            .listed(Category::Distance, 5, 301)
            .explained(shared::DistanceFromSpeedsNotes()),
        // At a constant velocity.
        Formula("di2", shared::ConstantSpeedPanel(), shared::ProductBlock(1), kConstantSpeedPicture)
            .listed(Category::Distance, 6, 302)
            .explained(shared::ConstantSpeedNotes()),

        // A skid to a stop with all wheels locked (metric, English).
        Formula("di3", shared::SkidDistancePanel(), shared::SkidDistanceBlock(),
                shared::kSkidDragMetricPicture)
            .listed(Category::Distance, 1, 303, Offered::MetricOnly)
            .explained(shared::SkidDistanceNotes())
            .relatedTo({{"sp1", "-0.630",
                         "its d from the same s and f, against this key's, any values: sp1 uses s "
                         "= 15.95·√(d·f), 15.95² = 254.40 where this key has 252.8"}}),
        Formula("di6", shared::SkidDistancePanel(), shared::SkidDistanceBlock(),
                shared::kSkidDragEnglishPicture)
            .listed(Category::Distance, 1, 303, Offered::EnglishOnly)
            .explained(shared::SkidDistanceNotes())
            .relatedTo({{"sp8", "+0.264",
                         "its d from the same s and f, against this key's, any values: sp8 uses s "
                         "= 5.47·√(d·f), 5.47² = 29.92 where this key has 30"}}),

        // The same skid with only part of the weight on braking wheels.
        Formula("di4", shared::WheelSkidPanel(), shared::WheelSkidBlock(),
                shared::kWheelDragMetricPicture)
            .listed(Category::Distance, 2, 304, Offered::MetricOnly)
            .explained(shared::WheelSkidNotes())
            .relatedTo({{"sp7, mc3", "-0.630",
                         "their d from the same s, f and e (n there), against this key's, any "
                         "values: sp7 and mc3 use 15.95² = 254.40 where this key has 252.8"}}),
        Formula("di7", shared::WheelSkidPanel(), shared::WheelSkidBlock(),
                shared::kWheelDragEnglishPicture)
            .listed(Category::Distance, 2, 304, Offered::EnglishOnly)
            .explained(shared::WheelSkidNotes())
            .relatedTo({{"sp10, mc4", "+0.264",
                         "their d from the same s, f and e (n there), against this key's, any "
                         "values: sp10 and mc4 use 5.47² = 29.92 where this key has 30"}}),

        // The kinetic energy a skid takes away: mass in kg, or weight in lbs.
        Formula("di13", shared::SkidEnergyPanel(), shared::SkidEnergyBlock(false),
                shared::kSkidEnergyMetricPicture)
            .listed(Category::Distance, 4, 305, Offered::MetricOnly)
            .explained(shared::SkidEnergyNotes(false)),
        Formula("di5", shared::SkidEnergyPanel(), shared::SkidEnergyBlock(true),
                shared::kSkidEnergyEnglishPicture)
            .listed(Category::Distance, 4, 305, Offered::EnglishOnly)
            .explained(shared::SkidEnergyNotes(true)),

        Formula("di8", passingPanel(), passingBlock(),
                R"(d &= v_1 ({L_1 + L_2 + L_3}/{v_1 - v_2} + K sqrt{{d_y}/{f_{Lat}}}) \\ )"
                R"eq(K &= 0.9 \; "(m)", \quad 0.4968 \; "(ft)")eq")
            .listed(Category::Distance, 7, 308)
            .explained(passingNotes()),

        // Reaction distance, in KPH and m, or MPH and ft.
        Formula("di12", reactionPanel(), shared::ProductBlock(kMsPerKph), R"(d = {s * t}/{3.6})")
            .listed(Category::Distance, 3, 309, Offered::MetricOnly)
            .explained(reactionNotes(kReactionMetric)),
        Formula("di9", reactionPanel(), shared::ProductBlock(kFtsPerMph), R"(d = 1.466 s * t)")
            .listed(Category::Distance, 3, 309, Offered::EnglishOnly)
            .explained(reactionNotes(kReactionEnglish))
            .relatedTo({{"sp27", "+0.273",
                         "its d from the same s and t, against this key's, any values: sp27 (the "
                         "constant speed) uses 1.47 ft/s per mph where this key has 1.466 (5280 / "
                         "3600 = 1.4667)"}}),

        Formula("di10", swervePanel(), swerveBlock(2),
                R"(d &= K s * sqrt{{L}/{a}} \\ )"
                R"eq(K &= 0.2508 \; "(KPH, m)", \quad 0.732 \; "(MPH, ft)")eq")
            .listed(Category::Distance, 8, 310)
            .explained(laneChangeNotes()),
        Formula("di11", swervePanel(), swerveBlock(1),
                R"(d &= K s * sqrt{{L}/{a}} \\ )"
                R"eq(K &= 0.1254 \; "(KPH, m)", \quad 0.366 \; "(MPH, ft)")eq")
            .listed(Category::Distance, 9, 311)
            .explained(swerveNotes()),
    };
}

// The time formulas are the acceleration and distance relations above, listed
// again for the user who is after t: the same panels and rules, t left empty.
std::vector<FormulaDefinition> timeFormulas() {
    return {
        Formula("ti1", shared::AccelerationFromSpeedsPanel(), shared::AccelerationFromSpeedsBlock(),
                shared::kAccelerationFromSpeedsPicture)
            .listed(Category::Time, 1, 1001)
            .explained(shared::AccelerationFromSpeedsNotes()),
        Formula("ti2", shared::DistanceFromSpeedsPanel(), shared::DistanceFromSpeedsBlock(),
                shared::kDistanceFromSpeedsPicture)
            .listed(Category::Time, 2, 1002)
            .explained(shared::DistanceFromSpeedsNotes()),
        Formula("ti3", shared::ConstantSpeedPanel(), shared::ProductBlock(1),
                shared::kConstantSpeedPicture)
            .listed(Category::Time, 3, 1003)
            .explained(shared::ConstantSpeedNotes()),
    };
}

} // namespace

FormulaFamily TimeDistance() {
    FormulaFamily family{
        distanceFormulas(),
        {
            {301, "Distance traveled when time, initial velocity, and end velocity are known"},
            {302, "Distance traveled when constant velocity, and time are known"},
            {303, "Distance when initial speed and drag factor are known - all wheels locked"},
            {304, "Distance skidded when not all wheels braking"},
            {305, "Distance when initial kinetic energy and drag factor are known"},
            {308, "Passing maneuver (Constant Velocity)"},
            {309, "Reaction distance"},
            {310, "Lane Change"},
            {311, "Swerve"},
            {1001, "Time when initial velocity, and acceleration rate are known"},
            {1002, "Time when distance traveled, initial velocity, and end velocity are known"},
            {1003, "Time when constant velocity, and distance traveled are known"},
        },
    };
    for (FormulaDefinition& formula : timeFormulas())
        family.formulas.push_back(std::move(formula));
    return family;
}

} // namespace velquor::families

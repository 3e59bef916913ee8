/*
 * Builds the box layouts, equations and explanatory notes for acceleration, skid, energy and
 * barrier-speed formulas. A panel lists its boxes in order, and a block gives one equation per
 * box, where [n] is the box at position n counted from zero; reordering a panel without its block
 * therefore makes the equations read the wrong values. K and g are set through the block's
 * preparations, with the metric value before the English one. The notes repeat those constants as
 * text, so a changed number has to be changed in both places. No mutable state is shared, so the
 * functions can be called in any order.
 */
#include "formulas/Shared.h"

#include "solver/Calculation.h"

namespace velquor::shared {

namespace {

using namespace rules;
using constants::K;

// Every box in this file uses this kind. It is unrelated to the box labelled "E" in
// BarrierSpeedPanel, which is an energy.
constexpr Box E = Box::Entry;

// These slots appear in several panels, so a new caption or unit here changes all of them. Panels
// that need another wording or unit spell out their own slot instead.
const SlotDefinition kAcceleration{"a", "Acceleration Rate", kAccelerationRate, E};
const SlotDefinition kDragFactor{"f", "Drag factor (coefficient of friction)", kNoUnit, E};
const SlotDefinition kSpeed{"s", "Speed", kRoadSpeed, E};
const SlotDefinition kDistance{"d", "Distance", kLength, E};
const SlotDefinition kTime{"t", "Time", unit("s"), E};

// The speed unit: KPH or MPH in "Speed (MPH - KPH)", m/s or ft/s in "Speed
// (ft/s - m/s)"; 1/1.47 turns ft/s into MPH.
constexpr double kKphPerMs = 3.6;
// About 0.2 % below the closer 1 / 1.4667 = 0.6818, so English barrier speeds read that much low.
// BarrierSpeedNotes quotes this value.
constexpr double kMphPerFts = 0.6802721088435374;

} // namespace

Panel AccelerationFromDragPanel() {
    return {kAcceleration, {"f", "Drag Factor (coefficient of friction)", kNoUnit, E}};
}

EquationBlock AccelerationFromDragBlock() {
    // With g = 9.81 and f = 0.7 the rate is 6.867, and 6.867 / 9.81 gives 0.7 back.
    return Block({}, {}, {solve(0, When::Empty, "g × [1]"), solve(1, When::Empty, "[0] / g")});
}

Panel AccelerationFromSpeedsPanel() {
    return {kAcceleration,
            {"Ve", "End Velocity", kVelocity, E},
            {"Vi", "Initial Velocity", kVelocity, E},
            kTime};
}

EquationBlock AccelerationFromSpeedsBlock() {
    // The end velocity is [1] and the initial one [2], so a deceleration comes out negative: from
    // 30 to 10 in 5 s gives (10 − 30) / 5 = −4. The time equation needs a rate other than zero.
    return Block({K(1, 1)}, {},
                 {solve(0, When::Empty, "([1] − [2]) / (K × [3])"),
                  solve(1, When::Empty, "K × [0] × [3] + [2]"),
                  solve(2, When::Empty, "[1] − K × [0] × [3]"),
                  solve(3, When::Empty, "([1] − [2]) / ([0] × K)")});
}

// Rearranges Ve² = Vi² + K·a·d, with boxes in the order rate, end velocity, initial velocity,
// distance. The caller's K holds the factor 2 and any speed conversion. With K = 2, a = 3, Vi = 4
// and d = 1.5, Ve = √(9 + 16) = 5. Solving for Vi needs Ve² to be at least K·a·d, or the root is
// not real.
EquationBlock SpeedsOverDistanceBlock(double metricK, double englishK) {
    return Block({K(metricK, englishK)}, {},
                 {solve(0, When::Empty, "([1]² − [2]²) / (K × [3])"),
                  solve(1, When::Empty, "√(K × [3] × [0] + [2]²)"),
                  solve(2, When::Empty, "√([1]² − K × [0] × [3])"),
                  solve(3, When::Empty, "([1]² − [2]²) / (K × [0])")});
}

// The initial velocity comes before the end velocity here, the reverse of
// AccelerationFromSpeedsPanel.
Panel DistanceFromSpeedsPanel() {
    return {kDistance,
            kTime,
            {"Vi", "Initial velocity", kVelocity, E},
            {"Ve", "End velocity", kVelocity, E}};
}

EquationBlock DistanceFromSpeedsBlock() {
    // For t = 4, Vi = 10 and Ve = 20 the distance is 0.5 × 4 × 30 = 60; backwards, 2 × 60 / 4 − 20
    // = 10 recovers Vi. The time equation needs a velocity sum other than zero.
    return Block({}, {},
                 {solve(0, When::Empty, "0.5 × [1] × ([2] + [3])"),
                  solve(1, When::Empty, "2 × [0] / ([2] + [3])"),
                  solve(2, When::Empty, "2 × [0] / [1] − [3]"),
                  solve(3, When::Empty, "2 × [0] / [1] − [2]")});
}

Panel ConstantSpeedPanel() {
    return {kDistance, {"V", "Constant velocity", kVelocity, E}, kTime};
}

// One factor serves both unit systems, so it suits only a conversion that is the same in each.
// ConstantSpeedNotes describes K as 1, which holds for a factor of 1. Zero would make the second
// and third equations divide by zero.
EquationBlock ProductBlock(double factor) {
    return Block({K(factor, factor)}, {},
                 {solve(0, When::Empty, "[1] × K × [2]"), solve(1, When::Empty, "[0] / (K × [2])"),
                  solve(2, When::Empty, "[0] / ([1] × K)")});
}

Panel SkidDistancePanel() {
    return {kDragFactor, kSpeed, kDistance};
}

// Speeds in KPH or MPH, distances in m or ft. K is 252.8 or 30, kept as users'
// published skid results use them (SkidConstant says how they stand to 2g).
EquationBlock SkidDistanceBlock() {
    // In English units, 30 mph over 50 ft gives f = 900 / (30 × 50) = 0.6, and √(0.6 × 30 × 50)
    // returns 30.
    return Block({K(252.8, 30)}, {},
                 {solve(0, When::Empty, "[1]² / (K × [2])"),
                  solve(1, When::Empty, "√([0] × K × [2])"),
                  solve(2, When::Empty, "([1]² / K) / [0]")});
}

Panel WheelSkidPanel() {
    return {kDragFactor,
            kSpeed,
            kDistance,
            {"e", "Percent of total weight on braking wheel", unit("%"), E}};
}

EquationBlock WheelSkidBlock() {
    // The percentage is divided by 100 wherever it is an input and multiplied by 100 where it is
    // the result. For 30 mph, 100 ft and 50 %, f = 900 / (30 × 100 × 0.5) = 0.6. The drag factor's
    // equation has a different condition from the other three, as has the speed's in
    // BrakingWheelSkidBlock.
    return Block({K(252.8, 30)}, {},
                 {solve(0, When::EmptyOrResultBox, "[1]² / (K × [2] × ([3] / 100))"),
                  solve(1, When::Empty, "√([0] × K × [2] × ([3] / 100))"),
                  solve(2, When::Empty, "[1]² / (K × [0] × ([3] / 100))"),
                  solve(3, When::Empty, "[1]² / ([0] × K × [2]) × 100")});
}

Panel SkidEnergyPanel() {
    return {{"Ke", "Kinetic energy", unit("joules", "ft*lbs"), E},
            kDragFactor,
            {"W", "Mass", unit("kg", "lbs"), E},
            kDistance};
}

// A weight in pounds is already a force, so g is set to 1 in both unit systems: 0.7 × 3000 lbs ×
// 50 ft = 105000 ft·lbs. Otherwise no preparation is added and g keeps the calculation's own
// value. Pass the same flag to SkidEnergyNotes, or the text will contradict the result.
EquationBlock SkidEnergyBlock(bool weightInPounds) {
    std::vector<Preparation> prepare;
    if (weightInPounds)
        prepare.push_back([](Calculation& calc) { calc.setGravity(1); });
    return Block(std::move(prepare), {},
                 {solve(0, When::Empty, "g × [1] × [2] × [3]"),
                  solve(1, When::Empty, "[0] / (g × [2] × [3])"),
                  solve(2, When::Empty, "[0] / (g × [1] × [3])"),
                  solve(3, When::Empty, "[0] / (g × [2] × [1])")});
}

Panel BrakingWheelSkidPanel() {
    return {{"s", "Speed", kSpeedUnit, E},
            {"d", "Distance", kLength, E},
            {"f", "Drag Factor", kNoUnit, E},
            {"n", "Percent of total weight on braking wheel", unit("%"), E}};
}

// The road-speed skid constant whatever the speed mode: the motorcycle keys
// use this block outside the speed menus.
EquationBlock BrakingWheelSkidBlock() {
    // K stands outside the root here, so it compares with the other skid blocks only when squared:
    // 15.95² = 254.4 and 5.47² = 29.92, against 252.8 and 30. For 100 ft, f = 0.6 and 50 %, this
    // gives 29.96 mph where WheelSkidBlock's constant gives 30. Distance is [1] and drag factor
    // [2], unlike in WheelSkidPanel.
    return Block({K(15.95, 5.47)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × √([1] × [2] × ([3] / 100))"),
                  solve(1, When::Empty, "([0] / K)² / ([2] × ([3] / 100))"),
                  solve(2, When::Empty, "([0] / K)² / ([1] × ([3] / 100))"),
                  solve(3, When::Empty, "([0] / K)² / ([1] × [2]) × 100")});
}

// The captions of this layout are kept letter for letter, misspellings
// included: the records stored with them and their reports read so.
Panel BarrierSpeedPanel() {
    // The third box has paired labels and captions, mass for metric and weight for English, in the
    // same order as its units.
    return {{"s", "Vehcile speed", kSpeedUnit, E},
            {"E", "Energy", unit("Joules", "ft*lbs"), E},
            {{"M", "W"}, {"Vehicle Mass", "Vehcile Weight"}, unit("kg", "lbs"), E}};
}

// Offered only in road speeds (and in "Damage/Crush"), so the speed mode
// plays no part. Metric mass in kg needs no g; English weight in lbs does.
EquationBlock BarrierSpeedBlock() {
    // K turns the root's m/s or ft/s into road speed, so the inverse equations first divide it
    // out. In metric, 150000 J and 1500 kg give √(2 × 150000 / 1500) = 14.14 m/s, times 3.6 = 50.9
    // km/h.
    return Block({K(kKphPerMs, kMphPerFts), constants::gToOneInMetric()}, {},
                 {solve(0, When::Empty, "K × √(2 × [1] × g / [2])"),
                  solve(1, When::Empty, "([0] / K)² × ([2] / (2 × g))"),
                  solve(2, When::Empty, "(K / [0])² × (2 × [1] × g)")});
}

// --- Notes -------------------------------------------------------------------

ConstantNote GravityNote() {
    return {"g",
            {"9.81 m/s², the acceleration of gravity (9.80665 rounded)",
             "32.2 ft/s², the acceleration of gravity (32.174 rounded)"}};
}

FormulaNotes AccelerationFromDragNotes() {
    return {"a = f·g: a drag factor is the deceleration (or acceleration) as a fraction of "
            "gravity",
            "f is the drag factor of the whole vehicle and stays constant while it acts",
            {GravityNote()}};
}

FormulaNotes AccelerationFromSpeedsNotes() {
    return {"a = (Ve − Vi) / t: a constant acceleration changes the velocity by a each second",
            "constant acceleration over the whole time t; a is negative for a deceleration",
            {{"K",
              {"1, velocities in m/s and the rate in m/s²",
               "1, velocities in ft/s and the rate in ft/s²"}}}};
}

FormulaNotes DistanceFromSpeedsNotes() {
    // These constants have a single text each, since 0.5 and 2 are the same in both unit systems.
    return {"d = ½·t·(Vi + Ve): under a constant acceleration the mean velocity is the mean of "
            "the initial and end velocities",
            "constant acceleration (or deceleration) over the whole time t",
            {{"0.5", "half the sum Vi + Ve, the mean velocity"},
             {"2", "1 / 0.5, where the relation is solved for t, Vi or Ve"}}};
}

FormulaNotes ConstantSpeedNotes() {
    return {"d = V·t: a constant velocity V covers V·t in the time t",
            "the velocity stays the same over the whole time",
            {{"K",
              {"1, velocity in m/s and distance in m", "1, velocity in ft/s and distance in ft"}}}};
}

// 2 × 9.81 × 3.6² is 254.3: the program's metric 252.8 is its own, kept so that
// results match; the note says so rather than pretend a derivation.
ConstantNote SkidConstant() {
    // The percentages follow from 254.3 / 252.8 = 1.006: f and d are divided by K, while s
    // contains √K and so shifts by half as much, the other way.
    return {"K",
            {"252.8, the program's constant for km/h and m (v² = 2·g·f·d gives "
             "2 × 9.81 × 3.6² = 254.3: f and d read 0.6 % high, s 0.3 % low)",
             "30 ≈ 2 × 32.2 / 1.4667² = 29.94, mph and ft (v² = 2·g·f·d, 1 mph = 1.4667 "
             "ft/s)"}};
}

FormulaNotes SkidDistanceNotes() {
    return {"v² = 2·a·d: the speed lost to a constant deceleration a = f·g over the distance d",
            "constant deceleration over the whole skid to a stop; level road; all wheels braking",
            {SkidConstant()}};
}

FormulaNotes WheelSkidNotes() {
    return {"v² = 2·f·g·d·e/100: the skid to a stop with the drag factor scaled by the share of "
            "the weight on the braking wheels",
            "constant deceleration to a stop; level road; the wheels carrying e percent of the "
            "weight brake at the full drag factor, the others roll freely",
            {SkidConstant(), {"100", "percent: e is typed in percent of the total weight"}}};
}

FormulaNotes SkidEnergyNotes(bool weightInPounds) {
    ConstantNote gravity = weightInPounds
                               ? ConstantNote{"g",
                                              {"1, the weight is a force already: f·W·d is "
                                               "the work of the friction force",
                                               "1, the weight in lbs is a force already: "
                                               "f·W·d is in ft·lbs"}}
                               : ConstantNote{"g",
                                              {"9.81 m/s², turns the mass in kg into a "
                                               "weight in newtons: Ke in joules",
                                               "32.2 ft/s², turns a mass into a weight"}};
    // The relation text covers both cases, and only the note on g depends on the flag.
    return {"Ke = f·W·d: the work of the friction force f·W (W = M·g for a mass) over the "
            "skid distance d",
            "constant drag factor over the whole distance; level road; all wheels braking; Ke is "
            "the energy the skid takes away, all of it when the skid ends at rest",
            {gravity}};
}

// Explains the K of BrakingWheelSkidBlock, a square root because it stands outside the root there:
// √19.62 × 3.6 = 15.95 and √64.4 / 1.4667 = 5.47.
ConstantNote BrakingWheelSkidConstant() {
    return {
        "K",
        {"15.95 ≈ √(2 × 9.81) × 3.6, km/h from m/s", "5.47 ≈ √(2 × 32.2) / 1.4667, mph from ft/s"}};
}

FormulaNotes BarrierSpeedNotes() {
    return {"E = ½·M·v²: the crush energy taken as the kinetic energy of an impact into a fixed "
            "rigid barrier, solved for the equivalent barrier speed v",
            "all the kinetic energy goes into the crush (no rebound, no rotation, no energy "
            "left in the barrier); E from this vehicle's own crush profile",
            {{"K",
              {"3.6, km/h from m/s",
               "0.6803 = 1 / 1.47, mph from ft/s (1 mph = 1.4667 ft/s, taken as 1.47)"}},
             {"g",
              {"1, the energy in joules over the mass in kg needs no g",
               "32.2 ft/s², turns the weight in lbs into a mass"}},
             {"2", "from E = ½·M·v²"}}};
}

} // namespace velquor::shared

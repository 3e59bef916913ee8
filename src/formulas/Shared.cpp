#include "formulas/Shared.h"

#include "solver/Calculation.h"

namespace velquor::shared {

namespace {

using namespace rules;
using constants::K;

constexpr Box E = Box::Entry;

const SlotDefinition kAcceleration{"a", "Acceleration Rate", kAccelerationRate, E};
const SlotDefinition kDragFactor{"f", "Drag factor (coefficient of friction)", kNoUnit, E};
const SlotDefinition kSpeed{"s", "Speed", kRoadSpeed, E};
const SlotDefinition kDistance{"d", "Distance", kLength, E};
const SlotDefinition kTime{"t", "Time", unit("s"), E};

// The speed unit: KPH or MPH in "Speed (MPH - KPH)", m/s or ft/s in "Speed
// (ft/s - m/s)"; 1/1.47 turns ft/s into MPH.
constexpr double kKphPerMs = 3.6;
constexpr double kMphPerFts = 0.6802721088435374;

} // namespace

Panel AccelerationFromDragPanel() {
    return {kAcceleration, {"f", "Drag Factor (coefficient of friction)", kNoUnit, E}};
}

EquationBlock AccelerationFromDragBlock() {
    return Block({}, {}, {solve(0, When::Empty, "g × [1]"), solve(1, When::Empty, "[0] / g")});
}

Panel AccelerationFromSpeedsPanel() {
    return {kAcceleration,
            {"Ve", "End Velocity", kVelocity, E},
            {"Vi", "Initial Velocity", kVelocity, E},
            kTime};
}

EquationBlock AccelerationFromSpeedsBlock() {
    return Block({K(1, 1)}, {},
                 {solve(0, When::Empty, "([1] − [2]) / (K × [3])"),
                  solve(1, When::Empty, "K × [0] × [3] + [2]"),
                  solve(2, When::Empty, "[1] − K × [0] × [3]"),
                  solve(3, When::Empty, "([1] − [2]) / ([0] × K)")});
}

EquationBlock SpeedsOverDistanceBlock(double metricK, double englishK) {
    return Block({K(metricK, englishK)}, {},
                 {solve(0, When::Empty, "([1]² − [2]²) / (K × [3])"),
                  solve(1, When::Empty, "√(K × [3] × [0] + [2]²)"),
                  solve(2, When::Empty, "√([1]² − K × [0] × [3])"),
                  solve(3, When::Empty, "([1]² − [2]²) / (K × [0])")});
}

Panel DistanceFromSpeedsPanel() {
    return {kDistance,
            kTime,
            {"Vi", "Initial velocity", kVelocity, E},
            {"Ve", "End velocity", kVelocity, E}};
}

EquationBlock DistanceFromSpeedsBlock() {
    return Block({}, {},
                 {solve(0, When::Empty, "0.5 × [1] × ([2] + [3])"),
                  solve(1, When::Empty, "2 × [0] / ([2] + [3])"),
                  solve(2, When::Empty, "2 × [0] / [1] − [3]"),
                  solve(3, When::Empty, "2 × [0] / [1] − [2]")});
}

Panel ConstantSpeedPanel() {
    return {kDistance, {"V", "Constant velocity", kVelocity, E}, kTime};
}

EquationBlock ProductBlock(double factor) {
    return Block({K(factor, factor)}, {},
                 {solve(0, When::Empty, "[1] × K × [2]"), solve(1, When::Empty, "[0] / (K × [2])"),
                  solve(2, When::Empty, "[0] / ([1] × K)")});
}

Panel SkidDistancePanel() {
    return {kDragFactor, kSpeed, kDistance};
}

// Speeds in KPH or MPH, distances in m or ft: the program's own skid constants.
EquationBlock SkidDistanceBlock() {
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
    return Block({K(15.95, 5.47)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × √([1] × [2] × ([3] / 100))"),
                  solve(1, When::Empty, "([0] / K)² / ([2] × ([3] / 100))"),
                  solve(2, When::Empty, "([0] / K)² / ([1] × ([3] / 100))"),
                  solve(3, When::Empty, "([0] / K)² / ([1] × [2]) × 100")});
}

// The captions of this layout are the program's own, misspellings included.
Panel BarrierSpeedPanel() {
    return {{"s", "Vehcile speed", kSpeedUnit, E},
            {"E", "Energy", unit("Joules", "ft*lbs"), E},
            {{"M", "W"}, {"Vehicle Mass", "Vehcile Weight"}, unit("kg", "lbs"), E}};
}

// Offered only in road speeds (and in "Damage/Crush"), so the speed mode
// plays no part. Metric mass in kg needs no g; English weight in lbs does.
EquationBlock BarrierSpeedBlock() {
    return Block({K(kKphPerMs, kMphPerFts), constants::gToOneInMetric()}, {},
                 {solve(0, When::Empty, "K × √(2 × [1] × g / [2])"),
                  solve(1, When::Empty, "([0] / K)² × ([2] / (2 × g))"),
                  solve(2, When::Empty, "(K / [0])² × (2 × [1] × g)")});
}

} // namespace velquor::shared

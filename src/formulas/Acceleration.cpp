// Acceleration: the rate of a constant acceleration from a drag factor, from
// two velocities and a time, from a distance and a time, or from two
// velocities and a distance.
#include "formulas/FamilyFile.h"

namespace velquor::families {

namespace {

// Slots that ac3 and ac4 have in common. A rule names a slot by its place in the panel, counted
// from 0, and not by its symbol, so both panels must keep a at [0] and Vi at [2].
const SlotDefinition kRate{"a", "Acceleration Rate", kAccelerationRate, E};
const SlotDefinition kEndVelocity{"Ve", "End Velocity", kVelocity, E};
const SlotDefinition kInitialVelocity{"Vi", "Initial Velocity", kVelocity, E};

// Reads ac3's panel as a, d, Vi, t in [0] to [3]; reordering that panel means renumbering these
// rules. With a = 2, Vi = 3 and t = 4, d is 3 × 4 + 0.5 × 2 × 16 = 28, and from that d, a is (56 −
// 24) / 16 = 2 and Vi is 28 / 4 − 2 × 4 / 2 = 3.
EquationBlock rateFromDistanceAndTime() {
    // The time gets a message because two times can fit the same values: Vi = 10, a = −2 and d =
    // 16 are met at t = 2 and again at t = 8.
    return Block({}, {},
                 {solve(0, When::Empty, "(2 × [1] − 2 × [2] × [3]) / [3]²"),
                  solve(1, When::Empty, "[2] × [3] + 0.5 × [0] × [3]²"),
                  solve(2, When::Empty, "[1] / [3] − [0] × [3] / 2"),
                  tell(3, When::Empty, "You cannot calculate for 't'")});
}

} // namespace

// ac1 shares its panel, block, picture and notes with df5, so a change to those pieces shows under
// both keys. The last number given to listed() is a caption id from the second list, and no other
// family may define the same id.
FormulaFamily Acceleration() {
    // ac4 uses the block of df13 and df14 with its own K. Its slot 1 holds the speed whose square
    // comes first, here Ve: 20 and 10 over a distance of 50 give (400 − 100) / (2 × 50) = 3.
    return {
        {
            Formula("ac1", shared::AccelerationFromDragPanel(), shared::AccelerationFromDragBlock(),
                    shared::kAccelerationFromDragPicture)
                .listed(Category::Acceleration, 1, 101)
                .explained(shared::AccelerationFromDragNotes()),
            Formula("ac2", shared::AccelerationFromSpeedsPanel(),
                    shared::AccelerationFromSpeedsBlock(), shared::kAccelerationFromSpeedsPicture)
                .listed(Category::Acceleration, 2, 102)
                .explained(shared::AccelerationFromSpeedsNotes()),
            Formula("ac3",
                    {kRate,
                     {"d", "Distance", kLength, E},
                     kInitialVelocity,
                     {"t", "Time", unit("s"), E}},
                    rateFromDistanceAndTime(), R"(a = {2d - (2V_i * t)}/{t^2})")
                .listed(Category::Acceleration, 3, 103)
                .explained({"d = Vi·t + ½·a·t²: the distance covered from the initial velocity "
                            "under a constant acceleration, solved for a or Vi",
                            "constant acceleration over the whole time; a is negative for a "
                            "deceleration; t is not solved (it needs the quadratic)",
                            {{"0.5", "the ½ of ½·a·t²"},
                             {"2", "1 / 0.5, where the relation is solved for a or Vi"}}}),
            // K = 2: v² = u² + 2 a d solved for a.
            Formula("ac4", {kRate, kEndVelocity, kInitialVelocity, {"d", "Distance", kLength, E}},
                    shared::SpeedsOverDistanceBlock(2, 2), R"(a = {V_e^2 - V_i^2}/{2d})")
                .listed(Category::Acceleration, 4, 104)
                .explained({"Ve² = Vi² + 2·a·d: the squared velocity changes by 2·a·d under a "
                            "constant acceleration over the distance d",
                            "constant acceleration over the whole distance; a is negative for a "
                            "deceleration",
                            {{"K", "2, from Ve² = Vi² + 2·a·d (velocities and rate in one "
                                   "system)"}}}),
        },
        {
            {101, "Acceleration rate when drag factor is known"},
            {102, "Acceleration rate when initial velocity, end velocity, and time are known"},
            {103, "Acceleration rate when distance, initial velocity, and time are known"},
            {104, "Acceleration rate when initial velocity, end velocity, and distance are known"},
        },
    };
}

} // namespace velquor::families

// Drag factor, kinetic energy and radius: the friction a vehicle met (from a
// pull, test skids, a yaw, a change of speed), the energy of a skid or of a
// speed, and the radius of a curve.
//
// The speeds of these panels are always KPH or MPH, whatever category is
// checked.
#include "formulas/FamilyFile.h"

namespace velquor::families {

namespace {

const SlotDefinition kDragFactor{"f", "Drag Factor", kNoUnit, E};
const SlotDefinition kInitialSpeed{"Si", "Initial Speed", kRoadSpeed, E};
const SlotDefinition kEndSpeed{"Se", "End Speed", kRoadSpeed, E};

// --- Drag factor -------------------------------------------------------------

// The pull test: the force that drags the vehicle is the drag factor times
// its weight, F = f × W (both in kg or lbs).
Panel pullPanel() {
    return {{"F", "Force", unit("kg", "lbs"), E},
            {"f", "Drag factor (coefficient of friction)", kNoUnit, E},
            {"W", "Weight", unit("kg", "lbs"), E}};
}

// The drag factor of the whole vehicle when the braking shifts weight onto
// the front axle: the axle drag factors weighted by where the center of mass
// sits along the wheel base and how high it is.
Panel weightShiftPanel() {
    return {{"fe", "Effective drag factor", kNoUnit, R},
            {"ff", "Drag factor, front axle", kNoUnit, E},
            {"fr", "Drag factor, rear axle", kNoUnit, E},
            {"dh", "Horizontal distance from the front axle to center of mass", kLength, E},
            {"h", "Height of the center of mass from the ground", kLength, E},
            {"Wb", "Wheel base", kLength, E}};
}

EquationBlock weightShiftBlock() {
    return Block({}, {},
                 {solve(0, When::EmptyOrResultBox,
                        "([1] − ([3] / [5]) × ([1] − [2])) / (1 − ([4] / [5]) × ([1] − [2]))"),
                  tellAlways("Can only calculate for 'fe'")});
}

// A change of speed over a time: the deceleration (Si − Se) / t as a fraction
// of g. Listed twice, from high to low speed and from low to high; the
// low-to-high panel swaps slots 1 and 2, so the same rules serve both.
Panel highToLowPanel() {
    return {kDragFactor, kInitialSpeed, kEndSpeed, {"t", "Time", unit("s"), E}};
}

Panel lowToHighPanel() {
    return {kDragFactor, kEndSpeed, kInitialSpeed, {"t", "Time", unit("s"), E}};
}

// K turns KPH into m/s (1/3.6) or MPH into ft/s.
EquationBlock speedChangeOverTimeBlock() {
    return Block({K(0.2777777777777778, 1.47)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × ([1] − [2]) / (g × [3])"),
                  solve(1, When::Empty, "([0] × [3] × g + K × [2]) / K"),
                  solve(2, When::Empty, "(K × [1] − [0] × [3] × g) / K"),
                  solve(3, When::Empty, "K × ([1] − [2]) / ([0] × g)")});
}

// A change of speed over a distance: Si² − Se² = K f d, with the program's
// skid constants for road speeds (252.8 for KPH and m, 30 for MPH and ft).
Panel speedChangeOverDistancePanel() {
    return {kDragFactor, kInitialSpeed, kEndSpeed, {"d", "Distance", kLength, E}};
}

// --- Yaw and radius ----------------------------------------------------------

// The critical speed of a yaw: the side friction and the super-elevation hold
// the vehicle on its curve, v² = g R (f + e/100). Speed in KPH or MPH, radius
// in m or ft, super-elevation in percent: 11.28 ≈ 3.6 × √9.81 and
// 3.87 ≈ √32.2 / 1.466.
Panel yawPanel() {
    return {{"s", "Speed", kRoadSpeed, E},
            {"R", "Radius of the center of mass (equation - Radius of Curve)", kLength, E},
            {"f", "Coefficient of Friction", kNoUnit, E},
            {"e", "Super-elevation", unit("%"), E}};
}

EquationBlock yawBlock() {
    return Block({K(11.28, 3.87)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × √([1] × ([2] + [3] / 100))"),
                  solve(1, When::Empty, "([0] / K)² / ([2] + [3] / 100)"),
                  solve(2, When::Empty, "([0] / K)² / [1] − [3] / 100"),
                  solve(3, When::Empty, "(([0] / K)² / [1] − [2]) × 100")});
}

constexpr const char* kYawMetricPicture = R"(s = 11.28 sqrt{R (f + e//100)})";
constexpr const char* kYawEnglishPicture = R"(s = 3.87 sqrt{R (f + e//100)})";

// The radius of the circle through a chord's ends and the point of its middle
// ordinate: R = C² / (8 M) + M / 2.
Panel chordPanel() {
    return {{"R", "Radius", kLength, E},
            {"C", "Chord", kLength, E},
            {"M", "Middle ordinate", kLength, E}};
}

EquationBlock chordBlock() {
    return Block({}, {},
                 {solve(0, When::Empty, "[1]² / (8 × [2]) + [2] / 2"),
                  solve(1, When::Empty, "√(8 × [2] × ((2 × [0] − [2]) / 2))"),
                  tellAlways("Cannot calculate for 'M'")});
}

// An arc's length is its radius times its angle in radians; the angle is
// typed in degrees, hence 180 / π.
Panel arcPanel() {
    return {{"R", "Radius", kLength, E},
            {"L", "Length along curve", kLength, E},
            {"Ang", "Change in angle over curve", degrees(), E}};
}

EquationBlock arcBlock() {
    return Block({}, {},
                 {solve(0, When::Empty, "180 × [1] / (π × [2])"),
                  solve(1, When::Empty, "[0] × π × [2] / 180"),
                  solve(2, When::Empty, "180 × [1] / (π × [0])")});
}

// --- Kinetic energy ----------------------------------------------------------

// The speed of a kinetic energy, Ke = ½ M V².
Panel energyFromSpeedPanel() {
    return {{"V", "Velocity", shared::kVelocity, E},
            {"Ke", "Kinetic energy", unit("Joules", "ft*lbs"), E},
            {"M", "Mass", unit("kg", "lbs"), E}};
}

// With a mass in kg and energy in joules g drops out; a weight in lbs is a
// mass only once divided by g = 32.2, for an energy in ft*lbs.
EquationBlock energyFromSpeedBlock(bool weightInPounds) {
    std::vector<Preparation> prepare;
    if (!weightInPounds)
        prepare.push_back([](Calculation& calc) { calc.setGravity(1); });
    return Block(std::move(prepare), {},
                 {solve(0, When::EmptyOrResultBox, "√(2 × g × [1] / [2])"),
                  solve(1, When::Empty, "[0]² × [2] / (2 × g)"),
                  solve(2, When::Empty, "2 × g × [1] / [0]²")});
}

// --- Notes -------------------------------------------------------------------

FormulaNotes pullNotes() {
    return {"F = f·W: the steady pull that drags the vehicle is its drag factor times its "
            "weight",
            "the pull is level and steady while the vehicle slides; level surface; F and W in "
            "the same unit",
            {{"K", {"1, force and weight both in kg", "1, force and weight both in lbs"}}}};
}

FormulaNotes weightShiftNotes() {
    return {"fe·W = ff·Nf + fr·Nr, the braking shifting fe·W·h / Wb of the weight onto the "
            "front axle: the drag factor of the whole vehicle from those of its axles",
            "constant deceleration; dh is measured with the vehicle at rest; the pitch of the "
            "body on its suspension is left out",
            {}};
}

FormulaNotes speedChangeOverTimeNotes() {
    return {"f = Δv / (g·t): the change of speed over the time, as a fraction of gravity",
            "constant deceleration (high to low) or acceleration (low to high) over the whole "
            "time",
            {{"K", {"0.2778 = 1 / 3.6, m/s per km/h", "1.47 ≈ 1.4667, ft/s per mph"}},
             shared::GravityNote()}};
}

FormulaNotes speedChangeOverDistanceNotes() {
    return {"Si² − Se² = 2·f·g·d: the squared speed lost to a constant deceleration f·g over "
            "the distance d",
            "constant deceleration over the whole distance; level road",
            {shared::SkidConstant()}};
}

// The yaw's K is √g in road speeds.
FormulaNotes yawNotes() {
    return {"v² = g·R·(f + e): the side friction f and the super-elevation e hold the vehicle "
            "on its curve of radius R",
            "R is the radius of the path of the centre of mass; f the sideways drag factor; e "
            "small, the f·e term of the exact relation (a divisor 1 − f·e) being left out",
            {{"K",
              {"11.28 ≈ 3.6 × √9.81 = 11.276, km/h from m/s",
               "3.87 ≈ √32.2 / 1.4667 = 3.869, mph from ft/s"}},
             {"100", "percent: e is typed in percent (rise over run)"}}};
}

FormulaNotes energyFromSpeedNotes(bool weightInPounds) {
    ConstantNote gravity =
        weightInPounds
            ? ConstantNote{"g",
                           {"9.81 m/s², turns the weight into a mass",
                            "32.2 ft/s², turns the weight in lbs into a mass"}}
            : ConstantNote{"g", "1, the energy in joules over the mass in kg needs no g"};
    return {"Ke = ½·M·V²: the kinetic energy of a velocity, solved for V, Ke or M",
            "the energy of the vehicle's travel only (rotation left out)",
            {gravity, {"2", "from Ke = ½·M·V²"}}};
}

FormulaNotes chordNotes() {
    return {"R = C² / (8·M) + M / 2: the circle through both ends of the chord C and the top of "
            "its middle ordinate M",
            "the mark is a circular arc; C joins two points of the same mark and M is measured "
            "at its middle, square to it; M is not solved",
            {{"8", "from (C / 2)² = M·(2·R − M), the crossing chords of the circle"}}};
}

FormulaNotes arcNotes() {
    return {"L = R·Ang, Ang in radians: an arc's length is its radius times its angle",
            "the path is a circular arc; Ang is the change of heading over the length L",
            {{"180", "degrees in π radians: Ang is typed in degrees"}}};
}

std::vector<FormulaDefinition> dragFactorFormulas() {
    return {
        // Test skids to a stop with all wheels locked (metric, English).
        Formula("df2", shared::SkidDistancePanel(), shared::SkidDistanceBlock(),
                shared::kSkidDragMetricPicture)
            .listed(Category::DragFactor, 1, 402, Offered::MetricOnly)
            .explained(shared::SkidDistanceNotes())
            .relatedTo({{"sp1", "+0.317",
                         "s back from a test skid, any values: the f found here for a test speed "
                         "and distance, typed into sp1 with the same d, gives s this much above "
                         "the test speed; sp1 uses 15.95² = 254.40 where this key has 252.8"}}),
        Formula("df8", shared::SkidDistancePanel(), shared::SkidDistanceBlock(),
                shared::kSkidDragEnglishPicture)
            .listed(Category::DragFactor, 1, 402, Offered::EnglishOnly)
            .explained(shared::SkidDistanceNotes())
            .relatedTo({{"sp8", "-0.132",
                         "s back from a test skid, any values: the f found here for a test speed "
                         "and distance, typed into sp8 with the same d, gives s this much below "
                         "the test speed; sp8 uses 5.47² = 29.92 where this key has 30"}}),

        // One braking wheel: the skid with its share of the weight.
        Formula("df3", shared::WheelSkidPanel(), shared::WheelSkidBlock(),
                shared::kWheelDragMetricPicture)
            .listed(Category::DragFactor, 2, 403, Offered::MetricOnly)
            .explained(shared::WheelSkidNotes())
            .relatedTo({{"sp7, mc3", "-0.630",
                         "their f from the same s, d and e (n there), against this key's, any "
                         "values: sp7 and mc3 use 15.95² = 254.40 where this key has 252.8"}}),
        Formula("df9", shared::WheelSkidPanel(), shared::WheelSkidBlock(),
                shared::kWheelDragEnglishPicture)
            .listed(Category::DragFactor, 2, 403, Offered::EnglishOnly)
            .explained(shared::WheelSkidNotes())
            .relatedTo({{"sp10, mc4", "+0.264",
                         "their f from the same s, d and e (n there), against this key's, any "
                         "values: sp10 and mc4 use 5.47² = 29.92 where this key has 30"}}),

        Formula("df7", yawPanel(), yawBlock(), kYawMetricPicture)
            .listed(Category::DragFactor, 3, 407, Offered::MetricOnly)
            .explained(yawNotes())
            .relatedTo(
                {{"sp2, sp13", "+9.69",
                  "this key's f against the f they were given: for R = 150 m, f = 0.8, e = 10 % "
                  "sp2 and sp13 give s = 136.5872 KPH, from which this key gives f = 0.8775; they "
                  "keep the divisor 1 − f·e that this key leaves out (and use 3.6² × 9.81 = 127.14 "
                  "where this key has 11.28² = 127.24); the difference grows with f·e"}}),
        Formula("df10", yawPanel(), yawBlock(), kYawEnglishPicture)
            .listed(Category::DragFactor, 3, 407, Offered::EnglishOnly)
            .explained(yawNotes())
            .relatedTo(
                {{"sp9, sp14", "+9.16",
                  "this key's f against the f they were given: for R = 500 ft, f = 0.8, e = 10 % "
                  "sp9 and sp14 give s = 85.3735 MPH, from which this key gives f = 0.8733; they "
                  "keep the divisor 1 − f·e that this key leaves out (and use 32.2 / 1.47² = "
                  "14.901 where this key has 3.87² = 14.977); the difference grows with f·e"}}),

        Formula("df13", speedChangeOverDistancePanel(), shared::SpeedsOverDistanceBlock(252.8, 30),
                R"(f = {S_i^2 - S_e^2}/{252.8d})")
            .listed(Category::DragFactor, 4, 413, Offered::MetricOnly)
            .explained(speedChangeOverDistanceNotes()),
        Formula("df14", speedChangeOverDistancePanel(), shared::SpeedsOverDistanceBlock(252.8, 30),
                R"(f = {S_i^2 - S_e^2}/{30d})")
            .listed(Category::DragFactor, 4, 413, Offered::EnglishOnly)
            .explained(speedChangeOverDistanceNotes()),

        Formula("df11", highToLowPanel(), speedChangeOverTimeBlock(),
                R"(f = {S_i - S_e}/{3.6 g * t})")
            .listed(Category::DragFactor, 5, 411, Offered::MetricOnly)
            .explained(speedChangeOverTimeNotes())
            .relatedTo(
                {{"sp11", "+0.0113",
                  "its Si from the same f and t with Se = 0, against this key's, any values: sp11 "
                  "uses 35.32 km/h per second at 1 g where this key has 3.6 × 9.81 = 35.316"}}),
        Formula("df15", highToLowPanel(), speedChangeOverTimeBlock(),
                R"(f = {1.47 (S_i - S_e)}/{g * t})")
            .listed(Category::DragFactor, 5, 411, Offered::EnglishOnly)
            .explained(speedChangeOverTimeNotes())
            .relatedTo(
                {{"sp21", "-0.0217",
                  "its Si from the same f and t with Se = 0, against this key's, any values: sp21 "
                  "uses 21.9 mph per second at 1 g where this key has 32.2 / 1.47 = 21.905"}}),
        Formula("df12", lowToHighPanel(), speedChangeOverTimeBlock(),
                R"(f = {S_e - S_i}/{3.6 g * t})")
            .listed(Category::DragFactor, 6, 412, Offered::MetricOnly)
            .explained(speedChangeOverTimeNotes())
            .relatedTo(
                {{"sp11", "+0.0113",
                  "its Se from the same f and t with Si = 0, against this key's, any values: sp11 "
                  "uses 35.32 km/h per second at 1 g where this key has 3.6 × 9.81 = 35.316"}}),
        Formula("df16", lowToHighPanel(), speedChangeOverTimeBlock(),
                R"(f = {1.47 (S_e - S_i)}/{g * t})")
            .listed(Category::DragFactor, 6, 412, Offered::EnglishOnly)
            .explained(speedChangeOverTimeNotes())
            .relatedTo(
                {{"sp21", "-0.0217",
                  "its Se from the same f and t with Si = 0, against this key's, any values: sp21 "
                  "uses 21.9 mph per second at 1 g where this key has 32.2 / 1.47 = 21.905"}}),

        // The energy of a skid, solved for its drag factor: mass in kg, or
        // weight in lbs.
        Formula("df17", shared::SkidEnergyPanel(), shared::SkidEnergyBlock(false),
                shared::kSkidEnergyMetricPicture)
            .listed(Category::DragFactor, 7, 406, Offered::MetricOnly)
            .explained(shared::SkidEnergyNotes(false)),
        Formula("df6", shared::SkidEnergyPanel(), shared::SkidEnergyBlock(true),
                shared::kSkidEnergyEnglishPicture)
            .listed(Category::DragFactor, 7, 406, Offered::EnglishOnly)
            .explained(shared::SkidEnergyNotes(true)),

        Formula("df1", pullPanel(), shared::ProductBlock(1), R"(F = f * W)")
            .listed(Category::DragFactor, 8, 401)
            .explained(pullNotes()),
        Formula("df4", weightShiftPanel(), weightShiftBlock(),
                R"(f_e = {f_f - {d_h}/{W_b} (f_f - f_r)}/{1 - {h}/{W_b} (f_f - f_r)})")
            .listed(Category::DragFactor, 9, 404)
            .explained(weightShiftNotes()),
        Formula("df5", shared::AccelerationFromDragPanel(), shared::AccelerationFromDragBlock(),
                shared::kAccelerationFromDragPicture)
            .listed(Category::DragFactor, 10, 405)
            .explained(shared::AccelerationFromDragNotes()),
    };
}

std::vector<FormulaDefinition> energyAndRadiusFormulas() {
    return {
        Formula("ke1", shared::SkidEnergyPanel(), shared::SkidEnergyBlock(false),
                shared::kSkidEnergyMetricPicture)
            .listed(Category::KineticEnergy, 1, 501, Offered::MetricOnly)
            .explained(shared::SkidEnergyNotes(false)),
        Formula("ke3", shared::SkidEnergyPanel(), shared::SkidEnergyBlock(true),
                shared::kSkidEnergyEnglishPicture)
            .listed(Category::KineticEnergy, 1, 501, Offered::EnglishOnly)
            .explained(shared::SkidEnergyNotes(true)),
        Formula("ke2", energyFromSpeedPanel(), energyFromSpeedBlock(false), R"(V = sqrt{{2K_e}/M})")
            .listed(Category::KineticEnergy, 2, 502, Offered::MetricOnly)
            .explained(energyFromSpeedNotes(false)),
        Formula("ke4", energyFromSpeedPanel(), energyFromSpeedBlock(true),
                R"(V = sqrt{{2g K_e}/M})")
            .listed(Category::KineticEnergy, 2, 502, Offered::EnglishOnly)
            .explained(energyFromSpeedNotes(true)),

        // The radius a yaw mark describes, from the speed of the yaw.
        Formula("ra2", yawPanel(), yawBlock(), kYawMetricPicture)
            .listed(Category::Radius, 1, 702, Offered::MetricOnly)
            .explained(yawNotes())
            .relatedTo(
                {{"sp2", "+8.61",
                  "this key's R against the R sp2 was given: for R = 150 m, f = 0.8, e = 10 % sp2 "
                  "gives s = 136.5872 KPH, from which this key gives R = 162.9143 m; sp2 keeps the "
                  "divisor 1 − f·e that this key leaves out (and uses 3.6² × 9.81 = 127.14 where "
                  "this key has 11.28² = 127.24); the difference grows with f·e"}}),
        Formula("ra3", yawPanel(), yawBlock(), kYawEnglishPicture)
            .listed(Category::Radius, 1, 702, Offered::EnglishOnly)
            .explained(yawNotes())
            .relatedTo(
                {{"sp9", "+8.15",
                  "this key's R against the R sp9 was given: for R = 500 ft, f = 0.8, e = 10 % sp9 "
                  "gives s = 85.3735 MPH, from which this key gives R = 540.7316 ft; sp9 keeps the "
                  "divisor 1 − f·e that this key leaves out (and uses 32.2 / 1.47² = 14.901 where "
                  "this key has 3.87² = 14.977); the difference grows with f·e"}}),
        Formula("ra1", chordPanel(), chordBlock(), R"(R = {C^2}/{8M} + {M}/{2})")
            .listed(Category::Radius, 2, 701)
            .explained(chordNotes()),
        Formula("ra4", arcPanel(), arcBlock(), R"(R = {180L}/{\pi * Ang})")
            .listed(Category::Radius, 3, 704)
            .explained(arcNotes()),
    };
}

} // namespace

FormulaFamily DragEnergyRadius() {
    FormulaFamily family{
        dragFactorFormulas(),
        {
            {401, "Drag factor when weight and force (Pull) are known"},
            {402, "Drag factor using test skids"},
            {403, "Drag factor for individual wheel"},
            {404, "Effective drag factor accounting for weight shift"},
            {405, "Drag factor when acceleration rate is known"},
            {406, "Drag factor given energy mass, and skid distance"},
            {407, "Coefficient of Friction in Yaw or sideslip"},
            {411, "Drag factor with high to low speed and time"},
            {412, "Drag factor with low to high speed and time"},
            {413, "Drag factor when initial speed, end speed, and stopping distance are known"},
            {501, "Energy from skid distance"},
            {502, "Energy from speed"},
            {701, "Radius of curve from chord and middle ordinate"},
            {702, "Radius of Yaw"},
            {704, "Radius from angle change and curve length"},
        },
    };
    for (FormulaDefinition& formula : energyAndRadiusFormulas())
        family.formulas.push_back(std::move(formula));
    return family;
}

} // namespace velquor::families

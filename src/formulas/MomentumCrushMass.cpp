// Momentum, damage and crush, and centre of mass: the conservation of momentum
// between two vehicles (the 360 degree method, co-linear impacts, restitution,
// momentum and speed changes, the principal direction of force), the energy a
// crush profile absorbed and the stiffness behind it, and where a vehicle's
// mass sits from its wheel weights.
//
// Momentum speeds are always KPH or MPH: the ft/s - m/s variant of the speed
// unit belongs to the speed category alone.
#include "formulas/FamilyFile.h"

#include <string>

namespace velquor::families {

namespace {

constexpr UnitLabel kWeight = unit("kg", "lbs");
constexpr UnitLabel kMomentum = unit("kg*m/s", "lbs*ft/s");
constexpr UnitLabel kCrushLength = unit("cm", "in");
// A is a force per crush width, B a force per crush width per crush depth.
constexpr UnitLabel kStiffnessA = unit("kN/m", "lb/in");
constexpr UnitLabel kStiffnessB = unit("kN/m^2", "lb/in^2");
// The crush-energy help topics, opened beside the panel when the formula is chosen.
constexpr int kTwoMeasurementsHelp = 1002;
constexpr int kSixMeasurementsHelp = 1001;

// ---------------------------------------------------------------- momentum

const SlotDefinition kDeparture1{"D1", "Departure Angle - vehicle 1", degrees(), E};
const SlotDefinition kDeparture2{"D2", "Departure Angle - vehicle 2", degrees(), E};
const SlotDefinition kApproach2{"A2", "Approach Angle - vehicle 2", degrees(), E};
const SlotDefinition kDeltaP{"/\\P", "Delta P (Change in P)", kMomentum, R};
const SlotDefinition kDeltaV{"/\\V", "Delta V (Change in Speed)", kRoadSpeed, R};

// The two impact speeds both come out of one calculation, the pre-impact
// velocities of the two vehicles in the order of the panel.
Panel impactSpeedsPanel() {
    return {{"V1", "Pre Impact Velocity - vehicle 1", kRoadSpeed, R},
            {"V2", "Pre Impact Velocity - vehicle 2", kRoadSpeed, R},
            {"V3", "Post Impact Velocity - vehicle 1", kRoadSpeed, E},
            {"V4", "Post Impact Velocity - vehicle 2", kRoadSpeed, E},
            {"W1", "Weight - vehicle 1", kWeight, E},
            {"W2", "Weight - vehicle 2", kWeight, E},
            {"X", "Departure Angle - vehicle 1", degrees(), E},
            {"Z", "Departure Angle - vehicle 2", degrees(), E},
            {"Y", "Approach Angle - vehicle 2", degrees(), E}};
}

// 360 degree method, vehicle 1 running along the x axis: the momentum across
// that axis gives V2, the momentum along it then gives V1. V2 is found first;
// V1 uses V2 as written into its box, so the two results agree with what the
// user sees.
Rule impactSpeeds() {
    return custom(
        0, When::EmptyOrResultBox,
        {steps::let("v", "[4] × [2] × sin(rad([6])) / ([5] × sin(rad([8]))) + "
                         "[3] × sin(rad([7])) / sin(rad([8]))"),
         steps::write(1, "v"), steps::readBack("v", 1),
         steps::write(0, "[2] × cos(rad([6])) + [5] × [3] × cos(rad([7])) / [4] − "
                         "[5] × v × cos(rad([8])) / [4]")},
        "V1 is computed from V2 unrounded; Calculate reads V2 back from its box, rounded to 4 "
        "decimals");
}

EquationBlock impactSpeedsBlock() {
    return Block({}, {}, {impactSpeeds(), tellAlways("You can only calculate for 'V1' and 'V2'")});
}

// "You can only calculate for '" + the symbol shown in slot 0 + "'": the keys
// that share the block show different symbols.
Rule onlySlotZero() {
    return tellForPanel(-1, When::Always, "You can only calculate for '<symbol of slot 0>'",
                        [](const Calculation& calc) {
                            return "You can only calculate for '" + calc.symbol(0) + "'";
                        });
}

// A change of momentum or of speed: the law of cosines between the vectors
// before and after the impact, the angle between them being the departure
// angle less the approach angle. Vehicle 1 approaches along the x axis and has
// no approach slot, so [4] is 0 for it.
EquationBlock changeBlock() {
    return Block(
        {}, {},
        {solve(0, When::EmptyOrResultBox, "√([1]² + [2]² − 2 × [1] × [2] × cos(rad([3] − [4])))"),
         onlySlotZero()});
}

// M1 × (V1 − V3) = M2 × (V4 − V2): what vehicle 1 loses, vehicle 2 gains.
EquationBlock colinearBlock() {
    return Block({}, {},
                 {solve(0, When::Empty, "[2] + [5] × [3] / [4] − [5] × [1] / [4]"),
                  solve(1, When::Empty, "[3] + [4] × [2] / [5] − [4] × [0] / [5]"),
                  solve(2, When::Empty, "[0] + [5] × [1] / [4] − [5] × [3] / [4]"),
                  solve(3, When::Empty, "[1] + [4] × [0] / [5] − [4] × [2] / [5]"),
                  solve(4, When::Empty, "[5] × ([3] − [1]) / ([0] − [2])"),
                  solve(5, When::Empty, "[4] × ([0] − [2]) / ([3] − [1])")});
}

// Restitution: the speed of separation over the speed of approach, between 0
// (the vehicles stay together) and 1 (a perfectly elastic impact).
EquationBlock restitutionBlock() {
    return Block({}, {},
                 {solve(0, When::Empty, "([4] − [3]) / ([1] − [2])"),
                  solve(1, When::Empty, "([4] − [3]) / [0] + [2]"),
                  solve(2, When::Empty, "[1] − ([4] − [3]) / [0]"),
                  solve(3, When::Empty, "[4] − [0] × ([1] − [2])"),
                  solve(4, When::Empty, "[3] + [0] × ([1] − [2])")});
}

using Written = RuleStep::Written;

// PDOF as the arc sine of a ratio: the law of sines in the triangle of the
// post-impact speed, the speed change and the departure angle. A ratio outside
// [-1, 1] has no angle: it is refused on both sides, since ArcSinDeg would
// quietly turn r < -1 into 0 degrees. Vehicle 1's angle keeps full double
// precision, vehicle 2's is rounded like every other result.
EquationBlock principalDirectionBlock(const char* ratioSource, Written written) {
    return Block({}, {},
                 {custom(0, When::EmptyOrResultBox,
                         {steps::let("r", ratioSource),
                          steps::requireUnitRatio("r", "Impossible input values"),
                          steps::writeArcSinDeg(0, "r", written)}),
                  tellAlways("You can only calculate for 'P1'")});
}

// Each impact-speed picture shows both results, its own first.
constexpr const char* kImpactV2Picture =
    R"(V_2 &= {W_1 V_3 sin X}/{W_2 sin Y} + {V_4 sin Z}/{sin Y})";
constexpr const char* kImpactV1Picture =
    R"(V_1 &= V_3 cos X + {W_2 (V_4 cos Z - V_2 cos Y)}/{W_1})";

std::string twoLines(const char* first, const char* second) {
    return std::string(first) + R"( \\ )" + second;
}

FormulaNotes impactSpeedsNotes() {
    return {"W1·V1 + W2·V2·cos Y = W1·V3·cos X + W2·V4·cos Z and W2·V2·sin Y = W1·V3·sin X + "
            "W2·V4·sin Z: the momentum kept along and across vehicle 1's approach path",
            "vehicle 1 approaches along the x axis and every angle is measured from it; Y is "
            "neither 0° nor 180°; the tyre forces during the short impact are negligible; the "
            "weights stand for the masses (g cancels)",
            {}};
}

constexpr const char* kMomentumChange1 =
    "ΔP² = P1² + P3² − 2·P1·P3·cos D1: the law of cosines on the momentum before and after "
    "the impact";
constexpr const char* kMomentumChange2 =
    "ΔP² = P2² + P4² − 2·P2·P4·cos(D2 − A2): the law of cosines on the momentum before and "
    "after the impact";
constexpr const char* kSpeedChange1 =
    "ΔV² = V1² + V3² − 2·V1·V3·cos D1: the law of cosines on the velocities before and after "
    "the impact";
constexpr const char* kSpeedChange2 =
    "ΔV² = V2² + V4² − 2·V2·V4·cos(D2 − A2): the law of cosines on the velocities before and "
    "after the impact";
constexpr const char* kVehicle1Angle =
    "angles from vehicle 1's approach direction: D1 is the angle between its approach and "
    "departure";
constexpr const char* kVehicle2Angle =
    "angles from vehicle 1's approach direction: D2 − A2 is the angle between vehicle 2's "
    "approach and departure";

FormulaNotes changeNotes(const char* relation, const char* angles) {
    return {relation, angles, {}};
}

FormulaNotes colinearNotes() {
    return {"M1·V1 + M2·V2 = M1·V3 + M2·V4: the momentum kept in a co-linear (rear-end or "
            "head-on) impact",
            "all velocities along one line, negative against vehicle 1's direction of travel; "
            "the tyre forces during the short impact are negligible",
            {}};
}

FormulaNotes restitutionNotes() {
    return {"CoR = (V4 − V3) / (V1 − V2): the speed of separation over the speed of approach",
            "a co-linear impact, all velocities along one line; 0 when the vehicles stay "
            "together, 1 for a perfectly elastic impact",
            {}};
}

FormulaNotes momentumNotes() {
    return {"P = V·W: the momentum as velocity times weight",
            "the weight stands for the mass, as in the momentum relations where g cancels (a "
            "true momentum is V·W / g)",
            {{"K",
              {"1, velocity in m/s and weight in kg", "1, velocity in ft/s and weight in "
                                                      "lbs"}}}};
}

constexpr const char* kPdof1Relation =
    "sin PDOF1 = V3·sin D1 / ΔV1: the law of sines in the triangle of vehicle 1's velocities "
    "before and after the impact and its speed change";
constexpr const char* kPdof2Relation =
    "sin P2 = V4·sin(D2 − A2) / ΔV2: the law of sines in the triangle of vehicle 2's "
    "velocities before and after the impact and its speed change";

constexpr const char* kPdof1Assumptions =
    "angles from vehicle 1's approach direction, D1 between its approach and departure; the "
    "angle is the arcsine's principal value, −90° to 90°";
constexpr const char* kPdof2Assumptions =
    "angles from vehicle 1's approach direction, D2 − A2 between vehicle 2's approach and "
    "departure; the angle is the arcsine's principal value, −90° to 90°";

FormulaNotes principalDirectionNotes(const char* relation, const char* assumptions) {
    return {relation, assumptions, {}};
}

std::vector<FormulaDefinition> momentum() {
    return {
        // The list offers vehicle 1's impact speed before vehicle 2's.
        Formula("mo1", impactSpeedsPanel(), impactSpeedsBlock(),
                twoLines(kImpactV2Picture, kImpactV1Picture))
            .listed(Category::Momentum, 2, 1601)
            .withTwoResults()
            .explained(impactSpeedsNotes()),
        Formula("mo2", impactSpeedsPanel(), impactSpeedsBlock(),
                twoLines(kImpactV1Picture, kImpactV2Picture))
            .listed(Category::Momentum, 1, 1602)
            .withTwoResults()
            .explained(impactSpeedsNotes()),
        Formula("mo3",
                {kDeltaP,
                 {"P1", "Pre Impact Momentum", kMomentum, E},
                 {"P3", "Post Impact Momentum", kMomentum, E},
                 kDeparture1},
                changeBlock(), R"(\Delta P = sqrt{P_1^2 + P_3^2 - 2P_1 P_3 cos D_1})")
            .listed(Category::Momentum, 3, 1603)
            .explained(changeNotes(kMomentumChange1, kVehicle1Angle)),
        Formula("mo4",
                {kDeltaP,
                 {"P2", "Pre Impact Momentum", kMomentum, E},
                 {"P4", "Post Impact Momentum", kMomentum, E},
                 kDeparture2,
                 kApproach2},
                changeBlock(), R"(\Delta P = sqrt{P_2^2 + P_4^2 - 2P_2 P_4 cos(D_2 - A_2)})")
            .listed(Category::Momentum, 4, 1604)
            .explained(changeNotes(kMomentumChange2, kVehicle2Angle)),
        Formula("mo5",
                {kDeltaV,
                 {"V1", "Impact Speed", kRoadSpeed, E},
                 {"V3", "Post Impact Speed", kRoadSpeed, E},
                 kDeparture1},
                changeBlock(), R"(\Delta V = sqrt{V_1^2 + V_3^2 - 2V_1 V_3 cos D_1})")
            .listed(Category::Momentum, 5, 1605)
            .explained(changeNotes(kSpeedChange1, kVehicle1Angle)),
        Formula("mo6",
                {kDeltaV,
                 {"V2", "Impact Speed", kRoadSpeed, E},
                 {"V4", "Post Impact Speed", kRoadSpeed, E},
                 kDeparture2,
                 kApproach2},
                changeBlock(), R"(\Delta V = sqrt{V_2^2 + V_4^2 - 2V_2 V_4 cos(D_2 - A_2)})")
            .listed(Category::Momentum, 6, 1606)
            .explained(changeNotes(kSpeedChange2, kVehicle2Angle)),
        Formula("mo7",
                {{"V1", "Pre Impact Speed - vehicle 1", kRoadSpeed, E},
                 {"V2", "Pre Impact Speed - vehicle 2", kRoadSpeed, E},
                 {"V3", "Post Impact Speed - vehicle 1", kRoadSpeed, E},
                 {"V4", "Post Impact Speed - vehicle 2", kRoadSpeed, E},
                 {"M1", "Mass - vehicle 1", kWeight, E},
                 {"M2", "Mass - vehicle 2", kWeight, E}},
                colinearBlock(), R"(V_1 = V_3 + {M_2 V_4}/{M_1} - {M_2 V_2}/{M_1})")
            .listed(Category::Momentum, 7, 1607)
            .explained(colinearNotes()),
        Formula("mo8",
                {{"CoR", "Coefficient of Restitution", kNoUnit, E},
                 {"V1", "Pre Impact Velocity - vehicle 1", kRoadSpeed, E},
                 {"V2", "Pre Impact Velocity - vehicle 2", kRoadSpeed, E},
                 {"V3", "Post Impact Velocity - vehicle 1", kRoadSpeed, E},
                 {"V4", "Post Impact Velocity - vehicle 2", kRoadSpeed, E}},
                restitutionBlock(), R"(CoR = {V_4 - V_3}/{V_1 - V_2})")
            .listed(Category::Momentum, 8, 1608)
            .explained(restitutionNotes()),
        // P = V × W: the product of a velocity and a weight, K = 1.
        Formula("mo9",
                {{"P", "Momentum", kMomentum, E},
                 {"V", "Velocity", kVelocity, E},
                 {"W", "Weight", kWeight, E}},
                shared::ProductBlock(1), R"(P = V * W)")
            .listed(Category::Momentum, 9, 1609)
            .explained(momentumNotes()),
        Formula("mo10",
                {{"PDOF1", "PDOF - vehicle 1", degrees(), R},
                 {"V3", "Post Impact Speed - vehicle 1", kRoadSpeed, E},
                 {"/\\V1", "Delta V - vehicle 1", kRoadSpeed, E},
                 kDeparture1},
                principalDirectionBlock("[1] × sin(rad([3])) / [2]", Written::DoubleAsShown),
                R"(PDOF_1 = sin^{-1}({V_3 sin D_1}/{\Delta V_1}))")
            .listed(Category::Momentum, 10, 1610)
            .explained(principalDirectionNotes(kPdof1Relation, kPdof1Assumptions)),
        Formula("mo11",
                {{"P2", "PDOF - vehicle 2", degrees(), R},
                 {"V4", "Post Impact Speed - vehicle 2", kRoadSpeed, E},
                 {"/\\V2", "Delta V - vehicle 2", kRoadSpeed, E},
                 kDeparture2,
                 kApproach2},
                principalDirectionBlock("[1] × sin(rad([3] − [4])) / [2]", Written::AsShown),
                R"(P_2 = sin^{-1}({V_4 sin(D_2 - A_2)}/{\Delta V_2}))")
            .listed(Category::Momentum, 11, 1611)
            .explained(principalDirectionNotes(kPdof2Relation, kPdof2Assumptions)),
    };
}

// ---------------------------------------------------------- damage and crush

// Stiffness coefficients from a crash test: the test weight, the speed bo
// below which no crush remains, the impact speed, and the crush width and
// average depth.
Panel stiffnessPanel() {
    return {{"A", "", kStiffnessA, R},
            {"B", "", kStiffnessB, R},
            {"w", "Weight", kWeight, E},
            {"bo", "", kRoadSpeed, E},
            {"s", "Impact Speed", kRoadSpeed, E},
            {"L", "Width of crush damage", kCrushLength, E},
            {"C", "Average depth of crush damage", kCrushLength, E}};
}

// Stiffness A into box 0, then B into box 1; metric K grows by 100 for B (cm).
Rule stiffnessCoefficients() {
    return custom(0, When::EmptyOrResultBox,
                  {steps::write(0, "K × ([2] × [3] × ([4] − [3]) / ([5] × [6]))"),
                   steps::onlyIn(Units::Metric, steps::let("K", "K × 100")),
                   steps::write(1, "K × ([2] × ([4] − [3])² / ([5] × [6]²))")});
}

// K turns the weight, the speeds and the crush lengths of each system into
// the stiffness units of the panel.
EquationBlock stiffnessBlock() {
    return Block({K(0.7716, 0.802)}, {}, {stiffnessCoefficients()});
}

constexpr const char* kStiffnessMetricPicture = R"(A &= 0.7716 {w * b_o * (s - b_o)}/{L * C} \\)"
                                                R"(B &= 77.16 {w * (s - b_o)^2}/{L * C^2})";
constexpr const char* kStiffnessEnglishPicture = R"(A &= 0.802 {w * b_o * (s - b_o)}/{L * C} \\)"
                                                 R"(B &= 0.802 {w * (s - b_o)^2}/{L * C^2})";

// The energy absorbed over a crush profile of two or six depths measured
// evenly across the damage width, at the angle of crush.
Panel crushEnergyPanel(int depths) {
    static const char* const kDepthSymbols[] = {"C1", "C2", "C3", "C4", "C5", "C6"};
    Panel panel{{"E", "Crush energy", unit("joules", "ft*lbs"), R},
                {"A", "Stiffness coefficient", kStiffnessA, E},
                {"B", "Stiffness coefficient", kStiffnessB, E},
                {"L", "Overall width of crush damage", kCrushLength, E}};
    for (int i = 0; i < depths; ++i)
        panel.push_back({kDepthSymbols[i], "Crush depth", kCrushLength, E});
    panel.push_back({"Ang", "Angle of crush", degrees(), E});
    return panel;
}

using Definitions = std::vector<std::pair<std::string, Expression>>;

// Fa = 1 + tan²(α): the crush angle α (degrees) is the last slot.
std::pair<std::string, Expression> angleFactor(const char* source) {
    return {"Fa", Expression(source)};
}

// The six-depth sums: end depths once, inner depths twice (S1); their squares
// the same way plus the products of neighbours (S2).
Definitions sixDepthDefinitions() {
    return {
        angleFactor("1 + tan(rad([10]))²"),
        {"S1", Expression("[4] + 2 × [5] + 2 × [6] + 2 × [7] + 2 × [8] + [9]")},
        {"S2", Expression("[4]² + 2 × [5]² + 2 × [6]² + 2 × [7]² + 2 × [8]² + [9]² + [4] × [5] + "
                          "[5] × [6] + [6] × [7] + [7] × [8] + [8] × [9]")}};
}

// Crush energy is always computed: E is a result box and there is no message.
EquationBlock crushEnergyBlock(int depths, const char* energy) {
    Definitions definitions =
        depths == 2 ? Definitions{angleFactor("1 + tan(rad([6]))²")} : sixDepthDefinitions();
    return Block({}, std::move(definitions), {solve(0, When::Always, energy)});
}

// The energies over two or six depths. The numbers in each expression turn cm
// and kN (metric) or in and lb (English) into joules or ft*lbs.
// clang-format off
constexpr const char* kTwoDepthMetricEnergy =
    "[3] × (5 × [1]² / [2] + ([1] / 20) × ([4] + [5]) + ([2] / 6000) × ([4]² + [5]² + [4] × [5])) × Fa";
constexpr const char* kTwoDepthEnglishEnergy =
    "([3] / 12) × ([1]² / (2 × [2]) + ([1] / 2) × ([4] + [5]) + ([2] / 6) × ([4]² + [5]² + [4] × [5])) × Fa";
constexpr const char* kSixDepthMetricEnergy =
    "([3] / 5) × (25 × [1]² / [2] + ([1] / 20) × S1 + ([2] / 6000) × S2) × Fa";
constexpr const char* kSixDepthEnglishEnergy =
    "([3] / 60) × (5 × [1]² / (2 × [2]) + ([1] / 2) × S1 + ([2] / 6) × S2) × Fa";
// clang-format on

// The profile sums in the six-depth formulas that a stored calculation shows
// instead of the list icon.
constexpr const char* kCrushSumsPicture =
    R"(\Sigma_1 &= C_1 + 2C_2 + 2C_3 + 2C_4 + 2C_5 + C_6 \\)"
    R"(\Sigma_2 &= C_1^2 + 2C_2^2 + 2C_3^2 + 2C_4^2 + 2C_5^2 + C_6^2 \\)"
    R"(& + C_1 C_2 + C_2 C_3 + C_3 C_4 + C_4 C_5 + C_5 C_6)";

// --- Notes of damage and crush ---------------------------------------------

FormulaNotes stiffnessNotes() {
    return {"speed = bo + b1·C, A = m·bo·b1 / L and B = m·b1² / L: Campbell's linear crush "
            "model from a barrier test",
            "the crush grows linearly with the impact speed above bo, the speed that leaves no "
            "lasting crush; C is the average depth over the width L; a fixed rigid barrier",
            {{"K",
              {"0.7716 ≈ 10 / 3.6², A in kN/m: (km/h to m/s)², cm to m twice, N to kN; B "
               "uses 100 × K = 77.16 (one more length in cm)",
               "0.802 ≈ 17.6² / (32.2 × 12): (mph to in/s)² over g in in/s² (weight in lbs "
               "to mass), A in lb/in and B in lb/in²"}}}};
}

// The unit factors of each crush-energy expression, the key's own system.
const std::vector<ConstantNote> kTwoDepthMetricConstants = {
    {"5", "0.01 × 1000 / 2: L·A² / (2B) in J with A in kN/m, B in kN/m², L in cm"},
    {"20", "2 / (0.01 × 1000 × 0.01): L·A·(C1 + C2) / 2 in J with L and C in cm"},
    {"6000", "6 / (0.01 × 1000 × 0.01²): L·B·(C1² + C1·C2 + C2²) / 6 in J"},
};
const std::vector<ConstantNote> kTwoDepthEnglishConstants = {
    {"12", "in per ft: E in ft·lbs from lb/in, lb/in² and in"},
    {"2", "from A² / (2B) and the mean depth (C1 + C2) / 2"},
    {"6", "from B·C² / 2 over a straight profile: B·(C1² + C1·C2 + C2²) / 6"},
};
const std::vector<ConstantNote> kSixDepthMetricConstants = {
    {"5", "five equal intervals of L / 5 between the six depths"},
    {"25", "5 × 5: A² / (2B) on each of the five intervals, 0.01 × 1000 / 2 each (L in cm)"},
    {"20", "2 / (0.01 × 1000 × 0.01): the mean depth of each interval, L and C in cm"},
    {"6000", "6 / (0.01 × 1000 × 0.01²): B·C² / 2 over each straight interval, in J"},
    {"2", "the inner depths bound two intervals each"},
};
const std::vector<ConstantNote> kSixDepthEnglishConstants = {
    {"60", "5 × 12: five intervals of L / 5, in per ft"},
    {"5", "five intervals, each with A² / (2B)"},
    {"2", "from A² / (2B), the mean depth of each interval and the inner depths that bound two"},
    {"6", "from B·C² / 2 over each straight interval"},
};

FormulaNotes crushEnergyNotes(const std::vector<ConstantNote>& constants) {
    return {"E = (1 + tan² Ang)·∫ (A·C + B·C² / 2 + A² / (2B)) dx over the width L: the work of "
            "the crush force over the profile, the measured depths joined by straight lines",
            "linear stiffness A, B of the damaged side; depths measured at equal spacing across "
            "L; 1 + tan² Ang corrects for a force at the angle Ang to the side",
            constants};
}

std::vector<FormulaDefinition> damageAndCrush() {
    return {
        Formula("da1", stiffnessPanel(), stiffnessBlock(), kStiffnessMetricPicture)
            .listed(Category::DamageCrush, 1, 1701, Offered::MetricOnly)
            .withTwoResults()
            .explained(stiffnessNotes()),
        Formula("da2", stiffnessPanel(), stiffnessBlock(), kStiffnessMetricPicture)
            .listed(Category::DamageCrush, 2, 1701, Offered::MetricOnly)
            .withTwoResults()
            .explained(stiffnessNotes()),
        Formula("da3", stiffnessPanel(), stiffnessBlock(), kStiffnessEnglishPicture)
            .listed(Category::DamageCrush, 1, 1701, Offered::EnglishOnly)
            .withTwoResults()
            .explained(stiffnessNotes()),
        Formula("da4", stiffnessPanel(), stiffnessBlock(), kStiffnessEnglishPicture)
            .listed(Category::DamageCrush, 2, 1701, Offered::EnglishOnly)
            .withTwoResults()
            .explained(stiffnessNotes()),

        // The icon of every crush-energy item: the energy over the crush profile.
        Formula("da5", crushEnergyPanel(2), crushEnergyBlock(2, kTwoDepthMetricEnergy),
                R"(E = (1 + tan^2 Ang) \int_0^L (A C + {B C^2}/2 + {A^2}/{2B}) \, dx)")
            .listed(Category::DamageCrush, 3, 1702, Offered::MetricOnly)
            .withHelpTopic(kTwoMeasurementsHelp)
            .withTwoResults()
            .explained(crushEnergyNotes(kTwoDepthMetricConstants))
            .storing("DA5P", R"(E &= L [{5A^2}/B + {A}/{20} (C_1 + C_2) + {B}/{6000})"
                             R"( (C_1^2 + C_2^2 + C_1 C_2)] \\ & \times (1 + tan^2 Ang))"),
        // The picture under this key's name is the metric barrier speed, the
        // icon of da9; da6's own item shows the picture of da5.
        Formula("da6", crushEnergyPanel(2), crushEnergyBlock(2, kTwoDepthEnglishEnergy),
                shared::kBarrierMetricPicture)
            .listed(Category::DamageCrush, 3, 1702, Offered::EnglishOnly, "da5")
            .withHelpTopic(kTwoMeasurementsHelp)
            .withTwoResults()
            .explained(crushEnergyNotes(kTwoDepthEnglishConstants))
            .storing("DA6P", R"(E &= {L}/{12} [{A^2}/{2B} + {A}/{2} (C_1 + C_2) + {B}/{6})"
                             R"( (C_1^2 + C_2^2 + C_1 C_2)] \\ & \times (1 + tan^2 Ang))"),
        // Likewise the English barrier speed, the icon of da10.
        Formula("da7", crushEnergyPanel(6), crushEnergyBlock(6, kSixDepthMetricEnergy),
                shared::kBarrierEnglishPicture)
            .listed(Category::DamageCrush, 4, 1703, Offered::MetricOnly, "da5")
            .withHelpTopic(kSixMeasurementsHelp)
            .withTwoResults()
            .explained(crushEnergyNotes(kSixDepthMetricConstants))
            .storing(
                "DA7P",
                twoLines(R"(E &= {L}/{5} [{25A^2}/B + {A}/{20} \Sigma_1 + {B}/{6000} \Sigma_2])"
                         R"( (1 + tan^2 Ang))",
                         kCrushSumsPicture)),
        Formula("da8", crushEnergyPanel(6), crushEnergyBlock(6, kSixDepthEnglishEnergy), "")
            .listed(Category::DamageCrush, 4, 1703, Offered::EnglishOnly, "da5")
            .withHelpTopic(kSixMeasurementsHelp)
            .withTwoResults()
            .explained(crushEnergyNotes(kSixDepthEnglishConstants))
            .storing("DA8P",
                     twoLines(R"(E &= {L}/{60} [{5A^2}/{2B} + {A}/{2} \Sigma_1 + {B}/{6} \Sigma_2])"
                              R"( (1 + tan^2 Ang))",
                              kCrushSumsPicture)),

        // The equivalent barrier speed of the crush energy, as in the speed lists.
        Formula("da9", shared::BarrierSpeedPanel(), shared::BarrierSpeedBlock(), "")
            .listed(Category::DamageCrush, 5, 841, Offered::MetricOnly, "da6")
            .withTwoResults()
            .explained(shared::BarrierSpeedNotes()),
        Formula("da10", shared::BarrierSpeedPanel(), shared::BarrierSpeedBlock(), "")
            .listed(Category::DamageCrush, 5, 841, Offered::EnglishOnly, "da7")
            .withTwoResults()
            .explained(shared::BarrierSpeedNotes())
            .relatedTo({{"sp22", "+0.254",
                         "its s from the same energy and weight, against this key's, any values: "
                         "sp22, the speed from energy, uses K = 0.682 where this key has 1 / 1.47 "
                         "= 0.68027"}}),
    };
}

// ------------------------------------------------------------ centre of mass

// The centre of mass divides a track or a wheel base in the ratio of the
// wheel weights: d = (W on the far wheels / W total) × length.
EquationBlock massShareBlock() {
    // clang-format off
    return Block({}, {},
                 {solve(0, When::Empty, "([1] / [2]) × [3]"),
                  solve(1, When::Empty, "[2] × [0] / [3]"),
                  solve(2, When::Empty, "[1] × [3] / [0]"),
                  solve(3, When::Empty, "([2] / [1]) × [0]")});
    // clang-format on
}

// The height from weighing the front axle with the rear raised: the weight
// shifted forward grows with the height of the centre of mass above the axle
// line. H is the raised height h of the rear axle centre.
EquationBlock heightBlock() {
    return Block({}, {{"H", Expression("[5]")}},
                 {solve(0, When::EmptyOrResultBox,
                        "[1] + ([3] − [4]) × [2] × √([2]² − (H − [1])²) / ([6] × (H − [1]))"),
                  tellAlways("Fill in everything but the variable 'dn'")});
}

FormulaNotes massShareNotes(const char* relation) {
    return {relation,
            "the wheel weights are read on level ground with the vehicle at rest; lengths "
            "between wheel centres",
            {}};
}

FormulaNotes heightNotes() {
    return {"dn − R = (Wn − Wf)·L / (Wt·tan θ), tan θ = (h − R) / √(L² − (h − R)²): raising "
            "the rear shifts weight onto the front axle in proportion to the height of the centre "
            "of mass above the axles",
            "the body does not move on its suspension while raised (suspension locked); tyre "
            "deflection left out; R and h measured to the rear axle centre",
            {}};
}

std::vector<FormulaDefinition> centreOfMass() {
    // The height formula measures its lengths in inches in the English system.
    constexpr UnitLabel heightLength = unit("m", "inches");
    const SlotDefinition totalWeight{"Wt", "Total vehicle weight", kWeight, E};
    return {
        Formula("cm1",
                {{"da", "Distance from left side wheels to center of mass", kLength, E},
                 {"Wrt", "Weight on right side wheels", kWeight, E},
                 totalWeight,
                 {"T", "Track Width", kLength, E}},
                massShareBlock(), R"(d_a = {W_{rt}}/{W_t} * T)")
            .listed(Category::CenterOfMass, 1, 201)
            .explained(massShareNotes(
                "da·Wt = Wrt·T: the moments of the wheel weights about the left wheels")),
        Formula("cm2",
                {{"db", "Distance from front axle to center of mass", kLength, E},
                 {"Wr", "Weight on rear axle", kWeight, E},
                 totalWeight,
                 {"L", "Wheel base", kLength, E}},
                massShareBlock(), R"(d_b = {W_r}/{W_t} * L)")
            .listed(Category::CenterOfMass, 2, 202)
            .explained(massShareNotes(
                "db·Wt = Wr·L: the moments of the axle weights about the front axle")),
        Formula(
            "cm3",
            {{"dn", "Distance from ground to center of mass", heightLength, R},
             {"R", "Distance from ground to center of rear axle, vehicle level", heightLength, E},
             {"L", "Wheel base", heightLength, E},
             {"Wn", "Weight on front axle, vehicle raised", kWeight, E},
             {"Wf", "Weight on front axle, vehicle level", kWeight, E},
             {"h", "Distance from ground to center of rear axle, vehicle raised", heightLength, E},
             totalWeight},
            heightBlock(), R"(d_n = R + {(W_n - W_f) L sqrt{L^2 - (h - R)^2}}/{W_t * (h - R)})")
            .listed(Category::CenterOfMass, 3, 203)
            .explained(heightNotes()),
    };
}

} // namespace

FormulaFamily MomentumCrushMass() {
    FormulaFamily family;
    for (auto part : {momentum, damageAndCrush, centreOfMass})
        for (FormulaDefinition& formula : part())
            family.formulas.push_back(std::move(formula));
    family.captions = {
        {201, "Lateral position of center of mass"},
        {202, "Longitudinal position of center of mass"},
        {203, "Height of center of mass"},
        {1601, "Impact speed of vehicle 2 - 360 degree method"},
        {1602, "Impact speed of vehicle 1 - 360 degree method"},
        {1603, "Momentum change - vehicle 1"},
        {1604, "Momentum change - vehicle 2"},
        {1605, "Delta V (speed change) - vehicle 1"},
        {1606, "Delta V (speed change) - vehicle 2"},
        {1607, "Momentum with Co-linear Impact (Rearend/Head-on)"},
        {1608, "Coefficient of Restitution"},
        {1609, "Momentum when velocity and weight are known"},
        {1610, "Principal Direction of force (PDOF) - Vehicle 1"},
        {1611, "Principal Direction of force (PDOF) - Vehicle 2"},
        {1701, "Stiffness Coefficients from Crash Test Data"},
        {1702, "Crush energy with 2 crush measurements"},
        // Spelled as the program has always shown it.
        {1703, "Crush engery with 6 crush measurements"},
    };
    return family;
}

} // namespace velquor::families

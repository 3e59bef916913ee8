// Fall, pedestrian, rollover and photogrammetry: the speed of a vehicle that
// left the ground from its fall and the grade of its take-off, the impact
// speed from the distance a pedestrian was thrown, the speed at which a
// vehicle in a curve tips over, and map coordinates from a photograph.
#include "formulas/FamilyFile.h"

namespace velquor::families {

namespace {

// -------------------------------------------------------------------- fall

const SlotDefinition kFallSpeed{"s", "Fall Speed", kRoadSpeed, E};
const SlotDefinition kFallLength{"d", "Length of Fall - horizontal distance", kLength, E};
const SlotDefinition kFallHeight{"h", "Fall Height", kLength, E};
const SlotDefinition kGrade{"m", "Grade", unit("%"), E};

// A body that falls h takes √(2h / g) to land, so it covered d at
// d √(g / 2h): K is √(g / 2) in KPH per √m (3.6 × √(9.81 / 2)) or in MPH per
// √ft (√(32.2 / 2) / 1.47).
constexpr double kFallMetricK = 7.97;
constexpr double kFallEnglishK = 2.73;

EquationBlock levelTakeoffBlock() {
    // clang-format off
    return Block({K(kFallMetricK, kFallEnglishK)}, {},
                 {solve(0, When::Empty, "K × [1] / √[2]"),
                  solve(1, When::Empty, "[0] × √[2] / K"),
                  solve(2, When::Empty, "(K × [1] / [0])²")});
    // clang-format on
}

// A take-off on a grade m lifts or lowers the landing by d × m / 100. Downhill
// the grade always counts as negative, whatever sign was typed, and is shown
// as the positive number the user typed: the grade found is negated before it
// is rounded to four places, which gives the same digits as negating after,
// the rounding being the same both ways of 0.
EquationBlock gradedTakeoffBlock(bool downhill) {
    std::vector<Preparation> prepare = {K(kFallMetricK, kFallEnglishK)};
    if (downhill)
        prepare.push_back(steps::assign(3, "−abs([3])"));
    const char* grade = downhill ? "−(100 × ((K × [1] / [0])² − [2]) / [1])"
                                 : "100 × ((K × [1] / [0])² − [2]) / [1]";
    return Block(std::move(prepare), {},
                 {solve(0, When::Empty, "K × [1] / √([2] + [1] × ([3] / 100))"),
                  tell(1, When::Empty, "Cannot calculate for 'd'"),
                  solve(2, When::Empty, "(K × [1] / [0])² − [1] × ([3] / 100)"),
                  custom(3, When::Empty, {steps::write(3, grade, RuleStep::Written::AsShown)})});
}

// Rise = m / 100 × Run: the product block of the constant-speed distance with
// the grade typed in percent and worked with as a fraction.
EquationBlock gradeBlock() {
    // The fraction is written first and then read back from its box and
    // turned into percent, so it passes through the four-decimal rounding as
    // a fraction: Rise 1 over Run 3 is 33.33, not 33.3333.
    return Block({K(1, 1), steps::assign(1, "[1] / 100")}, {},
                 {solve(0, When::Empty, "[1] × K × [2]"),
                  custom(1, When::Empty,
                         {steps::let("fraction", "[0] / (K × [2])"),
                          steps::write(1, "fraction", RuleStep::Written::AsShown),
                          steps::readBack("fraction", 1),
                          steps::write(1, "fraction × 100", RuleStep::Written::AsShown)},
                         "the grade is computed unrounded; Calculate writes the fraction first, "
                         "rounded to 4 decimals, and reads it back"),
                  solve(2, When::Empty, "[0] / ([1] × K)")});
}

ConstantNote fallConstant() {
    return {
        "K",
        {"7.97 ≈ 3.6 × √(9.81 / 2), km/h from m/s", "2.73 ≈ √(32.2 / 2) / 1.47, mph from ft/s"}};
}

FormulaNotes levelTakeoffNotes() {
    return {"d = v·t with h = ½·g·t²: the distance covered at the take-off speed while the "
            "vehicle falls h",
            "a level take-off, the velocity horizontal as the vehicle leaves the ground; no air "
            "drag; h is the fall of the centre of mass from take-off to landing",
            {fallConstant()}};
}

constexpr const char* kUphillRelation =
    "h + d·m/100 = g·d² / (2·v²): a take-off up the grade m lifts the path by d·m/100 above "
    "the fall h";
constexpr const char* kUphillAssumptions =
    "the take-off follows the grade m; the angle is small (cos² taken as 1); no air drag; h "
    "is the fall of the centre of mass";
constexpr const char* kDownhillRelation =
    "h − d·m/100 = g·d² / (2·v²): a take-off down the grade m lowers the path by d·m/100 "
    "within the fall h";
constexpr const char* kDownhillAssumptions =
    "the take-off follows the grade m, counted downhill whatever its sign; the angle is small "
    "(cos² taken as 1); no air drag; h is the fall of the centre of mass";

FormulaNotes gradedTakeoffNotes(const char* relation, const char* assumptions) {
    return {relation,
            assumptions,
            {fallConstant(), {"100", "percent: m is typed in percent (rise over run)"}}};
}

FormulaNotes gradeNotes() {
    return {"Rise = m/100·Run: a grade is the rise over the run",
            "m in percent; Rise and Run in the same unit",
            {{"K", "1, Rise and Run in the same unit"}, {"100", "percent: m is typed in percent"}}};
}

std::vector<FormulaDefinition> fall() {
    const Panel level{kFallSpeed, kFallLength, kFallHeight};
    const Panel graded{kFallSpeed, kFallLength, kFallHeight, kGrade};
    return {
        Formula("fa1", level, levelTakeoffBlock(), R"(s = {7.97d}/{sqrt{h}})")
            .listed(Category::Fall, 1, 1301, kMetric)
            .explained(levelTakeoffNotes())
            .relatedTo(
                {{"bi2, mc2", "+0.0773",
                  "their s from the same d and h, the vault's launch angle Ang = 0, against this "
                  "key's, any values: the vault uses 11.28 / √2 = 7.976 where this key has 7.97"}}),
        Formula("fa5", level, levelTakeoffBlock(), R"(s = {2.73d}/{sqrt{h}})")
            .listed(Category::Fall, 1, 1301, kEnglish)
            .explained(levelTakeoffNotes())
            .relatedTo(
                {{"bi6, mc6", "+0.238",
                  "their s from the same d and h, the vault's launch angle Ang = 0, against this "
                  "key's, any values: the vault uses 3.87 / √2 = 2.7365 where this key has 2.73"}}),
        Formula("fa2", graded, gradedTakeoffBlock(false), R"(s = {7.97d}/{sqrt{h + d m//100}})")
            .listed(Category::Fall, 2, 1302, kMetric)
            .explained(gradedTakeoffNotes(kUphillRelation, kUphillAssumptions)),
        Formula("fa6", graded, gradedTakeoffBlock(false), R"(s = {2.73d}/{sqrt{h + d m//100}})")
            .listed(Category::Fall, 2, 1302, kEnglish)
            .explained(gradedTakeoffNotes(kUphillRelation, kUphillAssumptions)),
        Formula("fa3", graded, gradedTakeoffBlock(true), R"(s = {7.97d}/{sqrt{h - d m//100}})")
            .listed(Category::Fall, 3, 1303, kMetric)
            .explained(gradedTakeoffNotes(kDownhillRelation, kDownhillAssumptions)),
        Formula("fa7", graded, gradedTakeoffBlock(true), R"(s = {2.73d}/{sqrt{h - d m//100}})")
            .listed(Category::Fall, 3, 1303, kEnglish)
            .explained(gradedTakeoffNotes(kDownhillRelation, kDownhillAssumptions)),
        Formula("fa4", {{"Rise", "Rise", kLength, E}, kGrade, {"Run", "Run", kLength, E}},
                gradeBlock(), R"(Rise = {m}/{100} * Run)")
            .listed(Category::Fall, 4, 1304)
            .explained(gradeNotes()),
    };
}

// -------------------------------------------------------------- pedestrian

// A thrown pedestrian leaves at the vehicle's speed and slides to rest; K turns
// m/s into KPH (3.6) or ft/s into MPH (0.681 ≈ 1 / 1.468).
constexpr double kMsToKph = 3.6;
constexpr double kFtsToMph = 0.681;

const SlotDefinition kPedestrianFriction{"f", "Friction coefficient between pedestrian and ground",
                                         kNoUnit, E};
const SlotDefinition kThrowDistance{"d", "Distance", kLength, E};

// The minimum (Searle) and maximum (Bratten) speeds show the same captions;
// only the minimum speed is a result box.
Panel throwPanel(Box speedBox) {
    return {{"s", "Speed", kRoadSpeed, speedBox}, kPedestrianFriction, kThrowDistance};
}

// Searle's minimum: the launch angle that needs the least speed for the whole
// distance, flight and slide, is tan θ = f; it brings 1 + f² into the
// denominator.
EquationBlock searleBlock() {
    return Block({K(kMsToKph, kFtsToMph)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × √(2 × [1] × g × [2] / (1 + [1]²))")});
}

// Bratten's maximum: the whole distance slid, v² = 2 f g d.
EquationBlock brattenBlock() {
    return Block({K(kMsToKph, kFtsToMph)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × √(2 × [1] × g × [2])"),
                  solve(1, When::Empty, "([0] / K)² / (2 × g × [2])"),
                  solve(2, When::Empty, "([0] / K)² / (2 × g × [1])")});
}

// Searle's minimum on a landing area sloped by X degrees.
EquationBlock slopedSearleBlock() {
    return Block(
        {K(kMsToKph, kFtsToMph)}, {},
        {solve(0, When::EmptyOrResultBox,
               "K × √(2 × [1] × g × (cos(rad([2])) + [1] × sin(rad([2]))) × [3] / (1 + [1]²))")});
}

constexpr const char* kSearleRelation =
    "v² = 2·f·g·d / (1 + f²): Searle's least launch speed that carries the pedestrian the "
    "distance d through flight and slide";
constexpr const char* kSearleAssumptions =
    "the pedestrian leaves from ground level at the angle that needs the least speed "
    "(tan θ = f) and slides to rest at the drag factor f; level ground; the result is a minimum";
constexpr const char* kBrattenRelation =
    "v² = 2·f·g·d: the whole throw distance taken as a slide at the drag factor f";
constexpr const char* kBrattenAssumptions =
    "the pedestrian leaves at the vehicle's speed and slides the whole distance at the drag "
    "factor f; level ground; the result is a maximum";
constexpr const char* kSlopedSearleRelation =
    "v² = 2·f·g·(cos X + f·sin X)·d / (1 + f²): Searle's least launch speed with the landing "
    "area sloped by X";
constexpr const char* kSlopedSearleAssumptions =
    "as Searle's minimum, on a landing area sloped X degrees (negative downhill); the result "
    "is a minimum";

ConstantNote throwSpeedConstant() {
    return {"K",
            {"3.6, km/h from m/s", "0.681 ≈ 1 / 1.4667 = 0.6818, mph from ft/s (taken as "
                                   "0.681)"}};
}

FormulaNotes throwNotes(const char* relation, const char* assumptions) {
    return {relation,
            assumptions,
            {throwSpeedConstant(), shared::GravityNote(), {"2", "from v² = 2·f·g·d"}}};
}

std::vector<FormulaDefinition> pedestrian() {
    const Panel sloped{{"s", "Speed", kRoadSpeed, R},
                       kPedestrianFriction,
                       {"X", "Grade of area where pedestrian landed (negative for downhill)",
                        degrees("Degrees"), E},
                       kThrowDistance};
    return {
        Formula("pd1", throwPanel(R), searleBlock(), R"(s = 3.6 sqrt{{2f g d}/{1 + f^2}})")
            .listed(Category::Pedestrian, 1, 1401, kMetric)
            .explained(throwNotes(kSearleRelation, kSearleAssumptions)),
        Formula("pd4", throwPanel(R), searleBlock(), R"(s = 0.681 sqrt{{2f g d}/{1 + f^2}})")
            .listed(Category::Pedestrian, 1, 1401, kEnglish)
            .explained(throwNotes(kSearleRelation, kSearleAssumptions)),
        Formula("pd2", throwPanel(E), brattenBlock(), R"(s = 3.6 sqrt{2f g d})")
            .listed(Category::Pedestrian, 2, 1402, kMetric)
            .explained(throwNotes(kBrattenRelation, kBrattenAssumptions))
            .relatedTo({{"sp1", "+0.0250",
                         "its s from the same f and d, against this key's, any values: sp1, the "
                         "skid, uses 15.95 where this key has 3.6 × √(2 × 9.81) = 15.946"}}),
        Formula("pd5", throwPanel(E), brattenBlock(), R"(s = 0.681 sqrt{2f g d})")
            .listed(Category::Pedestrian, 2, 1402, kEnglish)
            .explained(throwNotes(kBrattenRelation, kBrattenAssumptions))
            .relatedTo({{"sp8", "+0.0915",
                         "its s from the same f and d, against this key's, any values: sp8, the "
                         "skid, uses 5.47 where this key has 0.681 × √(2 × 32.2) = 5.465"}}),
        Formula("pd3", sloped, slopedSearleBlock(),
                R"(s = 3.6 sqrt{{2f g (cos X + f sin X) d}/{1 + f^2}})")
            .listed(Category::Pedestrian, 3, 1403, kMetric)
            .explained(throwNotes(kSlopedSearleRelation, kSlopedSearleAssumptions)),
        Formula("pd6", sloped, slopedSearleBlock(),
                R"(s = 0.681 sqrt{{2f g (cos X + f sin X) d}/{1 + f^2}})")
            .listed(Category::Pedestrian, 3, 1403, kEnglish)
            .explained(throwNotes(kSlopedSearleRelation, kSlopedSearleAssumptions)),
    };
}

// ---------------------------------------------------------------- rollover

// The rollover speeds are labelled in lower case.
constexpr UnitLabel kRolloverSpeed = unit("kph", "mph");
constexpr const char* kPathRadius = "Radius of path followed by vehicle's center of gravity";
constexpr const char* kCgHeight = "Height of overall vehicle's center of gravity";
constexpr const char* kHalfTrack = "Half of the track width";

// Navin: the vehicle tips when the moment of the lateral force about the outer
// wheels, on a curve super-elevated by e percent, outweighs that of its
// weight. K is √g turned into road speed: 3.6 × √9.81 (KPH, m) or
// √32.2 / 1.467 (MPH, ft).
EquationBlock navinBlock() {
    return Block({K(11.28, 3.87)}, {},
                 {solve(0, When::EmptyOrResultBox,
                        "K × √([1] × ([2] × [3] / 100 + [4]) / ([2] − [4] × [3] / 100))")});
}

// The simplified model on level ground: v² / R = g T / h.
EquationBlock simplifiedRolloverBlock() {
    return Block({K(kMsToKph, kFtsToMph)}, {},
                 {solve(0, When::EmptyOrResultBox, "K × √([1] × [2] × g / [3])"),
                  solve(1, When::Empty, "([0] / K)² × ([3] / ([2] × g))"),
                  solve(2, When::Empty, "([0] / K)² × ([3] / ([1] × g))"),
                  solve(3, When::Empty, "[1] × [2] × g / ([0] / K)²")});
}

// The static stability factor: the lateral acceleration, in g, at which the
// inner wheels lift.
EquationBlock tipOverBlock() {
    // clang-format off
    return Block({}, {},
                 {solve(0, When::Empty, "[1] / (2 × [2])"),
                  solve(1, When::Empty, "[0] × 2 × [2]"),
                  solve(2, When::Empty, "[1] / (2 × [0])")});
    // clang-format on
}

// f = s² / (127 R) in KPH and m, s² / (14.9 R) in MPH and ft: K is 1/127 or
// 1/14.9, kept to every digit of the double. The block works with the squared
// speed.
EquationBlock lateralAccelerationBlock() {
    return Block({K(0.007874015748031496, 0.06711409395973154), steps::assign(1, "[1]²")}, {},
                 {solve(0, When::EmptyOrResultBox, "K × [1] / [2]"),
                  solve(1, When::Empty, "√([0] × [2] / K)"),
                  solve(2, When::Empty, "K × [1] / [0]")});
}

FormulaNotes navinNotes() {
    return {"v² / (g·R) = (t + h·e) / (h − t·e): the vehicle tips when the moment of the "
            "lateral force about its outer wheels outweighs that of its weight, on a curve "
            "super-elevated by e",
            "a rigid vehicle (suspension and tyres do not deflect) whose tyres grip; t is half "
            "the track width; a steady curve of radius R",
            {{"K",
              {"11.28 ≈ 3.6 × √9.81 = 11.276, km/h from m/s",
               "3.87 ≈ √32.2 / 1.4667 = 3.869, mph from ft/s"}},
             {"100", "percent: e is typed in percent (rise over run)"}}};
}

FormulaNotes simplifiedRolloverNotes() {
    return {"v² / R = g·T / h: the lateral acceleration at which the inner wheels lift on "
            "level ground",
            "a rigid vehicle on level ground whose tyres grip; T is half the track width",
            {throwSpeedConstant(), shared::GravityNote()}};
}

FormulaNotes lateralAccelerationNotes() {
    return {"fLat = v² / (g·R): the lateral acceleration of a curve as a fraction of gravity",
            "a steady speed on a circular path of radius R",
            {{"K",
              {"0.007874 = 1 / 127, 127 ≈ 9.81 × 3.6² = 127.1 (km/h from m/s)",
               "0.06711 = 1 / 14.9, 14.9 ≈ 32.2 / 1.47² = 14.90 (mph from ft/s)"}}}};
}

FormulaNotes tipOverNotes() {
    return {"f = tw / (2·h): the static stability factor, the lateral acceleration in g at "
            "which the inner wheels lift",
            "a rigid vehicle on level ground; tw is the full track width and h the height of "
            "the centre of mass",
            {{"2", "half the track width is the lever of the weight"}}};
}

std::vector<FormulaDefinition> rollover() {
    const Panel navin{{"s", "Speed", kRolloverSpeed, R},
                      {"R", kPathRadius, kLength, E},
                      {"h", kCgHeight, kLength, E},
                      {"e", "Super-elevation", unit("%"), E},
                      {"t", kHalfTrack, kLength, E}};
    const Panel simplified{{"s", "Speed", kRolloverSpeed, E},
                           {"R", kPathRadius, kLength, E},
                           {"T", kHalfTrack, kLength, E},
                           {"h", kCgHeight, kLength, E}};
    const Panel lateral{{"fLat", "Lateral Acceleration Factor", kNoUnit, E},
                        {"s", "Speed", kRoadSpeed, E},
                        {"R", "Radius", kLength, E}};
    return {
        Formula("ro1", navin, navinBlock(), R"(s = 11.28 sqrt{{R (h e//100 + t)}/{h - t e//100}})")
            .listed(Category::Rollover, 1, 1801, kMetric)
            .explained(navinNotes())
            .relatedTo({{"ro3", "-0.0396",
                         "its s from the same R, h and half track with e = 0, against this key's, "
                         "any values: ro3 uses 3.6 × √9.81 = 11.276 where this key has 11.28"}}),
        Formula("ro2", navin, navinBlock(), R"(s = 3.87 sqrt{{R (h e//100 + t)}/{h - t e//100}})")
            .listed(Category::Rollover, 1, 1801, kEnglish)
            .explained(navinNotes())
            .relatedTo({{"ro4", "-0.146",
                         "its s from the same R, h and half track with e = 0, against this key's, "
                         "any values: ro4 uses 0.681 × √32.2 = 3.8644 where this key has 3.87"}}),
        Formula("ro3", simplified, simplifiedRolloverBlock(), R"(s = 3.6 sqrt{{R T g}/{h}})")
            .listed(Category::Rollover, 2, 1802, kMetric)
            .explained(simplifiedRolloverNotes())
            .relatedTo(
                {{"ro1", "+0.0396",
                  "its s from the same R, h and half track, e = 0 there, against this key's, any "
                  "values: ro1 (Navin) uses 11.28 where this key has 3.6 × √9.81 = 11.276"}}),
        Formula("ro4", simplified, simplifiedRolloverBlock(), R"(s = 0.681 sqrt{{R T g}/{h}})")
            .listed(Category::Rollover, 2, 1802, kEnglish)
            .explained(simplifiedRolloverNotes())
            .relatedTo(
                {{"ro2", "+0.147",
                  "its s from the same R, h and half track, e = 0 there, against this key's, any "
                  "values: ro2 (Navin) uses 3.87 where this key has 0.681 × √32.2 = 3.8644"}}),
        Formula("ro6", lateral, lateralAccelerationBlock(), R"(f_{Lat} = {s^2}/{127R})")
            .listed(Category::Rollover, 3, 1806, kMetric)
            .explained(lateralAccelerationNotes())
            .relatedTo({{"sp13", "+0.0542",
                         "its s from the same fLat (f there) and R, e = 0 there, against this "
                         "key's, any values: sp13, the critical curve speed, uses 3.6² × 9.81 = "
                         "127.14 where this key has 127"}}),
        Formula("ro7", lateral, lateralAccelerationBlock(), R"(f_{Lat} = {s^2}/{14.9R})")
            .listed(Category::Rollover, 3, 1806, kEnglish)
            .explained(lateralAccelerationNotes())
            .relatedTo({{"sp14", "+0.00402",
                         "its s from the same fLat (f there) and R, e = 0 there, against this "
                         "key's, any values: sp14, the critical curve speed, uses 32.2 / 1.47² = "
                         "14.901 where this key has 14.9"}}),
        Formula("ro5",
                {{"f", "Drag Factor", kNoUnit, E},
                 {"tw", "Track Width", kLength, E},
                 {"h", "Height to Center of Mass", kLength, E}},
                tipOverBlock(), R"(f = {t_w}/{2h})")
            .listed(Category::Rollover, 4, 1805)
            .explained(tipOverNotes()),
    };
}

// ---------------------------------------------------------- photogrammetry

// Map coordinates from photo coordinates by the projective transformation
// whose eight constants come from four known map points and their photo
// points. One sentence runs over the descriptions of C1 and C2.
Panel photogrammetryPanel() {
    return {{"Xm", "Map (field) point coordinate 'X'", kNoUnit, R},
            {"Ym", "Map (field) point coordinate 'Y'", kNoUnit, R},
            {"Xp", "Corresponding photo point coordinate 'X'", kNoUnit, E},
            {"Yp", "Corresponding photo point coordinate 'Y'", kNoUnit, E},
            {"C1", "Constant obtained by using map points and corresponding photo", kNoUnit, E},
            {"C2", "points to solve simultaneous linear equation", kNoUnit, E},
            {"C3", "", kNoUnit, E},
            {"C4", "", kNoUnit, E},
            {"C5", "", kNoUnit, E},
            {"C6", "", kNoUnit, E},
            {"C7", "", kNoUnit, E},
            {"C8", "", kNoUnit, E}};
}

// Both map coordinates are written every time, X first, over the common
// denominator den.
EquationBlock photogrammetryBlock() {
    return Block({}, {{"den", Expression("[7] × [2] + [8] × [3] + 1")}},
                 {custom(0, When::Always,
                         {steps::write(0, "([4] + [5] × [2] + [6] × [3]) / den"),
                          steps::write(1, "([9] + [10] × [2] + [11] × [3]) / den")})});
}

constexpr const char* kPhotogrammetryPicture =
    R"(X_m &= {C_1 + C_2 X_p + C_3 Y_p}/{C_4 X_p + C_5 Y_p + 1} \\)"
    R"(Y_m &= {C_6 + C_7 X_p + C_8 Y_p}/{C_4 X_p + C_5 Y_p + 1})";

FormulaNotes photogrammetryNotes() {
    return {"Xm = (C1 + C2·Xp + C3·Yp) / (C4·Xp + C5·Yp + 1), Ym likewise with C6 to C8: the "
            "projective transformation of the photograph's plane onto the road's",
            "the road is one plane; the photograph is free of lens distortion; C1 to C8 are "
            "solved from at least four reference points, no three in a line",
            {}};
}

std::vector<FormulaDefinition> photogrammetry() {
    return {
        Formula("ph1", photogrammetryPanel(), photogrammetryBlock(), kPhotogrammetryPicture)
            .listed(Category::Photogrammetry, 1, 601)
            .withTwoResults()
            .explained(photogrammetryNotes()),
        Formula("ph2", photogrammetryPanel(), photogrammetryBlock(), kPhotogrammetryPicture)
            .listed(Category::Photogrammetry, 2, 602)
            .withTwoResults()
            .explained(photogrammetryNotes()),
    };
}

} // namespace

FormulaFamily FallPedestrianRolloverPhoto() {
    FormulaFamily family;
    for (auto part : {fall, pedestrian, rollover, photogrammetry})
        for (FormulaDefinition& formula : part())
            family.formulas.push_back(std::move(formula));
    family.captions = {
        {601, "Photogrammetry"},
        {602, "Photogrammetry"},
        {1301, "Level takeoff"},
        {1302, "Uphill takeoff"},
        {1303, "Downhill takeoff"},
        {1304, "Grade"},
        {1401, "Minimum vehicle impact speed - Searle"},
        // Spelled as the program has always shown it.
        {1402, "Maximum vehicle imact speed - Bratten"},
        {1403, "Minimum vehicle impact speed with sloped landing - Searle"},
        {1801, "Navin Model"},
        {1802, "Simplified Rollover Model"},
        {1805, "Lateral acceleration factor (Tip Over)"},
        {1806, "Lateral acceleration factor"},
    };
    return family;
}

} // namespace velquor::families

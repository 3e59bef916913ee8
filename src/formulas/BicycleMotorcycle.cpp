// Bicycles and motorcycles: the speed of a bicycle from its gearing, the speed
// of a rider vaulted off the machine, the lean angle of a machine taking a
// curve, and the minimum speed of a motorcycle sliding to a stop. The vault and
// the lean angle are the same relations in both categories; speeds are road
// speeds, KPH or MPH, whatever the speed mode.
#include "formulas/FamilyFile.h"

#include <string>

namespace velquor::families {

namespace {

// --- Speed from gearing ------------------------------------------------------

Panel gearSpeedPanel() {
    return {{"s", "Speed", kRoadSpeed, E},
            {"Cadence", "Pedalling Rotations Per Minute", unit("RPM"), E},
            {"CRT", "Chainring Teeth", unit("#"), E},
            {"FWT", "Free-wheel Teeth", unit("#"), E},
            {"D", "Wheel Diameter", unit("cm", "in"), E}};
}

// s = (CRT / FWT) π D Cadence / K: the wheel turns CRT / FWT times per pedal
// turn. K turns a wheel's circumference per minute into speed: cm/min to KPH
// (metric) or in/min to MPH (English).
EquationBlock gearSpeedBlock() {
    return Block({K(1667, 1056)}, {},
                 {solve(0, When::Empty, "([2] / [3]) × [4] × π × [1] / K"),
                  solve(1, When::Empty, "[0] × K / (([2] / [3]) × [4] × π)"),
                  solve(2, When::Empty, "[0] × K / ([1] × [4] × π) × [3]"),
                  solve(3, When::Empty, "[1] × [2] × [4] × π / ([0] × K)"),
                  solve(4, When::Empty, "[0] × K / (([2] / [3]) × [1] × π)")});
}

// --- Rider vault -------------------------------------------------------------

constexpr const char* kVaultMetricPicture =
    R"(s = 11.28 sqrt{{d^2}/{2 cos^2 Ang (d tan Ang + h)}})";
constexpr const char* kVaultEnglishPicture =
    R"(s = 3.87 sqrt{{d^2}/{2 cos^2 Ang (d tan Ang + h)}})";

Panel vaultPanel() {
    return {{"s", "Speed", kRoadSpeed, R},
            {"d", "Distance", kLength, E},
            {"Ang", "Launch angle of cyclist off bike", degrees(), E},
            {"h", "Height of cyclist's center of gravity", kLength, E}};
}

// A cosine this close to 0 stands for a launch straight up (or down): the
// rounded π leaves cos(rad(90)) at about 1.6E-15 instead of 0, which would
// turn the vault formula's division into a speed of hundreds of millions.
constexpr double kZeroCosine = 1e-12;

// The rule `solved`, refused as a division by 0 when the cosine of the angle
// in `angleSlot` is 0.
Rule unlessCosineIsZero(int angleSlot, Rule solved) {
    const std::string cosine = "cos(rad([" + std::to_string(angleSlot) + "]))";
    solved.text += "; |" + cosine + "| < 1E-12: Cannot divide a number by 0";
    solved.zeroGuards.push_back({cosine, kZeroCosine});
    return solved;
}

// The launch speed of a projectile thrown at angle Ang from height h that
// lands d further on. K = √g in road speeds: 3.6 × √9.81 = 11.28 KPH,
// √32.2 / 1.4667 = 3.87 MPH.
EquationBlock vaultBlock() {
    return Block(
        {K(11.28, 3.87)}, {},
        {unlessCosineIsZero(
            2, solve(0, When::EmptyOrResultBox,
                     "K × √([1]² / (2 × cos(rad([2]))² × ([1] × tan(rad([2])) + [3])))"))});
}

// --- Lean angle --------------------------------------------------------------

constexpr const char* kLeanMetricPicture = R"(L_a = tan^{-1}({s^2}/{127R}))";
constexpr const char* kLeanEnglishPicture = R"(L_a = tan^{-1}({s^2}/{14.9R}))";

Panel leanPanel() {
    return {{"La", "Lean Angle", degrees(), R},
            {"s", "Speed", kRoadSpeed, E},
            {"R", "Radius", kLength, E}};
}

// tan La = v² / (g R): the lean that balances the sideways acceleration of the
// curve. K = g in road speeds squared: 9.81 × 3.6² = 127, 32.2 / 1.47² = 14.9.
EquationBlock leanBlock() {
    return Block(
        {K(127, 14.9)}, {},
        {solve(0, When::EmptyOrResultBox, "atan([1]² / (K × [2])) × 180 / 3.14159265358979"),
         tellAlways("You can only calculate for 'La'")});
}

// --- Slide to stop -----------------------------------------------------------

// The minimum speed of a motorcycle sliding to a stop is the speed of a skid
// with part of the weight on braking wheels.
constexpr const char* kSlideMetricPicture = R"(s = 15.95 sqrt{d f n//100})";
constexpr const char* kSlideEnglishPicture = R"(s = 5.47 sqrt{d f n//100})";

// --- Notes -------------------------------------------------------------------

FormulaNotes gearSpeedNotes() {
    return {"v = (CRT / FWT)·π·D·Cadence: the wheel turns CRT / FWT times for each turn of the "
            "pedals and rolls its circumference π·D each turn",
            "the wheel does not slip; D is the rolling diameter of the driven wheel; a steady "
            "cadence",
            {{"K",
              {"1667 ≈ 100000 / 60, cm per minute in one km/h",
               "1056 = 63360 / 60, in per minute in one mph"}}}};
}

// √g in road speeds, as the vault needs it.
ConstantNote rootGravityConstant() {
    return {"K",
            {"11.28 ≈ 3.6 × √9.81 = 11.276, km/h from m/s",
             "3.87 ≈ √32.2 / 1.4667 = 3.869, mph from ft/s"}};
}

FormulaNotes vaultNotes() {
    return {"v² = g·d² / (2·cos² Ang·(d·tan Ang + h)): the launch speed of a rider thrown at "
            "the angle Ang who lands d further on and h lower",
            "free flight from the launch to the first landing (no air drag); d is measured to "
            "where the rider first lands, not to rest; Ang is not ±90°",
            {rootGravityConstant(),
             {"2", "from the fall ½·g·t² during the flight time t = d / (v·cos Ang)"}}};
}

FormulaNotes leanNotes() {
    return {"tan La = v² / (g·R): the lean that balances the sideways acceleration of the curve",
            "a steady speed on a circular path of radius R; La is the lean of the combined "
            "centre of mass of machine and rider, tyre width left out",
            {{"K",
              {"127 ≈ 9.81 × 3.6² = 127.1, km/h from m/s",
               "14.9 ≈ 32.2 / 1.47² = 14.90, mph from ft/s"}},
             {"180", "degrees in π radians: La is shown in degrees"},
             {"3.14159265358979", "π to 15 digits"}}};
}

FormulaNotes slideNotes() {
    return {"v² = 2·f·g·d·n/100: the speed lost sliding to a stop with n percent of the weight "
            "slowing the machine",
            "the machine slides to rest at a constant drag factor f on a level road; energy lost "
            "to impacts on the way is not counted, so the speed is a minimum",
            {shared::BrakingWheelSkidConstant(),
             {"100", "percent: n is typed in percent of the total weight"}}};
}

} // namespace

FormulaFamily BicycleMotorcycle() {
    return {
        {
            Formula("bi1", gearSpeedPanel(), gearSpeedBlock(),
                    R"(s = {CRT}/{FWT} {\pi D Cadence}/{1667})")
                .listed(Category::Bicycle, 1, 1201, kMetric)
                .explained(gearSpeedNotes()),
            Formula("bi5", gearSpeedPanel(), gearSpeedBlock(),
                    R"(s = {CRT}/{FWT} {\pi D Cadence}/{1056})")
                .listed(Category::Bicycle, 1, 1201, kEnglish)
                .explained(gearSpeedNotes()),
            Formula("bi2", vaultPanel(), vaultBlock(), kVaultMetricPicture)
                .listed(Category::Bicycle, 2, 1202, kMetric)
                .explained(vaultNotes())
                .relatedTo(
                    {{"fa1", "-0.0773",
                      "its s from the same d and h with Ang = 0 (a level take-off), against this "
                      "key's, any values: fa1 uses 7.97 where this key has 11.28 / √2 = 7.976"}}),
            Formula("bi6", vaultPanel(), vaultBlock(), kVaultEnglishPicture)
                .listed(Category::Bicycle, 2, 1202, kEnglish)
                .explained(vaultNotes())
                .relatedTo(
                    {{"fa5", "-0.238",
                      "its s from the same d and h with Ang = 0 (a level take-off), against this "
                      "key's, any values: fa5 uses 2.73 where this key has 3.87 / √2 = 2.7365"}}),
            Formula("bi3", leanPanel(), leanBlock(), kLeanMetricPicture)
                .listed(Category::Bicycle, 3, 1203, kMetric)
                .explained(leanNotes()),
            Formula("bi4", leanPanel(), leanBlock(), kLeanEnglishPicture)
                .listed(Category::Bicycle, 3, 1203, kEnglish)
                .explained(leanNotes()),

            Formula("mc1", leanPanel(), leanBlock(), kLeanMetricPicture)
                .listed(Category::Motorcycle, 1, 1501, kMetric)
                .explained(leanNotes()),
            Formula("mc5", leanPanel(), leanBlock(), kLeanEnglishPicture)
                .listed(Category::Motorcycle, 1, 1501, kEnglish)
                .explained(leanNotes()),
            Formula("mc2", vaultPanel(), vaultBlock(), kVaultMetricPicture)
                .listed(Category::Motorcycle, 2, 1502, kMetric)
                .explained(vaultNotes())
                .relatedTo(
                    {{"fa1", "-0.0773",
                      "its s from the same d and h with Ang = 0 (a level take-off), against this "
                      "key's, any values: fa1 uses 7.97 where this key has 11.28 / √2 = 7.976"}}),
            Formula("mc6", vaultPanel(), vaultBlock(), kVaultEnglishPicture)
                .listed(Category::Motorcycle, 2, 1502, kEnglish)
                .explained(vaultNotes())
                .relatedTo(
                    {{"fa5", "-0.238",
                      "its s from the same d and h with Ang = 0 (a level take-off), against this "
                      "key's, any values: fa5 uses 2.73 where this key has 3.87 / √2 = 2.7365"}}),
            Formula("mc3", shared::BrakingWheelSkidPanel(), shared::BrakingWheelSkidBlock(),
                    kSlideMetricPicture)
                .listed(Category::Motorcycle, 3, 1503, kMetric)
                .explained(slideNotes())
                .relatedTo({{"di4, df3", "+0.634",
                             "their d (di4) or f (df3) from the same other inputs, n being e "
                             "there, against this key's, any values: they use 252.8 where this key "
                             "has 15.95² = 254.40"}}),
            Formula("mc4", shared::BrakingWheelSkidPanel(), shared::BrakingWheelSkidBlock(),
                    kSlideEnglishPicture)
                .listed(Category::Motorcycle, 3, 1503, kEnglish)
                .explained(slideNotes())
                .relatedTo({{"di7, df9", "-0.264",
                             "their d (di7) or f (df9) from the same other inputs, n being e "
                             "there, against this key's, any values: they use 30 where this key "
                             "has 5.47² = 29.92"}}),
        },
        {
            {1201, "Speed based upon gear position"},
            {1202, "Cyclist Vault"},
            {1203, "Lean angle determination"},
            {1501, "Lean angle determination"},
            {1502, "Cyclist Vault"},
            {1503, "Minimum speed (Slide to Stop)"},
        },
    };
}

} // namespace velquor::families

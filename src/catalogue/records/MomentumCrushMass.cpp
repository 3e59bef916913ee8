// Momentum, damage and crush, and centre-of-mass layouts. The crush keys that
// compute an equivalent barrier speed (da9, da10) use a speed layout.
#include "catalogue/records/Families.h"

namespace velquor::records {

namespace {
// E and R fill the fourth field of the slots below. The quoted "E" in da5 to da8 and "R" in cm3
// are box symbols on the panel and have nothing to do with these constants.
constexpr Box E = Box::Entry;
constexpr Box R = Box::Result;
// Momentum speeds are always KPH or MPH: the speed unit's ft/s - m/s variant
// belongs to the speed category alone.
const UnitLabel kRoadSpeed = unit("KPH", "MPH");
// Also labels the two boxes called Mass in mo7, so masses and weights are entered in the same kg
// or lbs.
const UnitLabel kWeight = unit("kg", "lbs");
const UnitLabel kDegrees = unit("degrees");
// Built on m/s and ft/s, not on road speeds, so mo9 gives its velocity box that pair instead of
// kRoadSpeed. For example, 1000 kg at 20 m/s is 20000 kg*m/s, while the same speed entered as 72
// KPH would multiply out to 72000.
const UnitLabel kMomentum = unit("kg*m/s", "lbs*ft/s");
// Metric crush is entered in cm although the metric stiffness labels are per metre, so the two
// need a factor of 100 between them: 50 kN/m over 150 cm is 50 * 1.5 = 75 kN. The English labels
// are both in inches and need none.
const UnitLabel kCrushLength = unit("cm", "in");
// A is a force per crush width, B a force per crush width per crush depth.
const UnitLabel kStiffnessA = unit("kN/m", "lb/in");
// B times a crush depth has the unit of A: 500 kN/m^2 at a depth of 30 cm gives 500 * 0.3 = 150
// kN/m. Change the two labels together.
const UnitLabel kStiffnessB = unit("kN/m^2", "lb/in^2");
// Crush-energy help topics, opened beside the panel when the formula is chosen.
constexpr int kTwoMeasurementsHelp = 1002;
// The ids run against the order of the tables: 1001 goes with the six depths C1 to C6 of da7 and
// da8, 1002 with the two depths of da5 and da6.
constexpr int kSixMeasurementsHelp = 1001;

// Each record gives its keys first, then its slots. A key may stand in one record only, here or in
// any other family, because FindFormulaRecord throws on a second use. Vehicle 1 has no approach
// angle in any of these layouts, while mo1, mo4, mo6 and mo11 ask for that of vehicle 2, so the
// paired records are not mirror images. mo7, mo8 and mo9 tag every slot as an entry.
std::vector<FormulaRecord> momentum() {
    return {
        {{"mo1", "mo2"},
         {{"V1", "Pre Impact Velocity - vehicle 1", kRoadSpeed, R},
          {"V2", "Pre Impact Velocity - vehicle 2", kRoadSpeed, R},
          {"V3", "Post Impact Velocity - vehicle 1", kRoadSpeed, E},
          {"V4", "Post Impact Velocity - vehicle 2", kRoadSpeed, E},
          {"W1", "Weight - vehicle 1", kWeight, E},
          {"W2", "Weight - vehicle 2", kWeight, E},
          {"X", "Departure Angle - vehicle 1", kDegrees, E},
          {"Z", "Departure Angle - vehicle 2", kDegrees, E},
          {"Y", "Approach Angle - vehicle 2", kDegrees, E}}},

        {{"mo3"},
         {{"/\\P", "Delta P (Change in P)", kMomentum, R},
          {"P1", "Pre Impact Momentum", kMomentum, E},
          {"P3", "Post Impact Momentum", kMomentum, E},
          {"D1", "Departure Angle - vehicle 1", kDegrees, E}}},

        {{"mo4"},
         {{"/\\P", "Delta P (Change in P)", kMomentum, R},
          {"P2", "Pre Impact Momentum", kMomentum, E},
          {"P4", "Post Impact Momentum", kMomentum, E},
          {"D2", "Departure Angle - vehicle 2", kDegrees, E},
          {"A2", "Approach Angle - vehicle 2", kDegrees, E}}},

        {{"mo5"},
         {{"/\\V", "Delta V (Change in Speed)", kRoadSpeed, R},
          {"V1", "Impact Speed", kRoadSpeed, E},
          {"V3", "Post Impact Speed", kRoadSpeed, E},
          {"D1", "Departure Angle - vehicle 1", kDegrees, E}}},

        {{"mo6"},
         {{"/\\V", "Delta V (Change in Speed)", kRoadSpeed, R},
          {"V2", "Impact Speed", kRoadSpeed, E},
          {"V4", "Post Impact Speed", kRoadSpeed, E},
          {"D2", "Departure Angle - vehicle 2", kDegrees, E},
          {"A2", "Approach Angle - vehicle 2", kDegrees, E}}},

        {{"mo7"},
         {{"V1", "Pre Impact Speed - vehicle 1", kRoadSpeed, E},
          {"V2", "Pre Impact Speed - vehicle 2", kRoadSpeed, E},
          {"V3", "Post Impact Speed - vehicle 1", kRoadSpeed, E},
          {"V4", "Post Impact Speed - vehicle 2", kRoadSpeed, E},
          {"M1", "Mass - vehicle 1", kWeight, E},
          {"M2", "Mass - vehicle 2", kWeight, E}}},

        {{"mo8"},
         {{"CoR", "Coefficient of Restitution", kNoUnit, E},
          {"V1", "Pre Impact Velocity - vehicle 1", kRoadSpeed, E},
          {"V2", "Pre Impact Velocity - vehicle 2", kRoadSpeed, E},
          {"V3", "Post Impact Velocity - vehicle 1", kRoadSpeed, E},
          {"V4", "Post Impact Velocity - vehicle 2", kRoadSpeed, E}}},

        {{"mo9"},
         {{"P", "Momentum", kMomentum, E},
          {"V", "Velocity", unit("m/s", "ft/s"), E},
          {"W", "Weight", kWeight, E}}},

        {{"mo10"},
         {{"PDOF1", "PDOF - vehicle 1", kDegrees, R},
          {"V3", "Post Impact Speed - vehicle 1", kRoadSpeed, E},
          {"/\\V1", "Delta V - vehicle 1", kRoadSpeed, E},
          {"D1", "Departure Angle - vehicle 1", kDegrees, E}}},

        {{"mo11"},
         {{"P2", "PDOF - vehicle 2", kDegrees, R},
          {"V4", "Post Impact Speed - vehicle 2", kRoadSpeed, E},
          {"/\\V2", "Delta V - vehicle 2", kRoadSpeed, E},
          {"D2", "Departure Angle - vehicle 2", kDegrees, E},
          {"A2", "Approach Angle - vehicle 2", kDegrees, E}}},
    };
}

// The first layout serves four keys and has two result slots, A and B. In the records for da5 to
// da8 those same symbols are entries. The empty braces before the help id hold the place of the
// field between the slots and the id: initialisers go by position, so without them the id would
// land in the wrong field.
std::vector<FormulaRecord> damageAndCrush() {
    return {
        {{"da1", "da2", "da3", "da4"},
         {{"A", "", kStiffnessA, R},
          {"B", "", kStiffnessB, R},
          {"w", "Weight", kWeight, E},
          {"bo", "", kRoadSpeed, E},
          {"s", "Impact Speed", kRoadSpeed, E},
          {"L", "Width of crush damage", kCrushLength, E},
          {"C", "Average depth of crush damage", kCrushLength, E}}},

        {{"da5", "da6"},
         {{"E", "Crush energy", unit("joules", "ft*lbs"), R},
          {"A", "Stiffness coefficient", kStiffnessA, E},
          {"B", "Stiffness coefficient", kStiffnessB, E},
          {"L", "Overall width of crush damage", kCrushLength, E},
          {"C1", "Crush depth", kCrushLength, E},
          {"C2", "Crush depth", kCrushLength, E},
          {"Ang", "Angle of crush", kDegrees, E}},
         {},
         kTwoMeasurementsHelp},

        {{"da7", "da8"},
         {{"E", "Crush energy", unit("joules", "ft*lbs"), R},
          {"A", "Stiffness coefficient", kStiffnessA, E},
          {"B", "Stiffness coefficient", kStiffnessB, E},
          {"L", "Overall width of crush damage", kCrushLength, E},
          {"C1", "Crush depth", kCrushLength, E},
          {"C2", "Crush depth", kCrushLength, E},
          {"C3", "Crush depth", kCrushLength, E},
          {"C4", "Crush depth", kCrushLength, E},
          {"C5", "Crush depth", kCrushLength, E},
          {"C6", "Crush depth", kCrushLength, E},
          {"Ang", "Angle of crush", kDegrees, E}},
         {},
         kSixMeasurementsHelp},
    };
}

std::vector<FormulaRecord> centreOfMass() {
    // Used by cm1 and cm2 only. The four lengths of cm3 (dn, R, L and h) all take heightLength, so
    // one panel never mixes feet and inches: a wheel base of 9 ft in cm2 is entered as 108 inches
    // in cm3.
    const UnitLabel length = unit("m", "ft");
    // The height formula measures its lengths in inches in the English system.
    const UnitLabel heightLength = unit("m", "inches");
    return {
        {{"cm1"},
         {{"da", "Distance from left side wheels to center of mass", length, E},
          {"Wrt", "Weight on right side wheels", kWeight, E},
          {"Wt", "Total vehicle weight", kWeight, E},
          {"T", "Track Width", length, E}}},

        {{"cm2"},
         {{"db", "Distance from front axle to center of mass", length, E},
          {"Wr", "Weight on rear axle", kWeight, E},
          {"Wt", "Total vehicle weight", kWeight, E},
          {"L", "Wheel base", length, E}}},

        {{"cm3"},
         {{"dn", "Distance from ground to center of mass", heightLength, R},
          {"R", "Distance from ground to center of rear axle, vehicle level", heightLength, E},
          {"L", "Wheel base", heightLength, E},
          {"Wn", "Weight on front axle, vehicle raised", kWeight, E},
          {"Wf", "Weight on front axle, vehicle level", kWeight, E},
          {"h", "Distance from ground to center of rear axle, vehicle raised", heightLength, E},
          {"Wt", "Total vehicle weight", kWeight, E}}},
    };
}

} // namespace

// Joins the three groups in the order momentum, damage and crush, centre of mass: 10 + 3 + 3 = 16
// records for 22 keys.
std::vector<FormulaRecord> momentumCrushMass() {
    std::vector<FormulaRecord> all = momentum();
    // The vector that part() returns lives until the inner loop ends, so its records can be moved
    // out instead of copied.
    for (auto part : {damageAndCrush, centreOfMass})
        for (FormulaRecord& record : part())
            all.push_back(std::move(record));
    return all;
}

} // namespace velquor::records

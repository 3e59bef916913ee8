// Drag-factor, kinetic-energy and radius layouts. The drag-factor and energy
// keys that reuse a distance or acceleration layout are listed with that layout.
#include "catalogue/records/Families.h"

namespace velquor::records {

namespace {
// The short aliases keep the rows readable. The unnamed namespace keeps them local, so other
// record files can define their own E and R.
constexpr Box E = Box::Entry;
// Only the effective drag factor of df4 uses this box here. The quoted "R" in the rows is a radius
// symbol and unrelated.
constexpr Box R = Box::Result;
// The metric unit comes first and the English one second, as in the other two-unit labels here.
const UnitLabel kLength = unit("m", "ft");
// These speeds are always KPH or MPH, whatever category is checked.
const UnitLabel kRoadSpeed = unit("KPH", "MPH");
} // namespace

// Box order matters: the first box is slot 0, the quantity the key's picture is solved for. That
// is why df11 and df12 stay separate although their captions match: their pictures subtract the
// speeds in opposite directions, and the speed boxes follow that order. Keys in one group share
// captions but not constants: df13 divides by 252.8d and df14 by 30d, so 80 KPH to rest over 36 m
// gives about 0.70.
std::vector<FormulaRecord> dragEnergyRadius() {
    return {
        {{"df1"},
         {{"F", "Force", unit("kg", "lbs"), E},
          {"f", "Drag factor (coefficient of friction)", kNoUnit, E},
          {"W", "Weight", unit("kg", "lbs"), E}}},

        {{"df4"},
         {{"fe", "Effective drag factor", kNoUnit, R},
          {"ff", "Drag factor, front axle", kNoUnit, E},
          {"fr", "Drag factor, rear axle", kNoUnit, E},
          {"dh", "Horizontal distance from the front axle to center of mass", kLength, E},
          {"h", "Height of the center of mass from the ground", kLength, E},
          {"Wb", "Wheel base", kLength, E}}},

        {{"df7", "df10", "ra2", "ra3"},
         {{"s", "Speed", kRoadSpeed, E},
          {"R", "Radius of the center of mass (equation - Radius of Curve)", kLength, E},
          {"f", "Coefficient of Friction", kNoUnit, E},
          {"e", "Super-elevation", unit("%"), E}}},

        {{"df11", "df15"},
         {{"f", "Drag Factor", kNoUnit, E},
          {"Si", "Initial Speed", kRoadSpeed, E},
          {"Se", "End Speed", kRoadSpeed, E},
          {"t", "Time", unit("s"), E}}},

        {{"df12", "df16"},
         {{"f", "Drag Factor", kNoUnit, E},
          {"Se", "End Speed", kRoadSpeed, E},
          {"Si", "Initial Speed", kRoadSpeed, E},
          {"t", "Time", unit("s"), E}}},

        {{"df13", "df14"},
         {{"f", "Drag Factor", kNoUnit, E},
          {"Si", "Initial Speed", kRoadSpeed, E},
          {"Se", "End Speed", kRoadSpeed, E},
          {"d", "Distance", kLength, E}}},

        {{"ke2", "ke4"},
         {{"V", "Velocity", unit("m/s", "ft/s"), E},
          {"Ke", "Kinetic energy", unit("Joules", "ft*lbs"), E},
          {"M", "Mass", unit("kg", "lbs"), E}}},

        {{"ra1"},
         {{"R", "Radius", kLength, E},
          {"C", "Chord", kLength, E},
          {"M", "Middle ordinate", kLength, E}}},

        {{"ra4"},
         {{"R", "Radius", kLength, E},
          {"L", "Length along curve", kLength, E},
          {"Ang", "Change in angle over curve", unit("degrees"), E}}},
    };
}

} // namespace velquor::records

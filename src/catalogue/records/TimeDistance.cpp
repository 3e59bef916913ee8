// Time and distance layouts, shared by the drag-factor and kinetic-energy keys
// that use them. (ti1 takes the layout of ac2.)
//
// The speed slots here always read "KPH"/"MPH", whatever category is checked:
// these formulas work in road speeds, not in the speed unit of the speed menus.
#include "catalogue/records/Families.h"

namespace velquor::records {

namespace {
constexpr Box E = Box::Entry;
constexpr Box R = Box::Result;

constexpr UnitLabel kRoadSpeed = unit("KPH", "MPH");
const SlotDefinition kDragFactor{"f", "Drag factor (coefficient of friction)", kNoUnit, E};
const SlotDefinition kSpeed{"s", "Speed", kRoadSpeed, E};
const SlotDefinition kDistance{"d", "Distance", unit("m", "ft"), E};
const SlotDefinition kTime{"t", "Time", unit("s"), E};
} // namespace

std::vector<FormulaRecord> timeAndDistance() {
    // clang-format off
    return {
        {{"di1", "ti2"},
         {kDistance,
          kTime,
          {"Vi", "Initial velocity", unit("m/s", "ft/s"), E},
          {"Ve", "End velocity", unit("m/s", "ft/s"), E}}},

        {{"di2", "ti3"},
         {kDistance,
          {"V", "Constant velocity", unit("m/s", "ft/s"), E},
          kTime}},

        {{"di3", "di6", "df2", "df8"},
         {kDragFactor,
          kSpeed,
          kDistance}},

        {{"di4", "di7", "df3", "df9"},
         {kDragFactor,
          kSpeed,
          kDistance,
          {"e", "Percent of total weight on braking wheel", unit("%"), E}}},

        {{"di5", "di13", "df6", "df17", "ke1", "ke3"},
         {{"Ke", "Kinetic energy", unit("joules", "ft*lbs"), E},
          kDragFactor,
          {"W", "Mass", unit("kg", "lbs"), E},
          kDistance}},

        {{"di8"},
         {{"d", "Distance", unit("m", "ft"), R},
          {"v1", "Velocity - passing vehicle", unit("m/s", "ft/s"), E},
          {"v2", "Velocity - passed vehicle", unit("m/s", "ft/s"), E},
          {"dy", "Lateral Distance", unit("m", "ft"), E},
          {"fLat", "Surface Coefficient of Friction", kNoUnit, E},
          {"L1", "Length - passing vehicle", unit("m", "ft"), E},
          {"L2", "Length - passed vehicle", unit("m", "ft"), E},
          {"L3", "Length - before/after safety distance", unit("m", "ft"), E}}},

        {{"di9", "di12"},
         {kDistance,
          kSpeed,
          kTime}},

        {{"di10", "di11"},
         {kDistance,
          kSpeed,
          {"L", "Lateral Distance", unit("m", "ft"), E},
          // A fraction of g, like a drag factor: the block's constants hold g.
          {"a", "Acceleration Factor", kNoUnit, E}}},
    };
    // clang-format on
}

} // namespace velquor::records

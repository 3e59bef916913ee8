// Bicycle layouts, shared by the motorcycle keys of the same formulas. The
// motorcycle slide-to-stop keys use a speed layout instead.
#include "catalogue/records/Families.h"

namespace velquor::records {

namespace {
constexpr Box E = Box::Entry;
constexpr Box R = Box::Result;
} // namespace

std::vector<FormulaRecord> bicycleMotorcycle() {
    return {
        {{"bi1", "bi5"},
         {{"s", "Speed", unit("KPH", "MPH"), E},
          {"Cadence", "Pedalling Rotations Per Minute", unit("RPM"), E},
          {"CRT", "Chainring Teeth", unit("#"), E},
          {"FWT", "Free-wheel Teeth", unit("#"), E},
          {"D", "Wheel Diameter", unit("cm", "in"), E}}},

        {{"bi2", "bi6", "mc2", "mc6"},
         {{"s", "Speed", unit("KPH", "MPH"), R},
          {"d", "Distance", unit("m", "ft"), E},
          {"Ang", "Launch angle of cyclist off bike", unit("degrees"), E},
          {"h", "Height of cyclist's center of gravity", unit("m", "ft"), E}}},

        {{"bi3", "bi4", "mc1", "mc5"},
         {{"La", "Lean Angle", unit("degrees"), R},
          {"s", "Speed", unit("KPH", "MPH"), E},
          {"R", "Radius", unit("m", "ft"), E}}},
    };
}

} // namespace velquor::records

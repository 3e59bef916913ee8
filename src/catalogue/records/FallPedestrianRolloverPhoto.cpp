// Fall, pedestrian, rollover and photogrammetry layouts.
#include "catalogue/records/Families.h"

namespace velquor::records {

namespace {

// Marks the ordinary boxes. In many layouts slot 0 has this kind too, so it does not by itself
// mean that a box is an input of the pictured formula.
constexpr Box E = Box::Entry;
// Marks a result box. The photogrammetry layout has two of them, since one photo point yields both
// map coordinates.
constexpr Box R = Box::Result;

// Captions used by more than one layout are named once, so that their wording cannot drift apart.
const char* const kFallSpeed = "Fall Speed";
const char* const kFallLength = "Length of Fall - horizontal distance";
const char* const kFallHeight = "Fall Height";
// Used by pedestrianRecord and by the separate pd3 and pd6 layout, which needs an extra grade box.
const char* const kPedestrianFriction = "Friction coefficient between pedestrian and ground";
const char* const kPathRadius = "Radius of path followed by vehicle's center of gravity";
const char* const kCgHeight = "Height of overall vehicle's center of gravity";
// The same caption serves symbol t in ro1 and T in ro3, and both expect half the width. The ro5
// layout takes the full width instead and its formula halves it: a 1.5 m track with h = 0.6 m
// gives 1.5 / 1.2 = 1.25, the same as 0.75 / 0.6.
const char* const kHalfTrack = "Half of the track width";

// The minimum-speed (Searle) and maximum-speed (Bratten) keys show the same
// captions; only Searle's speed is a result box, so the layout is written once
// and entered under two key groups with their own box for slot 0.
FormulaRecord pedestrianRecord(std::vector<std::string> keys, Box speedBox) {
    // The keys arrive by value and are handed on by the move, so they must not be read afterwards.
    // Only slot 0 takes speedBox; friction and distance are entry boxes in both groups.
    return {std::move(keys),
            {{"s", "Speed", unit("KPH", "MPH"), speedBox},
             {"f", kPedestrianFriction, kNoUnit, E},
             {"d", "Distance", unit("m", "ft"), E}}};
}

} // namespace

// Slots follow the order of the boxes, so reordering them changes which value is slot 0. The four
// keys fa2, fa6, fa3 and fa7 share one layout because their formulas differ only in the constant
// and in the sign of the grade term. For fa1, d = 20 m and h = 4 m give 7.97 * 20 / 2 = 79.7 KPH.
std::vector<FormulaRecord> fallPedestrianRolloverPhoto() {
    return {
        {{"fa1", "fa5"},
         {{"s", kFallSpeed, unit("KPH", "MPH"), E},
          {"d", kFallLength, unit("m", "ft"), E},
          {"h", kFallHeight, unit("m", "ft"), E}}},

        {{"fa2", "fa6", "fa3", "fa7"},
         {{"s", kFallSpeed, unit("KPH", "MPH"), E},
          {"d", kFallLength, unit("m", "ft"), E},
          {"h", kFallHeight, unit("m", "ft"), E},
          {"m", "Grade", unit("%"), E}}},

        {{"fa4"},
         {{"Rise", "Rise", unit("m", "ft"), E},
          {"m", "Grade", unit("%"), E},
          {"Run", "Run", unit("m", "ft"), E}}},

        pedestrianRecord({"pd1", "pd4"}, R),
        pedestrianRecord({"pd2", "pd5"}, E),

        {{"pd3", "pd6"},
         {{"s", "Speed", unit("KPH", "MPH"), R},
          {"f", kPedestrianFriction, kNoUnit, E},
          {"X", "Grade of area where pedestrian landed (negative for downhill)", unit("Degrees"),
           E},
          {"d", "Distance", unit("m", "ft"), E}}},

        {{"ro1", "ro2"},
         {{"s", "Speed", unit("kph", "mph"), R},
          {"R", kPathRadius, unit("m", "ft"), E},
          {"h", kCgHeight, unit("m", "ft"), E},
          {"e", "Super-elevation", unit("%"), E},
          {"t", kHalfTrack, unit("m", "ft"), E}}},

        {{"ro3", "ro4"},
         {{"s", "Speed", unit("kph", "mph"), E},
          {"R", kPathRadius, unit("m", "ft"), E},
          {"T", kHalfTrack, unit("m", "ft"), E},
          {"h", kCgHeight, unit("m", "ft"), E}}},

        {{"ro5"},
         {{"f", "Drag Factor", kNoUnit, E},
          {"tw", "Track Width", unit("m", "ft"), E},
          {"h", "Height to Center of Mass", unit("m", "ft"), E}}},

        {{"ro6", "ro7"},
         {{"fLat", "Lateral Acceleration Factor", kNoUnit, E},
          {"s", "Speed", unit("KPH", "MPH"), E},
          {"R", "Radius", unit("m", "ft"), E}}},

        // One sentence runs over the descriptions of C1 and C2.
        {{"ph1", "ph2"},
         {{"Xm", "Map (field) point coordinate 'X'", kNoUnit, R},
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
          {"C8", "", kNoUnit, E}}},
    };
}

} // namespace velquor::records

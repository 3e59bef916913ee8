#pragma once

// Panels and rules that formulas of several families have in common: the
// same relation offered in more than one category (acceleration from drag is
// also a drag-factor formula; the skid distance is also a drag factor). Each
// family file uses them under its own keys.
#include "formulas/Formula.h"

namespace velquor::shared {

// Units of the panels below.
inline constexpr UnitLabel kRoadSpeed = unit("KPH", "MPH"); // whatever category is checked
inline constexpr UnitLabel kLength = unit("m", "ft");
inline constexpr UnitLabel kVelocity = unit("m/s", "ft/s");
inline constexpr UnitLabel kAccelerationRate = unit("m/s/s", "ft/s/s");

// The pictures of the shared relations, in the markup of the formula pictures.
inline constexpr const char* kAccelerationFromDragPicture = R"(a = g * f)";
inline constexpr const char* kAccelerationFromSpeedsPicture = R"(a = {V_e - V_i}/t)";
inline constexpr const char* kDistanceFromSpeedsPicture = R"(d = 0.5 t (V_i + V_e))";
inline constexpr const char* kConstantSpeedPicture = R"(d = V * t)";
inline constexpr const char* kSkidDragMetricPicture = R"(f = {s^2}/{252.8d})";
inline constexpr const char* kSkidDragEnglishPicture = R"(f = {s^2}/{30d})";
inline constexpr const char* kWheelDragMetricPicture = R"(f = {s^2}/{252.8d * e//100})";
inline constexpr const char* kWheelDragEnglishPicture = R"(f = {s^2}/{30d * e//100})";
// Energy from skid: metric mass in kg needs g, English weight in lbs does not.
inline constexpr const char* kSkidEnergyMetricPicture = R"(K_e = g f W d)";
inline constexpr const char* kSkidEnergyEnglishPicture = R"(K_e = f W d)";
// Equivalent barrier speed: metric with g = 1 (mass in kg, energy in joules),
// English with g (weight in lbs, energy in ft*lbs) and K = 1/1.47.
inline constexpr const char* kBarrierMetricPicture = R"(s = 3.6 sqrt{{2E}/M})";
inline constexpr const char* kBarrierEnglishPicture = R"(s = {1}/{1.47} sqrt{{2g E}/W})";

// a = g × f (ac1, df5).
Panel AccelerationFromDragPanel();
EquationBlock AccelerationFromDragBlock();

// a = (Ve − Vi) / t (ac2, ti1).
Panel AccelerationFromSpeedsPanel();
EquationBlock AccelerationFromSpeedsBlock();

// (Se² − Si²) over K × d: K = 2 for an acceleration in m/s² or ft/s² (ac4);
// 252.8 (metric) or 30 (English) for a drag factor from speeds in KPH or MPH.
EquationBlock SpeedsOverDistanceBlock(double metricK, double englishK);

// d = ½ t (Vi + Ve) (di1, ti2).
Panel DistanceFromSpeedsPanel();
EquationBlock DistanceFromSpeedsBlock();

// d = V × t (di2, ti3), and every product of that shape: x = K × y × z.
Panel ConstantSpeedPanel();
EquationBlock ProductBlock(double K);

// f = s² / (K d): the skid with all wheels locked (di3, di6, df2, df8).
Panel SkidDistancePanel();
EquationBlock SkidDistanceBlock();

// The same with only a percentage of the weight on braking wheels (di4, di7,
// df3, df9).
Panel WheelSkidPanel();
EquationBlock WheelSkidBlock();

// Ke = g f W d (di5, di13, df6, df17, ke1, ke3). With a weight in lbs the
// energy in ft*lbs needs no g.
Panel SkidEnergyPanel();
EquationBlock SkidEnergyBlock(bool weightInPounds);

// s = K √(d f n/100) in road speeds: a skid with n percent of the weight on
// braking wheels (sp7, sp10, sp34, mc3, mc4).
Panel BrakingWheelSkidPanel();
EquationBlock BrakingWheelSkidBlock();

// Equivalent barrier speed from crush energy (sp41, sp42, da9, da10).
Panel BarrierSpeedPanel();
EquationBlock BarrierSpeedBlock();

// The notes of the relations above, for every definition that uses them.
// g as the rules use it when no preparation changes it.
ConstantNote GravityNote();
FormulaNotes AccelerationFromDragNotes();
FormulaNotes AccelerationFromSpeedsNotes();
FormulaNotes DistanceFromSpeedsNotes();
FormulaNotes ConstantSpeedNotes(); // d = V × t, K = 1
// K of the road-speed skid relations, 252.8 (km/h, m) and 30 (mph, ft).
ConstantNote SkidConstant();
FormulaNotes SkidDistanceNotes();
FormulaNotes WheelSkidNotes();
FormulaNotes SkidEnergyNotes(bool weightInPounds);
// The constant of BrakingWheelSkidBlock; the relation is told by each use.
ConstantNote BrakingWheelSkidConstant();
FormulaNotes BarrierSpeedNotes();

} // namespace velquor::shared

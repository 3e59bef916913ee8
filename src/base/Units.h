#pragma once

namespace velquor {

// The measurement system. Stored in settings as the menu index (0 English,
// 1 metric); the main window's field used -1 for metric and 0 for English.
enum class Units { Metric, English };

// Which speed category was chosen last: "Speed (MPH - KPH)" or
// "Speed (ft/s - m/s)". Other categories leave it as it was.
enum class SpeedMode { MphKph, FtsMs };

inline const char* unitsName(Units u) {
    return u == Units::Metric ? "metric" : "english";
}

// The acceleration of gravity every formula starts from: m/s² or ft/s².
inline constexpr double Gravity(Units u) {
    return u == Units::Metric ? 9.81 : 32.2;
}

} // namespace velquor

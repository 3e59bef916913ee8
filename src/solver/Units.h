#pragma once

namespace velquor {

// The measurement system. Stored in settings as the menu index (0 English,
// 1 metric); the original field values were -1 metric, 0 English.
enum class Units { Metric, English };

// Which speed category was chosen last: "Speed (MPH - KPH)" or
// "Speed (ft/s - m/s)". Other categories leave it as it was.
enum class SpeedMode { MphKph, FtsMs };

inline const char* unitsName(Units u) {
    return u == Units::Metric ? "metric" : "english";
}

} // namespace velquor

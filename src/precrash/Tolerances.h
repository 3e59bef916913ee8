#pragma once

#include "precrash/PrecrashTable.h"

#include <optional>
#include <string>

namespace velquor::precrash {

// How far a recorded value may be from the truth. The defaults are the
// accuracy a US event data recorder must meet (49 CFR 563: indicated speed
// within ±1 km/h), the recording's sampling (a sample may show the speed of
// up to one interval earlier) and no wheel slip unless the user states one.
struct Tolerances {
    enum class SpeedKind { Absolute, Percent };
    SpeedKind speedKind = SpeedKind::Absolute;
    double speedValue = 1.0; // ± in speedUnit, or ± percent of the reading
    SpeedUnit speedUnit = SpeedUnit::KilometresPerHour;
    // The recorded value at record time t is the true one at some time within
    // t − lagIntervals · interval .. t.
    double lagIntervals = 1.0;
    // The trigger (record time 0) may lie this far, either way, from the
    // moment it stands for.
    double triggerOffsetSeconds = 0.0;
    // Under braking the wheels turn slower than the vehicle moves, so the
    // recorded speed may read low: true speed = recorded / (1 − slip).
    double slipPercent = 0.0;
    // Where these values come from, as the report says it.
    std::string source = "defaults: speed ±1 km/h (49 CFR 563), recording lag up to one "
                         "sample interval, trigger offset 0 s, wheel slip 0 %";
};

// Why a tolerance cannot be used; none when all can.
std::optional<std::string> ToleranceFault(const Tolerances& tolerances);

// "±1 km/h", "±2 %".
std::string SpeedToleranceText(const Tolerances& tolerances);

} // namespace velquor::precrash

#pragma once

#include <string>

namespace velquor::precrash::testing {

// 11 samples at 0.5 s from -5 s to the trigger: 72 km/h to -2 s, then braking
// at 0.7 g, speeds printed to whole km/h as a recorder stores them.
inline const std::string kBrakingFromSeventyTwo = "Time (sec),Speed (KPH),Service brake\n"
                                                  "-5.0,72,OFF\n"
                                                  "-4.5,72,OFF\n"
                                                  "-4.0,72,OFF\n"
                                                  "-3.5,72,OFF\n"
                                                  "-3.0,72,OFF\n"
                                                  "-2.5,72,OFF\n"
                                                  "-2.0,72,OFF\n"
                                                  "-1.5,60,ON\n"
                                                  "-1.0,47,ON\n"
                                                  "-0.5,35,ON\n"
                                                  "0.0,23,ON\n";

} // namespace velquor::precrash::testing

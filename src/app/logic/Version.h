#pragma once

#include <string>

namespace velquor {

// The program's version, "1.2.0", from the one place it is set (the build).
std::string VersionNumber();
// "Version 1.2.0", as the splash and the about box show it.
std::string VersionText();
// The platform the program runs on, for the splash ("Linux").
std::string PlatformName();

} // namespace velquor

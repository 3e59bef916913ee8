#pragma once

#include <string>

namespace velquor {

// The program's version, "1.2.0", from the one place it is set (the build).
std::string VersionNumber();
// "Version 1.2.0", as the splash and the about box show it.
std::string VersionText();
// The platform the program runs on, for the splash ("Linux").
std::string PlatformName();

// About ▸ "System Info...": what a report of a fault needs to name.
struct SystemVersions {
    std::string program;      // "1.2.0"
    std::string qtRunning;    // the Qt library loaded
    std::string qtBuilt;      // the Qt the program was built with
    std::string sqlite;       // the SQLite library loaded
    std::string system;       // "Debian GNU/Linux 12 (bookworm)"
    std::string kernel;       // "Linux 6.1.0-18-amd64"
    std::string architecture; // "x86_64"
};
SystemVersions CurrentSystemVersions();
// One line each, "Velquor 1.2.0", "Qt 6.4.2", "SQLite 3.40.1", "System ...";
// Qt's line names the version built with when it differs from the one loaded.
std::string SystemInfoText(const SystemVersions& versions);

} // namespace velquor

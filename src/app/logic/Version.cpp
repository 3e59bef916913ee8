/*
 * Gathers the version strings of the program, its libraries and the operating system into one
 * record, which SystemInfoText then lays out as lines without asking the system anything itself.
 */
#include "app/logic/Version.h"

#include "calcfile/Sqlite.h"

#include <QString>
#include <QSysInfo>
#include <QtGlobal>

#include <sys/utsname.h>

#ifndef VELQUOR_VERSION
#error "VELQUOR_VERSION comes from the project's version in CMakeLists.txt"
#endif

namespace velquor {

std::string VersionNumber() {
    return VELQUOR_VERSION;
}

std::string VersionText() {
    return "Version " + VersionNumber();
}

std::string PlatformName() {
    struct utsname system {};
    if (uname(&system) != 0)
        return "Unknown platform";
    return system.sysname; // "Linux", "FreeBSD", ...
}

SystemVersions CurrentSystemVersions() {
    SystemVersions versions;
    versions.program = VersionNumber();
    // Asked of the loaded library at run time, whereas QT_VERSION_STR below was fixed when this
    // code was compiled.
    versions.qtRunning = qVersion();
    versions.qtBuilt = QT_VERSION_STR;
    versions.sqlite = sqlite::LibraryVersion();
    versions.system = QSysInfo::prettyProductName().toStdString();
    versions.kernel = (QSysInfo::kernelType() + " " + QSysInfo::kernelVersion()).toStdString();
    versions.architecture = QSysInfo::currentCpuArchitecture().toStdString();
    return versions;
}

std::string SystemInfoText(const SystemVersions& v) {
    std::string qt = "Qt " + v.qtRunning;
    // With 6.4.2 loaded and 6.4.1 built with, the line reads "Qt 6.4.2 (built with 6.4.1)"; with
    // equal versions it stays "Qt 6.4.2".
    if (v.qtBuilt != v.qtRunning)
        qt += " (built with " + v.qtBuilt + ")";
    return "Velquor " + v.program + "\n" + qt + "\nSQLite " + v.sqlite + "\nSystem " + v.system +
           "\nKernel " + v.kernel + " (" + v.architecture + ")";
}

} // namespace velquor

#include "app/logic/Version.h"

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

} // namespace velquor

#pragma once

#include <string>

namespace velquor {

// The directory of the program's read-only data (help pages, Friction.rtf):
// ../share/velquor next to the installed executable, or the source tree's
// resources/ folder when the program runs from its build tree.
std::string DataDirectory();

// The per-user directory for files the program writes for itself (the
// calculation-file template), created when missing. Ends in '/'.
std::string UserDataDirectory();

} // namespace velquor

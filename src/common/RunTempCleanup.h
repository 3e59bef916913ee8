#pragma once

#include <string>

namespace velquor {

// The per-run temporary directory is named "velquor-<pid>-XXXXXX", so that a
// later run can tell whose it was.
std::string RunTempDirectoryPattern(const std::string& tempRoot);

// Removes the run directories under `tempRoot` whose process no longer lives
// (left behind by a crash or kill -9). Directories of living processes, and
// names of any other shape, are left alone.
void RemoveStaleRunDirectories(const std::string& tempRoot);

// Removes `directory` (and the files directly in it) when the program is
// ended by SIGTERM, SIGINT or SIGHUP, then ends the program by that signal as
// it would have ended without us. Only one directory is watched.
void RemoveOnTerminationSignal(const std::string& directory);

} // namespace velquor

#pragma once

#include <string>

namespace velquor {

// An output file is written under a temporary name beside it and renamed into
// place when complete. The temporary of "DIR/NAME" is "DIR/.NAME.<pid>-XXXXXX"
// (the pattern mkstemp fills in), so that a later run can tell whose it was.
std::string OutputTemporaryPattern(const std::string& outputPath);

// Removes the temporaries of `outputPath` that runs no longer living left
// (killed with -9, or a crash). Those of living processes, other users' files
// and names of any other shape are left alone.
void RemoveStaleOutputTemporaries(const std::string& outputPath);

// Unlinks `file` when the program is ended by SIGTERM, SIGINT or SIGHUP, then
// ends the program by that signal as it would have ended without us; an empty
// path stops watching. One file at a time.
void RemoveFileOnTerminationSignal(const std::string& file);

} // namespace velquor

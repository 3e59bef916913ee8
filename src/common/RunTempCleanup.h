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

// An output file is written under a temporary name beside it and renamed into
// place when complete. The temporary of "DIR/NAME" is "DIR/.NAME.<pid>-XXXXXX"
// (the pattern mkstemp fills in), so that a later run can tell whose it was.
std::string OutputTemporaryPattern(const std::string& outputPath);

// Removes the temporaries of `outputPath` that runs no longer living left
// (killed with -9, or a crash). Those of living processes, other users' files
// and names of any other shape are left alone.
void RemoveStaleOutputTemporaries(const std::string& outputPath);

// Also unlinks `file` when SIGTERM, SIGINT or SIGHUP ends the program (with the
// watched directory, if any); an empty path stops watching. One file at a time.
void RemoveFileOnTerminationSignal(const std::string& file);

} // namespace velquor

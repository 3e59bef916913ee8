#pragma once

#include <string>
#include <utility>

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

namespace velquor {

// An output file written under a temporary name in its own directory and
// renamed into place only when complete: after a failure, a run the user
// stopped, or a run ended part-way, no half-written file stands under the
// name the user gave. The temporary goes when this object goes uncommitted,
// when the program is ended by SIGTERM, SIGINT or SIGHUP, and one left by a
// run killed outright is cleared by the next run writing the same output.
// Throws std::runtime_error ("cannot write NAME: why") when the temporary
// cannot be made or renamed.
class PendingOutput {
public:
    explicit PendingOutput(std::string finalPath);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    // Where to write.
    const std::string& path() const { return temporary_; }
    // Puts the written file in place, with the permissions a file the
    // program created directly would have.
    void commit();

private:
    std::string finalPath_;
    std::string temporary_;
    bool committed_ = false;
};

} // namespace velquor

#pragma once

#include <functional>

namespace velquor {

// What a long run (a report, an image, a check of a file) tells whoever
// started it, and how it is asked to stop. Both members may be empty.
//   shown(percent)  how far the run is, 0 to 100; called only when the
//                   whole-number percentage grows, and with 100 at the end
//                   of a run that completed.
//   stopWanted()    asked between steps; true ends the run by throwing
//                   RunCancelled, whose catcher removes what it had written.
struct Progress {
    std::function<void(int percent)> shown;
    std::function<bool()> stopWanted;
};

// Thrown out of a run its Progress asked to stop. Not a std::exception on
// purpose: the runs turn every std::exception into a failure to report, and
// a run the user stopped has not failed.
struct RunCancelled {};

// Counts one run's steps onto a Progress, which may be null (no one watches).
// A run of several parts gives each part a share of the bar with part();
// the percentage never goes back, whatever the counts say.
class ProgressMeter {
public:
    explicit ProgressMeter(const Progress* progress) : progress_(progress) {}

    // The next part of the run: `steps` steps filling the bar up to
    // `endPercent` from wherever it stands.
    void part(long long steps, int endPercent);
    // `done` steps of the current part are done; throws RunCancelled when the
    // watcher wants the run stopped.
    void reach(long long done);
    // One more step of the current part.
    void step() { reach(done_ + 1); }
    // The run is complete: 100%.
    void finish();

private:
    void show(int percent);

    const Progress* progress_;
    int shownPercent_ = -1;
    int partStart_ = 0;
    int partEnd_ = 100;
    long long partSteps_ = 0;
    long long done_ = 0;
};

} // namespace velquor

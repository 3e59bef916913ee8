/*
 * Maps the step counts of successive parts onto one growing percentage and passes it, and the
 * question whether to stop, through the watcher's callbacks.
 */
#include "base/Progress.h"

#include <algorithm>

namespace velquor {

void ProgressMeter::part(long long steps, int endPercent) {
    partStart_ = std::max(0, shownPercent_);
    partEnd_ = std::clamp(endPercent, partStart_, 100);
    partSteps_ = std::max(0LL, steps);
    done_ = 0;
}

void ProgressMeter::reach(long long done) {
    if (!progress_)
        return;
    done_ = std::clamp(done, 0LL, partSteps_);
    // Asked before the zero-step return, so even an empty part can be stopped.
    if (progress_->stopWanted && progress_->stopWanted())
        throw RunCancelled{};
    if (partSteps_ == 0)
        return;
    // 100% belongs to finish(): a run is not complete until it has ended.
    const long long span = partEnd_ - partStart_;
    // With a part from 20 to 60, step 1 of 4 gives 20 + 40 * 1 / 4 = 30.
    const int percent = static_cast<int>(partStart_ + span * done_ / partSteps_);
    show(std::min(percent, 99));
}

void ProgressMeter::finish() {
    if (progress_)
        show(100);
}

void ProgressMeter::show(int percent) {
    if (percent <= shownPercent_)
        return;
    shownPercent_ = percent;
    if (progress_->shown)
        progress_->shown(percent);
}

} // namespace velquor

#pragma once

#include "uncertainty/Analysis.h"

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace velquor {

// One finished analysis: the ticket of the request it answers, and its
// result or, when the engine refused the panel, why.
struct AnalysisAnswer {
    std::uint64_t ticket = 0;
    std::optional<uncertainty::UncertaintyResult> result;
    std::string failure;
};

// Runs analyses on a thread of its own so that typing never waits for one.
// The latest request wins: a request that arrives while another is running
// replaces any that is still waiting, and the caller drops an answer whose
// ticket is not the latest it asked for. The request and the pending slot
// are shared with the thread only under the mutex.
class LatestAnalysis {
public:
    // `done` is called on the analysis thread, once per request that ran.
    explicit LatestAnalysis(std::function<void(AnalysisAnswer)> done);
    ~LatestAnalysis();
    LatestAnalysis(const LatestAnalysis&) = delete;
    LatestAnalysis& operator=(const LatestAnalysis&) = delete;

    // Queues the request in place of any still waiting; returns its ticket.
    // Called from one thread only (the window's).
    std::uint64_t submit(uncertainty::UncertaintyRequest request);
    // The ticket of the last request submitted (0: none yet).
    std::uint64_t latestTicket() const;

private:
    void work();

    std::function<void(AnalysisAnswer)> done_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::optional<uncertainty::UncertaintyRequest> pending_;
    std::uint64_t lastTicket_ = 0;
    bool stopping_ = false;
    std::thread thread_; // started by the first submit
};

} // namespace velquor

#include "app/logic/LatestAnalysis.h"

#include "uncertainty/FormulaModel.h"

#include <exception>

namespace velquor {

LatestAnalysis::LatestAnalysis(std::function<void(AnalysisAnswer)> done) : done_(std::move(done)) {}

LatestAnalysis::~LatestAnalysis() {
    if (!thread_.joinable())
        return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
        pending_.reset();
    }
    wake_.notify_one();
    thread_.join();
}

std::uint64_t LatestAnalysis::submit(uncertainty::UncertaintyRequest request) {
    std::uint64_t ticket = 0;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        pending_ = std::move(request);
        ticket = ++lastTicket_;
    }
    // The thread starts with the first request: most starts of the program
    // never ask for one.
    if (!thread_.joinable())
        thread_ = std::thread([this] { work(); });
    wake_.notify_one();
    return ticket;
}

std::uint64_t LatestAnalysis::latestTicket() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return lastTicket_;
}

void LatestAnalysis::work() {
    for (;;) {
        uncertainty::UncertaintyRequest request;
        std::uint64_t ticket = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || pending_.has_value(); });
            if (stopping_)
                return;
            request = std::move(*pending_);
            pending_.reset();
            ticket = lastTicket_;
        }
        AnalysisAnswer answer;
        answer.ticket = ticket;
        try {
            answer.result = uncertainty::Analyse(request);
        } catch (const std::exception& e) {
            // A panel no rule can solve, or one the engine cannot read as a
            // function: the window says so in place of a range.
            answer.failure = e.what();
        }
        done_(std::move(answer));
    }
}

} // namespace velquor

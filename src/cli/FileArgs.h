#pragma once

#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "cli/Args.h"
#include "common/OutputTemporaries.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velquor::cli {

// The one calculation file a verb works on; it must exist, so that a
// mistyped name is not answered with an empty report or image.
inline std::string ExistingCalcFile(const Args& args, const std::string& verb) {
    if (args.positionals().size() != 1)
        throw UsageError(verb + " takes exactly one calculation file");
    const std::string& file = args.positionals().front();
    if (!std::filesystem::is_regular_file(file))
        throw Failure("no such calculation file: " + file);
    return file;
}

inline std::string RequiredOutput(const Args& args, const std::string& option) {
    auto value = args.option(option);
    if (!value || value->empty())
        throw UsageError(option + " OUT is required");
    return *value;
}

// Every verb words a file it cannot use the same way: a file that is not a
// calculation file at all as the window says it, any other fault by its
// number and description.
[[noreturn]] inline void ThrowCalcFileFailure(const AppError& error, const std::string& file) {
    if (error.number() == engine::NotADatabase || error.number() == engine::TableMissing)
        throw Failure(std::filesystem::absolute(file).lexically_normal().string() +
                      " is not a valid Velquor database");
    throw Failure(error.report());
}

// Opens the file once with every opening check, before any output is made.
inline void CheckCalcFile(const std::string& file) {
    try {
        CountCalcRecords(file);
    } catch (const AppError& error) {
        ThrowCalcFileFailure(error, file);
    }
}

// An output file written under a temporary name in its own directory and
// renamed into place only when complete: after a failure, or when the run is
// ended part-way, no half-written file stands under the name the user gave.
// The temporary goes when the run is ended by SIGTERM, SIGINT or SIGHUP, and
// one left by a run killed outright is cleared by the next run writing the
// same output.
class PendingOutput {
public:
    explicit PendingOutput(std::string finalPath) : finalPath_(std::move(finalPath)) {
        RemoveStaleOutputTemporaries(finalPath_);
        temporary_ = OutputTemporaryPattern(finalPath_);
        const int fd = ::mkstemp(temporary_.data());
        if (fd < 0)
            throw Failure("cannot write " + finalPath_ + ": " + std::strerror(errno));
        ::close(fd);
        RemoveFileOnTerminationSignal(temporary_);
    }
    ~PendingOutput() {
        if (!committed_) {
            std::error_code ignored;
            std::filesystem::remove(temporary_, ignored);
        }
        RemoveFileOnTerminationSignal({});
    }
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    const std::string& path() const { return temporary_; }
    void commit() {
        // mkstemp made the file private; the output gets the user's usual
        // permissions, as a file the program created directly would.
        const mode_t mask = ::umask(0);
        ::umask(mask);
        std::error_code error;
        std::filesystem::permissions(temporary_, static_cast<std::filesystem::perms>(0666 & ~mask),
                                     error);
        std::filesystem::rename(temporary_, finalPath_, error);
        if (error)
            throw Failure("cannot write " + finalPath_ + ": " + error.message());
        committed_ = true;
        RemoveFileOnTerminationSignal({});
    }

private:
    std::string finalPath_;
    std::string temporary_;
    bool committed_ = false;
};

} // namespace velquor::cli

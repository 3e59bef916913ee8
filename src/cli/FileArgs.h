#pragma once

#include "calcfile/CalcFileReader.h"
#include "calcfile/EngineErrors.h"
#include "cli/Args.h"
#include "common/OutputTemporaries.h"

#include <filesystem>
#include <stdexcept>
#include <string>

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

// The output of a verb, written under a temporary name and put in place when
// complete (velquor::PendingOutput), its faults worded as the verb's failure.
class PendingOutput {
public:
    explicit PendingOutput(const std::string& finalPath) try : file_(finalPath) {
    } catch (const std::runtime_error& e) {
        throw Failure(e.what());
    }

    const std::string& path() const { return file_.path(); }
    void commit() {
        try {
            file_.commit();
        } catch (const std::runtime_error& e) {
            throw Failure(e.what());
        }
    }

private:
    velquor::PendingOutput file_;
};

} // namespace velquor::cli

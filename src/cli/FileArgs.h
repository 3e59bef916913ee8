#pragma once

#include "cli/Args.h"

#include <filesystem>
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

} // namespace velquor::cli

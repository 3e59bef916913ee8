#pragma once

#include "cli/Args.h"
#include "precrash/Answers.h"
#include "precrash/TableReader.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor::cli {

// What `precrash` was asked: the table's file, how to read it, the
// tolerances and the questions.
struct PrecrashRequest {
    std::string file; // "-" for standard input
    precrash::ReadOptions read;
    precrash::Tolerances tolerances;
    precrash::Questions questions;
    bool json = false;
    std::optional<std::string> pdf;   // the charts, as a vector PDF
    std::optional<std::string> addTo; // an existing calculation file to store the record in
    std::string comment;
};

// Throws UsageError naming the option at fault.
PrecrashRequest ParsePrecrashArguments(std::vector<std::string> arguments);

} // namespace velquor::cli

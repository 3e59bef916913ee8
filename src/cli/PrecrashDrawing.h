#pragma once

#include <string>

namespace velquor::precrash {
struct Answers;
struct PrecrashTable;
} // namespace velquor::precrash

namespace velquor::cli {

// Writes the speed–time and distance–time charts as one vector PDF page; in
// velquor-cli-draw only (velquor-cli hands `edr --pdf` over to it).
// Throws Failure when the file cannot be written.
void WritePrecrashPdf(const std::string& path, const std::string& title,
                      const precrash::PrecrashTable& table, const precrash::Answers& answers);

} // namespace velquor::cli

// velquor-cli's side of drawing: hand the command over to velquor-cli-draw.
#include "cli/AddToFile.h"
#include "cli/Args.h"
#include "cli/Drawing.h"
#include "cli/PrecrashDrawing.h"
#include "cli/TimelineDiagrams.h"
#include "cli/Verbs.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace velquor::cli {

namespace {

// The file name alone, without a directory: StartDrawing joins it to the running program's own
// directory, and drawsElsewhere quotes it in its message.
constexpr const char* kDrawingProgram = "velquor-cli-draw";

// Being noreturn, this lets the functions below that have a result type end in the call without a
// return statement.
[[noreturn]] void drawsElsewhere() {
    throw Failure(std::string("this verb draws; it runs in ") + kDrawingProgram);
}

} // namespace

// On success this does not return, because execv replaces the running process. A program at
// /opt/v/velquor-cli starts /opt/v/velquor-cli-draw, and the arguments after argv[0] pass through
// unchanged.
std::unique_ptr<QCoreApplication> StartDrawing(int&, char** argv) {
    std::error_code error;
    std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    std::string program = (self.parent_path() / kDrawingProgram).string();
    // argv[0] now points into the local string, so program must stay alive and unmodified until
    // execv has been called.
    argv[0] = program.data();
    execv(program.c_str(), argv);
    // Reached only when execv has failed, since it comes back for no other reason; errno then
    // holds the cause.
    throw Failure("cannot start " + program + ": " + std::strerror(errno));
}

// main() hands every drawing command over before a verb runs, so these are
// never reached in this program.
int PicturesVerb(const std::vector<std::string>&, std::ostream&) {
    drawsElsewhere();
}
int ReportVerb(const std::vector<std::string>&, std::ostream&) {
    drawsElsewhere();
}
int ImageVerb(const std::vector<std::string>&, std::ostream&) {
    drawsElsewhere();
}
void WritePrecrashPdf(const std::string&, const std::string&, const precrash::PrecrashTable&,
                      const precrash::Answers&) {
    drawsElsewhere();
}
std::int64_t AddCalculationForCli(FormulasController&, const std::string&,
                                  const std::optional<std::string>&,
                                  const std::vector<cases::CaseBinding>&,
                                  std::optional<std::int64_t>) {
    drawsElsewhere();
}
int RecomputeCase(const std::string&, std::ostream&) {
    drawsElsewhere();
}
void WriteTimelineDiagrams(const timedistance::Analysis&, Units, const std::optional<std::string>&,
                           const std::optional<std::string>&, const std::vector<timedistance::Band>&,
                           std::ostream&) {
    drawsElsewhere();
}

} // namespace velquor::cli

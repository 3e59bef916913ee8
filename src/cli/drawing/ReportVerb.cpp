#include "base/Progress.h"
#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "report/render/ReportPrinter.h"
#include "report/render/WorkedReportPrinter.h"

#include <cstdio>
#include <optional>
#include <ostream>

#include <unistd.h>

namespace velquor::cli {

namespace {

// A report of a large file takes seconds: someone at a terminal sees how far
// it is on one line of stderr; a script reading stderr gets nothing new.
std::optional<Progress> TerminalProgress() {
    if (!::isatty(STDERR_FILENO))
        return std::nullopt;
    Progress progress;
    progress.shown = [](int percent) {
        std::fprintf(stderr, "\rWriting the report: %3d%%%s", percent, percent == 100 ? "\n" : "");
        std::fflush(stderr);
    };
    return progress;
}

} // namespace

int ReportVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {"--worked"}, {"--pdf"});
    const std::string file = ExistingCalcFile(args, "report");
    const std::string pdf = RequiredOutput(args, "--pdf");
    // The title block names the file as the viewer knows it: without its
    // directory.
    const std::string name = std::filesystem::path(file).filename().string();
    // --worked: every calculation with its constants, substitution and result.
    const bool worked = args.flag("--worked");
    CheckCalcFile(file);
    PendingOutput output(pdf);
    const std::optional<Progress> terminal = TerminalProgress();
    const Progress* progress = terminal ? &*terminal : nullptr;
    const std::optional<std::string> failure =
        worked ? worked::WriteWorkedReportPdf(file, name, output.path(), progress)
               : worked::WriteClassicReportPdf(file, name, output.path(), progress);
    if (failure) {
        if (terminal)
            std::fputc('\n', stderr); // the message starts a line of its own
        throw Failure(*failure);
    }
    output.commit();
    out << (worked ? "Worked report of " : "Report of ") << name << " written to " << pdf << "\n";
    return 0;
}

} // namespace velquor::cli

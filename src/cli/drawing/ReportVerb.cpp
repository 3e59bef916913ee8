#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "report/render/ReportPrinter.h"
#include "report/render/WorkedReportPrinter.h"

#include <optional>
#include <ostream>

namespace velquor::cli {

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
    std::optional<std::string> failure;
    if (worked) {
        failure = worked::WriteWorkedReportPdf(file, name, output.path());
    } else {
        // One check gives the banners, the anchor and the hashes it prints.
        const worked::ReportChecks checks = worked::ClassicReportChecks(file);
        failure = WriteReportPdf(file, name, output.path(), worked::ClassicReportVectors(file),
                                 checks.banners, checks.anchor);
    }
    if (failure)
        throw Failure(*failure);
    output.commit();
    out << (worked ? "Worked report of " : "Report of ") << name << " written to " << pdf << "\n";
    return 0;
}

} // namespace velquor::cli

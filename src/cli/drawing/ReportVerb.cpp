#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "viewer/render/ReportPrinter.h"
#include "worked/report/WorkedReportPrinter.h"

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
    const auto failure =
        worked ? worked::WriteWorkedReportPdf(file, name, output.path())
               : WriteReportPdf(file, name, output.path(), worked::ClassicReportVectors(file),
                                worked::VerificationBanners(file));
    if (failure)
        throw Failure(*failure);
    output.commit();
    out << (worked ? "Worked report of " : "Report of ") << name << " written to " << pdf << "\n";
    return 0;
}

} // namespace velquor::cli

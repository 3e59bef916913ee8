#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "viewer/render/ReportPrinter.h"

#include <ostream>

namespace velquor::cli {

int ReportVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {}, {"--pdf"});
    const std::string file = ExistingCalcFile(args, "report");
    const std::string pdf = RequiredOutput(args, "--pdf");
    // The title block names the file as the viewer knows it: without its
    // directory.
    const std::string name = std::filesystem::path(file).filename().string();
    CheckCalcFile(file);
    PendingOutput output(pdf);
    if (auto failure = WriteReportPdf(file, name, output.path()))
        throw Failure(*failure);
    output.commit();
    out << "Report of " << name << " written to " << pdf << "\n";
    return 0;
}

} // namespace velquor::cli

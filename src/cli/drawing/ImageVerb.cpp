#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "viewer/render/DrawingImage.h"
#include "report/render/WorkedReportPrinter.h"

#include <ostream>

namespace velquor::cli {

int ImageVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {}, {"--bmp"});
    const std::string file = ExistingCalcFile(args, "image");
    const std::string bmp = RequiredOutput(args, "--bmp");
    CheckCalcFile(file);
    PendingOutput output(bmp);
    // A record that fails verification carries its band in the image too.
    const SavedImage saved =
        SaveCalcFileImage(file, output.path(), worked::VerificationBanners(file));
    // The viewer shows what it drew before a failure and reports it; a
    // script gets the reason and no image that looks complete.
    if (saved.failure)
        throw Failure(*saved.failure);
    output.commit();
    out << "Image of " << file << " (" << saved.width << " x " << saved.height
        << " pixels) written to " << bmp << "\n";
    if (saved.cut)
        out << *saved.cut << "\n";
    return 0;
}

} // namespace velquor::cli

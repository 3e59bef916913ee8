#include "cli/FileArgs.h"
#include "cli/Verbs.h"
#include "viewer/render/DrawingImage.h"

#include <ostream>

namespace velquor::cli {

int ImageVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {}, {"--bmp"});
    const std::string file = ExistingCalcFile(args, "image");
    const std::string bmp = RequiredOutput(args, "--bmp");
    const SavedImage saved = SaveCalcFileImage(file, bmp);
    // The viewer shows what it drew before a failure and reports it; so does
    // the image, but the command still fails.
    if (saved.failure)
        throw Failure(*saved.failure + " (the image holds the records before it)");
    out << "Image of " << file << " (" << saved.width << " x " << saved.height
        << " pixels) written to " << bmp << "\n";
    return 0;
}

} // namespace velquor::cli

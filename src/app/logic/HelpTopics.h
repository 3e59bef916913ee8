#pragma once

#include <string>

namespace velquor {

// Help context numbers the program opens. The formula set-up opens the two
// crush-energy topics; "Contents" opens the contents page.
inline constexpr int kHelpContents = 0;
inline constexpr int kHelpCrushSixMeasurements = 1001; // da7, da8
inline constexpr int kHelpCrushTwoMeasurements = 1002; // da5, da6

// The page (file name inside the help folder) for a context number; the
// contents page for a number the help does not know.
std::string HelpPageForContext(int contextNumber);

} // namespace velquor

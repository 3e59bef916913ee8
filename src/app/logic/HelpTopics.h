#pragma once

#include <string>

namespace velquor {

// Help context numbers the program opens. The formula set-up opens the two
// crush-energy topics; "Contents" opens the contents page.
inline constexpr int kHelpContents = 0;
inline constexpr int kHelpCrushSixMeasurements = 1001; // da7, da8
inline constexpr int kHelpCrushTwoMeasurements = 1002; // da5, da6

// The pages of the windows that read an analysis or a stored file: F1 in
// each of them opens its own.
inline constexpr int kHelpRanges = 2001;        // the main window with Ranges on
inline constexpr int kHelpHowCalculated = 2002; // "How is this calculated?"
inline constexpr int kHelpWorkedReport = 2003;  // the viewer, where the report is printed
inline constexpr int kHelpVerifyFile = 2004;    // "Verify File"

// The page (file name inside the help folder) for a context number; the
// contents page for a number the help does not know.
std::string HelpPageForContext(int contextNumber);

// What F1 opens in the main window: with Ranges on, the page that explains
// the figures and charts under the panel; otherwise the contents.
int MainWindowHelpTopic(bool rangesOn);

// Whether the topic is one that choosing a formula opens, rather than one the
// user asked for with F1 or the menu.
bool IsFormulaTopic(int contextNumber);

} // namespace velquor

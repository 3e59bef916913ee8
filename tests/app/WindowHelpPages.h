#pragma once

// The page F1 opens in each window that has one of its own. The help pages
// test holds the pages to it (they exist, under their heading, reached from
// the contents); the shell windows test presses F1 in each window.
#include "app/logic/HelpTopics.h"

namespace velquor::testing {

enum class HelpedWindow { Main, MainWithRanges, HowCalculated, Viewer, VerifyFile };

struct WindowHelpPage {
    HelpedWindow window;
    const char* name;
    int context; // the topic the window asks for
    const char* page;
    const char* heading;
};

// clang-format off
inline const WindowHelpPage kWindowHelpPages[] = {
    {HelpedWindow::Main,           "main_window",          MainWindowHelpTopic(false), "index.html",          "Velquor Help"},
    {HelpedWindow::MainWithRanges, "main_window_ranges",   MainWindowHelpTopic(true),  "ranges.html",         "Ranges and Monte Carlo"},
    {HelpedWindow::HowCalculated,  "how_calculated",       kHelpHowCalculated,         "how-calculated.html", "How is this calculated?"},
    {HelpedWindow::Viewer,         "viewer",               kHelpWorkedReport,          "worked-report.html",  "The worked report"},
    {HelpedWindow::VerifyFile,     "verify_file",          kHelpVerifyFile,            "verify.html",         "Verify File and the hash chain"},
};
// clang-format on

} // namespace velquor::testing

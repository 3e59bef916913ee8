#pragma once

#include "viewer/DrawStep.h"

#include <string>
#include <vector>

namespace velquor {

// Breaks a text into lines no wider than `width` twips, at blanks where it
// can; a word wider than a whole line is broken between two characters.
// Always at least one line (an empty one for an empty text).
std::vector<std::string> WrapText(const std::string& text, int width, const TextMetrics& metrics,
                                  bool bold = false);

} // namespace velquor

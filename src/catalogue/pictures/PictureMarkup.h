#pragma once

#include <string_view>
#include <vector>

namespace velquor {

// The equation of one formula picture, in the markup of EquationMarkup.h.
struct PictureMarkup {
    const char* name; // upper case, "AC3"
    const char* markup;
};

// Every formula picture the program draws, one row per picture name, in the
// order of FormulaPictureNames().
const std::vector<PictureMarkup>& PictureMarkupTable();

// The markup of a picture, looked up without regard to case; null if none.
const char* FindPictureMarkup(std::string_view name);

} // namespace velquor

#pragma once

#include "formulas/Formula.h"

#include <string>
#include <string_view>
#include <vector>

namespace velquor {

// The names of the formula pictures the program carries, upper case ("AC1",
// "DA5P"). One per formula key, plus the four crush-energy "P" pictures that
// only stored calculations use. There is no "DA8", "DA9" or "DA10".
const std::vector<std::string>& FormulaPictureNames();
// The same pictures with their equation markup, in the same order.
const std::vector<NamedPicture>& FormulaPictures();

// Looks a picture name up without regard to case ("ac1" finds "AC1").
bool FormulaPictureExists(std::string_view name);

std::string UpperCase(std::string_view text);

} // namespace velquor

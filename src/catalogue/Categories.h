#pragma once

#include "formulas/Category.h"

#include <string_view>

namespace velquor {

// The category a key is chosen in when none is given: the first its
// definition lists it in ("Speed (ft/s - m/s)" for a key only that list
// offers). Null for a key the program does not carry.
const Category* HomeCategory(std::string_view key);

// The menu's entry of a category; null for the empty Category a window holds
// before any is chosen.
inline const Category* FindCategory(const Category& category) {
    return FindCategory(category.number);
}

} // namespace velquor

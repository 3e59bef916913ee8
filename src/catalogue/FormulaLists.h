#pragma once

#include "base/Units.h"
#include "formulas/Category.h"

#include <string>
#include <vector>

namespace velquor {

// One item of the formula list, as AddFormulas adds it.
struct FormulaListItem {
    std::string key;     // "sp1"
    std::string caption; // the string-table text of its caption id
    int captionId = 0;
    std::string iconKey; // whose picture is the icon: the key itself, or e.g. "da5"
    int icon = 0;        // that picture's place in the category's image list (1-based)
};

// The category's image list: the keys prefix+1, prefix+2, ... of its key
// prefix up to the first number without a picture ("da1".."da7"). Picture n
// has index n.
std::vector<std::string> CategoryPictureKeys(const Category& category);

// The items AddFormulas puts into the list of the category, in list order,
// choosing the metric or English keys.
std::vector<FormulaListItem> BuildFormulaList(const Category& category, Units units);

// Every key that any list offers in any system, sorted.
std::vector<std::string> AllListedKeys();

} // namespace velquor

#pragma once

#include "base/Units.h"

#include <string>
#include <vector>

namespace velquor {

// One item of the formula list, as AddFormulas adds it.
struct FormulaListItem {
    std::string key;     // "sp1"
    std::string caption; // the string-table text of its caption id
    int captionId = 0;
    std::string iconKey; // whose picture is the icon: the key itself, or e.g. "da5"
    int icon = 0;        // index of that picture in the category's image list (1-based)
};

// The category's image list: the keys prefix+1, prefix+2, ... up to the first
// number without a picture ("da1".."da7"). Picture n has index n.
std::vector<std::string> CategoryPictureKeys(const std::string& prefix);

// The items AddFormulas puts into the list for the prefix, in list order,
// choosing the metric or English keys and, for "sp", the speed mode's rows.
std::vector<FormulaListItem> BuildFormulaList(const std::string& prefix, Units units,
                                              SpeedMode speedMode);
// Convenience for a menu index (15 and 16 decide the speed mode themselves).
std::vector<FormulaListItem> BuildFormulaList(int categoryIndex, Units units, SpeedMode speedMode);

// Every key that any list offers in any system or speed mode, sorted.
std::vector<std::string> AllListedKeys();

} // namespace velquor

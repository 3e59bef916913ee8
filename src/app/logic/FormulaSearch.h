#pragma once

#include "catalogue/FormulaLists.h"
#include "base/Units.h"

#include <string>
#include <vector>

namespace velquor {

// One formula found by the search field: the category whose menu entry
// offers it and the list item as that category lists it.
struct FormulaSearchHit {
    Category category;
    FormulaListItem item;
};

// The formulas of every category the menu offers, in the given system, that
// match every word of the query. A word matches a formula when it is part of
// its caption, the start of its key ("sp", "sp3") or one of its variables'
// symbols ("Vi", "d"); case does not matter. Hits come in menu order, each
// category's in its list order; a formula listed in two categories (the two
// speed modes) is found in both. An empty query finds nothing.
std::vector<FormulaSearchHit> SearchFormulas(const std::string& query, Units units);

} // namespace velquor

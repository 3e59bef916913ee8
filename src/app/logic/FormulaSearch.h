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
// its caption or of its category's caption ("momentum"), the start of its key
// ("sp", "sp3") or one of its variables' symbols ("Vi", "d"); case does not
// matter. Hits come in menu order, each
// category's in its list order; a formula listed in two categories (the two
// speed modes) is found in both. An empty query finds nothing.
std::vector<FormulaSearchHit> SearchFormulas(const std::string& query, Units units);

// What the search field says under itself: nothing while it is empty or finds
// something, else that nothing matches the query.
std::string SearchStatusText(const std::string& query, std::size_t hitCount);

// The keys the search field answers while it shows hits. The hits stay in the
// list and the typing in the field: the arrows move the marked hit, Enter
// chooses it (the first when none is marked), Escape empties the field.
enum class SearchKey { Down, Up, Enter, Escape };
struct SearchKeyOutcome {
    int marked = -1;     // the hit marked now; -1 for none
    bool choose = false; // choose the marked hit
    bool clearQuery = false;
};
SearchKeyOutcome PressSearchKey(SearchKey key, int marked, int hitCount);

} // namespace velquor

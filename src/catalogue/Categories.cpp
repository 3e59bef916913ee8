/*
 * Looks up a key's definition and passes the category of its first list entry to FindCategory.
 */
#include "catalogue/Categories.h"

#include "formulas/Catalogue.h"

namespace velquor {

const Category* HomeCategory(std::string_view key) {
    const FormulaDefinition* formula = FindFormula(key);
    if (!formula || formula->lists.empty())
        return nullptr;
    return FindCategory(formula->lists.front().category);
}

} // namespace velquor

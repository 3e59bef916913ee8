/*
 * Lists the formula pictures in a fixed order and answers whether a name is among them.
 * FormulaPictures collects them from the formula catalogue, FormulaPictureNames copies out the
 * names, and FormulaPictureExists searches those. Each list is built on the first call that needs
 * it and then shared by reference.
 */
#include "catalogue/PictureNames.h"

#include "formulas/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <set>
#include <stdexcept>

namespace velquor {

namespace {

// The formulas in the order of the pictures: family by family, their key
// prefixes in alphabetical order, each family's keys by number.
std::vector<const FormulaDefinition*> formulasInPictureOrder() {
    // Categories that share a prefix count once, and the set supplies the alphabetical order.
    std::set<std::string> prefixes;
    for (const Category& category : kCategories)
        prefixes.insert(category.keyPrefix);
    std::vector<const FormulaDefinition*> ordered;
    // Counting stops at the first number without a formula. Keys X1, X2 and X4 would yield two
    // entries, and the size check below would then throw for the missed X4.
    for (const std::string& prefix : prefixes)
        for (int n = 1; const FormulaDefinition* formula = FindFormula(prefix + std::to_string(n));
             ++n)
            ordered.push_back(formula);
    if (ordered.size() != AllFormulas().size())
        throw std::logic_error("a formula key is not a category's prefix with the next number");
    return ordered;
}

} // namespace

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

const std::vector<NamedPicture>& FormulaPictures() {
    // If building throws, the static stays unset and the next call tries again.
    static const std::vector<NamedPicture> pictures = [] {
        // The formulas' own pictures, then the larger ones that only stored
        // calculations use, each in the same order.
        const std::vector<const FormulaDefinition*> formulas = formulasInPictureOrder();
        std::vector<NamedPicture> ordered;
        for (const FormulaDefinition* formula : formulas)
            if (!formula->picture.empty())
                ordered.push_back({UpperCase(formula->key), formula->picture});
        // Stored names go in as written, so they must already be upper case: FormulaPictureExists
        // raises the case of the name asked for, not of the list.
        for (const FormulaDefinition* formula : formulas)
            if (!formula->storedPicture.name.empty())
                ordered.push_back(formula->storedPicture);
        return ordered;
    }();
    return pictures;
}

const std::vector<std::string>& FormulaPictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const NamedPicture& picture : FormulaPictures())
            all.push_back(picture.name);
        return all;
    }();
    return names;
}

bool FormulaPictureExists(std::string_view name) {
    const auto& names = FormulaPictureNames();
    return std::find(names.begin(), names.end(), UpperCase(name)) != names.end();
}

} // namespace velquor

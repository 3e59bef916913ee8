/*
 * Finds the formulas that match a typed query and works out what a key press does to the list of
 * hits. The query is split into lower-case words and a hit must match every one, so further words
 * narrow the list; hits keep the order of the categories and their lists. PressSearchKey holds no
 * state: the caller passes in the marked row and the number of hits and applies the outcome.
 */
#include "app/logic/FormulaSearch.h"

#include "formulas/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <sstream>

namespace velquor {

namespace {

std::string lowerCase(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::vector<std::string> words(const std::string& query) {
    std::istringstream stream(lowerCase(query));
    std::vector<std::string> result;
    for (std::string word; stream >> word;)
        result.push_back(word);
    return result;
}

// The symbols of the formula's variables, lower case, in the given system.
std::vector<std::string> symbolsOf(const std::string& key, Units units) {
    std::vector<std::string> symbols;
    // An unknown key gives no symbols, and the formula can still be found by its captions or key.
    if (const FormulaDefinition* formula = FindFormula(key))
        for (const SlotDefinition& slot : formula->panel)
            symbols.push_back(lowerCase(slot.symbol.in(units)));
    return symbols;
}

bool wordMatches(const std::string& word, const FormulaListItem& item,
                 const std::string& categoryCaption, const std::vector<std::string>& symbols) {
    // Captions match anywhere, the key only from its start and a symbol only as a whole: "da" fits
    // the key "da5", but "a5" does not. The category caption and symbols must arrive in lower
    // case.
    return lowerCase(item.caption).find(word) != std::string::npos ||
           categoryCaption.find(word) != std::string::npos ||
           lowerCase(item.key).rfind(word, 0) == 0 ||
           std::find(symbols.begin(), symbols.end(), word) != symbols.end();
}

} // namespace

std::vector<FormulaSearchHit> SearchFormulas(const std::string& query, Units units) {
    const std::vector<std::string> queryWords = words(query);
    std::vector<FormulaSearchHit> hits;
    // all_of is true for an empty range, so without this a blank query would return every formula
    // of the visible categories.
    if (queryWords.empty())
        return hits;
    for (const Category& category : kCategories) {
        if (category.hidden)
            continue;
        const std::string categoryCaption = lowerCase(category.caption);
        for (const FormulaListItem& item : BuildFormulaList(category, units)) {
            const std::vector<std::string> symbols = symbolsOf(item.key, units);
            const bool all =
                std::all_of(queryWords.begin(), queryWords.end(), [&](const std::string& word) {
                    return wordMatches(word, item, categoryCaption, symbols);
                });
            if (all)
                hits.push_back({category, item});
        }
    }
    return hits;
}

std::string SearchStatusText(const std::string& query, std::size_t hitCount) {
    if (hitCount > 0 || words(query).empty())
        return {};
    return "No formula matches \u201c" + query + "\u201d.";
}

SearchKeyOutcome PressSearchKey(SearchKey key, int marked, int hitCount) {
    SearchKeyOutcome outcome;
    // With nothing to mark or choose, Escape is the only key that has an effect.
    if (hitCount <= 0) {
        outcome.clearQuery = key == SearchKey::Escape;
        return outcome;
    }
    // A mark left from a longer list of hits is brought back into this one.
    const int last = hitCount - 1;
    // With 3 hits a mark of 7 first becomes 2, and Up then gives 1. A mark of -1, meaning none,
    // passes unchanged, and Down or Up moves it to the first hit.
    outcome.marked = std::min(marked, last);
    switch (key) {
    case SearchKey::Down:
        outcome.marked = std::min(outcome.marked + 1, last);
        break;
    case SearchKey::Up:
        outcome.marked = std::max(outcome.marked - 1, 0);
        break;
    case SearchKey::Enter:
        // Enter without a mark chooses the first hit.
        outcome.marked = std::max(outcome.marked, 0);
        outcome.choose = true;
        break;
    case SearchKey::Escape:
        outcome.marked = -1;
        outcome.clearQuery = true;
        break;
    }
    return outcome;
}

} // namespace velquor

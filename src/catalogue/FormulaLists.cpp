/*
 * Builds the formula list of a category by scanning every formula's list entries, keeping those
 * that fit the category and the units, and sorting them by position. Each item's icon number is
 * the place of its picture in the list from CategoryPictureKeys.
 */
#include "catalogue/FormulaLists.h"

#include "catalogue/PictureNames.h"
#include "formulas/Catalogue.h"

#include <algorithm>
#include <set>

namespace velquor {

namespace {

bool offeredIn(Offered offered, Units units) {
    if (offered == Offered::InBoth)
        return true;
    // MetricOnly passes for metric units; any other value left here passes only when the units are
    // not metric.
    return (offered == Offered::MetricOnly) == (units == Units::Metric);
}

// The place of a picture in the image list, counted from 1; 0 when it is not there.
int placeIn(const std::vector<std::string>& imageList, const std::string& key) {
    const auto found = std::find(imageList.begin(), imageList.end(), key);
    return found == imageList.end() ? 0 : static_cast<int>(found - imageList.begin()) + 1;
}

} // namespace

std::vector<std::string> CategoryPictureKeys(const Category& category) {
    std::vector<std::string> keys;
    const std::string prefix = category.keyPrefix;
    // Stops at the first gap: with pictures 1, 2 and 4, only 1 and 2 are listed.
    for (int n = 1; FormulaPictureExists(prefix + std::to_string(n)); ++n)
        keys.push_back(prefix + std::to_string(n));
    return keys;
}

std::vector<FormulaListItem> BuildFormulaList(const Category& category, Units units) {
    const std::vector<std::string> imageList = CategoryPictureKeys(category);
    std::vector<std::pair<int, FormulaListItem>> rows;
    for (const FormulaDefinition& formula : AllFormulas())
        for (const ListEntry& entry : formula.lists) {
            if (entry.category != category || !offeredIn(entry.offered, units))
                continue;
            // An icon outside this category's image list, such as one with another prefix, gets
            // place 0 from placeIn.
            const std::string icon = entry.icon ? entry.icon : formula.key;
            rows.push_back({entry.position,
                            {formula.key, FindCaption(entry.captionId), entry.captionId, icon,
                             placeIn(imageList, icon)}});
        }
    // std::sort does not keep the order of equal elements, so positions must differ among the
    // entries shown together.
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FormulaListItem> items;
    for (auto& row : rows)
        items.push_back(std::move(row.second));
    return items;
}

// The set drops keys offered in several lists and sorts them as text, so "sp10" would come before
// "sp2".
std::vector<std::string> AllListedKeys() {
    std::set<std::string> keys;
    for (const Category& category : kCategories)
        for (Units units : {Units::Metric, Units::English})
            for (const FormulaListItem& item : BuildFormulaList(category, units))
                keys.insert(item.key);
    return {keys.begin(), keys.end()};
}

} // namespace velquor

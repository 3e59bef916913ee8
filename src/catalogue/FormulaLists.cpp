#include "catalogue/FormulaLists.h"

#include "catalogue/Categories.h"
#include "catalogue/PictureNames.h"
#include "formulas/Catalogue.h"

#include <algorithm>
#include <set>

namespace velquor {

namespace {

// The picture index of a key within its category's image list: its number.
int iconIndex(const std::string& key) {
    return std::stoi(key.substr(2));
}

bool offeredIn(Offered offered, Units units) {
    if (offered == Offered::InBoth)
        return true;
    return (offered == Offered::MetricOnly) == (units == Units::Metric);
}

// The menu index that shows a prefix's list: "sp" in the speed mode's category.
int categoryOfPrefix(const std::string& prefix, SpeedMode speedMode) {
    if (prefix == "sp")
        return speedMode == SpeedMode::MphKph ? kSpeedMphKphCategory : kSpeedFtsMsCategory;
    for (int index = kFirstCategory; index <= kLastCategory; ++index)
        if (prefix == FindCategory(index)->prefix)
            return index;
    return 0;
}

} // namespace

std::vector<std::string> CategoryPictureKeys(const std::string& prefix) {
    std::vector<std::string> keys;
    for (int n = 1; FormulaPictureExists(prefix + std::to_string(n)); ++n)
        keys.push_back(prefix + std::to_string(n));
    return keys;
}

std::vector<FormulaListItem> BuildFormulaList(const std::string& prefix, Units units,
                                              SpeedMode speedMode) {
    const int category = categoryOfPrefix(prefix, speedMode);
    std::vector<std::pair<int, FormulaListItem>> rows;
    for (const FormulaDefinition& formula : AllFormulas())
        for (const ListEntry& entry : formula.lists) {
            if (entry.category != category || !offeredIn(entry.offered, units))
                continue;
            const std::string icon = entry.icon ? entry.icon : formula.key;
            rows.push_back({entry.position,
                            {formula.key, FindCaption(entry.captionId), entry.captionId, icon,
                             iconIndex(icon)}});
        }
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<FormulaListItem> items;
    for (auto& row : rows)
        items.push_back(std::move(row.second));
    return items;
}

std::vector<FormulaListItem> BuildFormulaList(int categoryIndex, Units units, SpeedMode speedMode) {
    const Category* category = FindCategory(categoryIndex);
    if (!category)
        return {};
    if (categoryIndex == kSpeedMphKphCategory)
        speedMode = SpeedMode::MphKph;
    else if (categoryIndex == kSpeedFtsMsCategory)
        speedMode = SpeedMode::FtsMs;
    return BuildFormulaList(category->prefix, units, speedMode);
}

std::vector<std::string> AllListedKeys() {
    std::set<std::string> keys;
    for (int index = kFirstCategory; index <= kLastCategory; ++index)
        for (Units units : {Units::Metric, Units::English})
            for (const FormulaListItem& item : BuildFormulaList(index, units, SpeedMode::MphKph))
                keys.insert(item.key);
    return {keys.begin(), keys.end()};
}

} // namespace velquor

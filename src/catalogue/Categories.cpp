#include "catalogue/Categories.h"

#include "catalogue/FormulaLists.h"

namespace velquor {

namespace {

const Category kCategories[] = {
    {1, "Acceleration", "ac", false},
    {2, "Bicycle", "bi", false},
    {3, "Center Of Mass", "cm", false},
    {4, "Damage/Crush", "da", false},
    {5, "Distance", "di", false},
    {6, "Drag Factor", "df", false},
    {7, "Fall", "fa", false},
    {8, "Kinetic Energy", "ke", false},
    {9, "Momentum", "mo", false},
    {10, "Motorcycle", "mc", false},
    {11, "Pedestrian", "pd", false},
    {12, "Photogrammetry", "ph", true},
    {13, "Radius", "ra", false},
    {14, "Rollover", "ro", false},
    {15, "Speed (MPH - KPH)", "sp", false},
    {16, "Speed (ft/s - m/s)", "sp", false},
    {17, "Time", "ti", false},
};

} // namespace

const Category* FindCategory(int index) {
    if (index < kFirstCategory || index > kLastCategory)
        return nullptr;
    return &kCategories[index - 1];
}

int HomeCategoryOfKey(const std::string& key) {
    std::string prefix = key.substr(0, 2);
    if (prefix == "sp") {
        for (Units units : {Units::Metric, Units::English})
            for (const FormulaListItem& item :
                 BuildFormulaList(kSpeedMphKphCategory, units, SpeedMode::MphKph))
                if (item.key == key)
                    return kSpeedMphKphCategory;
        return kSpeedFtsMsCategory;
    }
    for (const Category& c : kCategories)
        if (prefix == c.prefix)
            return c.index;
    return 0;
}

} // namespace velquor

#include "catalogue/FormulaLists.h"

#include "catalogue/Captions.h"
#include "catalogue/Categories.h"
#include "catalogue/PictureNames.h"

#include <map>
#include <set>

namespace velquor {

namespace {

// A row of an explicit list table: the metric key, the English key, the caption
// id, and the icon where an item shows another key's picture.
struct ListRow {
    const char* metricKey;
    const char* englishKey;
    int captionId;
    const char* metricIcon = nullptr;
    const char* englishIcon = nullptr;
};

using ListTable = std::vector<ListRow>;

const ListTable kBicycle = {
    {"bi1", "bi5", 1201},
    {"bi2", "bi6", 1202},
    {"bi3", "bi4", 1203},
};

// Five items show another key's picture as their icon.
const ListTable kDamageCrush = {
    {"da1", "da3", 1701},
    {"da2", "da4", 1701},
    {"da5", "da6", 1702, nullptr, "da5"},
    {"da7", "da8", 1703, "da5", "da5"},
    {"da9", "da10", 841, "da6", "da7"},
};

const ListTable kDistance = {
    {"di3", "di6", 303},   {"di4", "di7", 304},  {"di12", "di9", 309},
    {"di13", "di5", 305},  {"di1", "di1", 301},  {"di2", "di2", 302},
    {"di8", "di8", 308},   {"di10", "di10", 310}, {"di11", "di11", 311},
};

const ListTable kDragFactor = {
    {"df2", "df8", 402},   {"df3", "df9", 403},   {"df7", "df10", 407}, {"df13", "df14", 413},
    {"df11", "df15", 411}, {"df12", "df16", 412}, {"df17", "df6", 406}, {"df1", "df1", 401},
    {"df4", "df4", 404},   {"df5", "df5", 405},
};

const ListTable kFall = {
    {"fa1", "fa5", 1301}, {"fa2", "fa6", 1302}, {"fa3", "fa7", 1303}, {"fa4", "fa4", 1304},
};

const ListTable kKineticEnergy = {
    {"ke1", "ke3", 501},
    {"ke2", "ke4", 502},
};

// "mo2" comes before "mo1"; rows 3 to 11 follow the counting rule (key "mo"+n,
// caption 1600+n, icon n), written out here.
const ListTable kMomentum = {
    {"mo2", "mo2", 1602},   {"mo1", "mo1", 1601},   {"mo3", "mo3", 1603},   {"mo4", "mo4", 1604},
    {"mo5", "mo5", 1605},   {"mo6", "mo6", 1606},   {"mo7", "mo7", 1607},   {"mo8", "mo8", 1608},
    {"mo9", "mo9", 1609},   {"mo10", "mo10", 1610}, {"mo11", "mo11", 1611},
};

const ListTable kMotorcycle = {
    {"mc1", "mc5", 1501},
    {"mc2", "mc6", 1502},
    {"mc3", "mc4", 1503},
};

const ListTable kPedestrian = {
    {"pd1", "pd4", 1401},
    {"pd2", "pd5", 1402},
    {"pd3", "pd6", 1403},
};

const ListTable kRadius = {
    {"ra2", "ra3", 702},
    {"ra1", "ra1", 701},
    {"ra4", "ra4", 704},
};

const ListTable kRollover = {
    {"ro1", "ro2", 1801},
    {"ro3", "ro4", 1802},
    {"ro6", "ro7", 1806},
    {"ro5", "ro5", 1805},
};

const ListTable kSpeedMphKph = {
    {"sp3", "sp3", 803},    {"sp4", "sp4", 804},    {"sp5", "sp5", 805},
    {"sp6", "sp6", 806},    {"sp12", "sp12", 812},  {"sp1", "sp8", 801},
    {"sp2", "sp9", 802},    {"sp13", "sp14", 813},  {"sp7", "sp10", 807},
    {"sp11", "sp21", 811},  {"sp15", "sp22", 815},  {"sp16", "sp23", 816},
    {"sp17", "sp24", 817},  {"sp18", "sp25", 818},  {"sp19", "sp26", 819},
    {"sp20", "sp27", 820},  {"sp41", "sp42", 841},
};

const ListTable kSpeedFtsMs = {
    {"sp3", "sp3", 803},    {"sp4", "sp4", 804},    {"sp5", "sp5", 805},
    {"sp6", "sp6", 806},    {"sp12", "sp12", 812},  {"sp33", "sp33", 802},
    {"sp40", "sp40", 813},  {"sp34", "sp34", 807},  {"sp28", "sp28", 811},
    {"sp31", "sp32", 801},  {"sp29", "sp30", 815},  {"sp35", "sp35", 816},
    {"sp36", "sp36", 817},  {"sp37", "sp37", 818},  {"sp38", "sp38", 819},
    {"sp39", "sp39", 820},
};

// Categories listed by counting their pictures: item n has caption base + n.
const std::map<std::string, int> kCountedCaptionBase = {
    {"ac", 100}, {"cm", 200}, {"ph", 600}, {"ti", 1000},
};

const ListTable* explicitTable(const std::string& prefix, SpeedMode speedMode) {
    static const std::map<std::string, const ListTable*> tables = {
        {"bi", &kBicycle},      {"da", &kDamageCrush},  {"di", &kDistance},
        {"df", &kDragFactor},   {"fa", &kFall},         {"ke", &kKineticEnergy},
        {"mo", &kMomentum},     {"mc", &kMotorcycle},   {"pd", &kPedestrian},
        {"ra", &kRadius},       {"ro", &kRollover},
    };
    if (prefix == "sp")
        return speedMode == SpeedMode::MphKph ? &kSpeedMphKph : &kSpeedFtsMs;
    auto found = tables.find(prefix);
    return found == tables.end() ? nullptr : found->second;
}

// The picture index of a key within its category's image list: its number.
int iconIndex(const std::string& key) { return std::stoi(key.substr(2)); }

FormulaListItem makeItem(const std::string& key, int captionId, const std::string& iconKey) {
    return {key, FormulaCaption(captionId), captionId, iconKey, iconIndex(iconKey)};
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
    std::vector<FormulaListItem> items;
    auto counted = kCountedCaptionBase.find(prefix);
    if (counted != kCountedCaptionBase.end()) {
        const auto pictures = CategoryPictureKeys(prefix);
        for (std::size_t i = 1; i <= pictures.size(); ++i) {
            std::string key = prefix + std::to_string(i);
            items.push_back(makeItem(key, counted->second + static_cast<int>(i), key));
        }
        return items;
    }
    const ListTable* table = explicitTable(prefix, speedMode);
    if (!table)
        return items;
    bool metric = units == Units::Metric;
    for (const ListRow& row : *table) {
        std::string key = metric ? row.metricKey : row.englishKey;
        const char* icon = metric ? row.metricIcon : row.englishIcon;
        items.push_back(makeItem(key, row.captionId, icon ? icon : key));
    }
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

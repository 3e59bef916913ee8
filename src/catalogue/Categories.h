#pragma once

#include <string>

namespace velquor {

// One entry of the "F&ormulas" menu (indexed 1..17 as the menu is).
struct Category {
    int index;
    const char* caption;
    const char* prefix;
    bool hidden; // "Photogrammetry" is present but never offered from the menu
};

inline constexpr int kFirstCategory = 1;
inline constexpr int kLastCategory = 17;
inline constexpr int kSpeedMphKphCategory = 15;
inline constexpr int kSpeedFtsMsCategory = 16;
inline constexpr int kDefaultCategory = kSpeedMphKphCategory;

// nullptr for an index outside 1..17.
const Category* FindCategory(int index);
// The category whose own prefix the key has; for "sp" keys 15, or 16 when the
// key is offered only in "Speed (ft/s - m/s)". 0 when the prefix is unknown.
int HomeCategoryOfKey(const std::string& key);

} // namespace velquor

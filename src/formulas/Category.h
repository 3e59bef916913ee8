#pragma once

// The categories of the "F&ormulas" menu, one named constant each
// (`Category::SpeedMphKph`): the family files list their formulas under them,
// and the window, velquor-cli and the tests choose them by name.
#include <array>

namespace velquor {

struct Category {
    // The place in the menu, 1..17. It is also the category's id outside the
    // program: the settings keep the last category by it, `velquor-cli list
    // --category 15` and `solve --category` take it and print it, and users'
    // scripts are written with it. It never changes.
    int number = 0;
    const char* caption = "";   // the menu's text; a stored calculation records it
    const char* keyPrefix = ""; // the letters of the category's own keys: "ac" of "ac1"
    bool hidden = false;        // in the menu but never shown ("Photogrammetry")

    static const Category Acceleration;
    static const Category Bicycle;
    static const Category CenterOfMass;
    static const Category DamageCrush;
    static const Category Distance;
    static const Category DragFactor;
    static const Category Fall;
    static const Category KineticEnergy;
    static const Category Momentum;
    static const Category Motorcycle;
    static const Category Pedestrian;
    static const Category Photogrammetry;
    static const Category Radius;
    static const Category Rollover;
    // The speed relations in road speeds (KPH or MPH), and in m/s or ft/s;
    // choosing one of the two sets the speed mode.
    static const Category SpeedMphKph;
    static const Category SpeedFtsMs;
    static const Category Time;
};

constexpr bool operator==(const Category& a, const Category& b) {
    return a.number == b.number;
}
constexpr bool operator!=(const Category& a, const Category& b) {
    return !(a == b);
}

inline constexpr Category Category::Acceleration{1, "Acceleration", "ac", false};
inline constexpr Category Category::Bicycle{2, "Bicycle", "bi", false};
inline constexpr Category Category::CenterOfMass{3, "Center Of Mass", "cm", false};
inline constexpr Category Category::DamageCrush{4, "Damage/Crush", "da", false};
inline constexpr Category Category::Distance{5, "Distance", "di", false};
inline constexpr Category Category::DragFactor{6, "Drag Factor", "df", false};
inline constexpr Category Category::Fall{7, "Fall", "fa", false};
inline constexpr Category Category::KineticEnergy{8, "Kinetic Energy", "ke", false};
inline constexpr Category Category::Momentum{9, "Momentum", "mo", false};
inline constexpr Category Category::Motorcycle{10, "Motorcycle", "mc", false};
inline constexpr Category Category::Pedestrian{11, "Pedestrian", "pd", false};
inline constexpr Category Category::Photogrammetry{12, "Photogrammetry", "ph", true};
inline constexpr Category Category::Radius{13, "Radius", "ra", false};
inline constexpr Category Category::Rollover{14, "Rollover", "ro", false};
inline constexpr Category Category::SpeedMphKph{15, "Speed (MPH - KPH)", "sp", false};
inline constexpr Category Category::SpeedFtsMs{16, "Speed (ft/s - m/s)", "sp", false};
inline constexpr Category Category::Time{17, "Time", "ti", false};

// Every category, in the menu's order.
inline constexpr std::array<Category, 17> kCategories{
    Category::Acceleration, Category::Bicycle,    Category::CenterOfMass, Category::DamageCrush,
    Category::Distance,     Category::DragFactor, Category::Fall,         Category::KineticEnergy,
    Category::Momentum,     Category::Motorcycle, Category::Pedestrian,   Category::Photogrammetry,
    Category::Radius,       Category::Rollover,   Category::SpeedMphKph,  Category::SpeedFtsMs,
    Category::Time,
};

// The category at a place of the menu, as the settings and velquor-cli give
// it; null outside 1..17.
constexpr const Category* FindCategory(int number) {
    for (const Category& category : kCategories)
        if (category.number == number)
            return &category;
    return nullptr;
}

} // namespace velquor

#include "catalogue/PictureNames.h"

#include <algorithm>
#include <cctype>

namespace velquor {

namespace {

// Prefix and how many numbered pictures it has, in the order of the resource list.
struct PictureRange {
    const char* prefix;
    int count;
};

const PictureRange kPictureRanges[] = {
    {"AC", 4}, {"BI", 6},  {"CM", 3}, {"DA", 7}, {"DF", 17}, {"DI", 13}, {"FA", 7},  {"KE", 4},
    {"MC", 6}, {"MO", 11}, {"PD", 6}, {"PH", 2}, {"RA", 4},  {"RO", 7},  {"SP", 42}, {"TI", 3},
};

} // namespace

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

const std::vector<std::string>& FormulaPictureNames() {
    static const std::vector<std::string> names = [] {
        std::vector<std::string> all;
        for (const PictureRange& range : kPictureRanges)
            for (int n = 1; n <= range.count; ++n)
                all.push_back(range.prefix + std::to_string(n));
        for (const char* crush : {"DA5P", "DA6P", "DA7P", "DA8P"})
            all.emplace_back(crush);
        return all;
    }();
    return names;
}

bool FormulaPictureExists(std::string_view name) {
    const auto& names = FormulaPictureNames();
    return std::find(names.begin(), names.end(), UpperCase(name)) != names.end();
}

} // namespace velquor

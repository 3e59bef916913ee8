#include "catalogue/PictureNames.h"

#include "formulas/Catalogue.h"

#include <algorithm>
#include <cctype>
#include <tuple>

namespace velquor {

namespace {

// Resource order: the formulas' own pictures by prefix and number, then the
// large pictures that only stored calculations use.
auto resourceOrder(const std::string& name, bool stored) {
    const auto digits = name.find_first_of("0123456789");
    return std::make_tuple(stored, name.substr(0, digits), std::stoi(name.substr(digits)));
}

} // namespace

std::string UpperCase(std::string_view text) {
    std::string upper(text);
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return upper;
}

const std::vector<NamedPicture>& FormulaPictures() {
    static const std::vector<NamedPicture> pictures = [] {
        // Each picture's place is worked out once: the program starts with
        // this list, and building the order in every comparison was a
        // noticeable part of the start.
        using Place = decltype(resourceOrder(std::string(), false));
        std::vector<std::pair<Place, NamedPicture>> all;
        for (const FormulaDefinition& formula : AllFormulas()) {
            if (!formula.picture.empty()) {
                NamedPicture own{UpperCase(formula.key), formula.picture};
                all.push_back({resourceOrder(own.name, false), std::move(own)});
            }
            if (!formula.storedPicture.name.empty())
                all.push_back(
                    {resourceOrder(formula.storedPicture.name, true), formula.storedPicture});
        }
        std::sort(all.begin(), all.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
        std::vector<NamedPicture> ordered;
        ordered.reserve(all.size());
        for (auto& [place, picture] : all)
            ordered.push_back(std::move(picture));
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

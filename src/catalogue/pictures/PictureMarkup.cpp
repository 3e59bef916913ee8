#include "catalogue/pictures/PictureMarkup.h"

#include "catalogue/PictureNames.h"

#include <algorithm>
#include <string>

namespace velquor {

// Each formula declares its own picture's markup (solved for slot 0, in the
// symbols of its panel, with the constants it calculates with); this is the
// renderer's view of them.
const std::vector<PictureMarkup>& PictureMarkupTable() {
    static const std::vector<PictureMarkup> table = [] {
        std::vector<PictureMarkup> rows;
        for (const NamedPicture& picture : FormulaPictures())
            rows.push_back({picture.name.c_str(), picture.markup.c_str()});
        return rows;
    }();
    return table;
}

const char* FindPictureMarkup(std::string_view name) {
    const std::string upper = UpperCase(name);
    const auto& table = PictureMarkupTable();
    auto found = std::find_if(table.begin(), table.end(),
                              [&](const PictureMarkup& row) { return upper == row.name; });
    return found == table.end() ? nullptr : found->markup;
}

} // namespace velquor

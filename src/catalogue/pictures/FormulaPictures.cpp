#include "catalogue/pictures/FormulaPictures.h"

#include "catalogue/PictureNames.h"
#include "catalogue/pictures/EquationRenderer.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <map>
#include <string>

namespace velquor {

QImage FormulaPicture(std::string_view name) {
    static std::map<std::string, QImage> cache;
    const std::string upper = UpperCase(name);
    auto found = cache.find(upper);
    if (found != cache.end())
        return found->second;
    const char* markup = FindPictureMarkup(upper);
    if (!markup)
        return {};
    // The table is checked by the tests; a fault in it throws here rather
    // than showing a wrong picture.
    QImage image = RenderEquation(ParseEquation(markup));
    return cache.emplace(upper, std::move(image)).first->second;
}

} // namespace velquor

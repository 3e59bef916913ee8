#include "catalogue/pictures/FormulaPictures.h"

#include "catalogue/PictureNames.h"
#include "catalogue/pictures/EquationRenderer.h"
#include "catalogue/pictures/PictureMarkup.h"

#include <map>
#include <string>

namespace velquor {

QImage FormulaPicture(std::string_view name) {
    return FormulaPicture(name, kEquationPixelSize);
}

QImage FormulaPicture(std::string_view name, int pixelSize) {
    static std::map<std::pair<std::string, int>, QImage> cache;
    const std::pair<std::string, int> entry(UpperCase(name), pixelSize);
    auto found = cache.find(entry);
    if (found != cache.end())
        return found->second;
    const char* markup = FindPictureMarkup(entry.first);
    if (!markup)
        return {};
    // The table is checked by the tests; a fault in it throws here rather
    // than showing a wrong picture.
    QImage image = RenderEquation(ParseEquation(markup), pixelSize);
    return cache.emplace(entry, std::move(image)).first->second;
}

} // namespace velquor

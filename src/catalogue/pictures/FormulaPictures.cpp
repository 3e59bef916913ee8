#include "catalogue/pictures/FormulaPictures.h"

#include "catalogue/PictureNames.h"

#include <QFont>
#include <QPainter>

#include <map>
#include <string>

namespace velquor {

// Stand-in until the equation renderer draws the real formulas: the picture's
// name in a frame, black on white.
QImage FormulaPicture(std::string_view name) {
    static std::map<std::string, QImage> cache;
    const std::string upper = UpperCase(name);
    if (!FormulaPictureExists(upper))
        return {};
    auto found = cache.find(upper);
    if (found != cache.end())
        return found->second;
    QImage image(96, 64, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.drawRect(0, 0, image.width() - 1, image.height() - 1);
    QFont font = painter.font();
    font.setPointSize(12);
    painter.setFont(font);
    painter.drawText(image.rect(), Qt::AlignCenter, QString::fromStdString(upper));
    painter.end();
    return cache.emplace(upper, image).first->second;
}

} // namespace velquor

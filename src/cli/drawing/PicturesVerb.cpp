// velquor-cli pictures OUTDIR: every formula picture as NAME.png, and two
// sheets to review them at a glance: the pictures at full size and as the
// formula list shows them at icon size, each with its name underneath.
#include "catalogue/PictureNames.h"
#include "catalogue/pictures/FormulaPictures.h"
#include "cli/Args.h"
#include "cli/Verbs.h"

#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <algorithm>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace velquor::cli {

namespace {

using NamedImage = std::pair<std::string, QImage>;

// Lays the images out left to right in rows no wider than `sheetWidth`,
// each framed, with its name centred below it.
QImage contactSheet(const std::vector<NamedImage>& images, int sheetWidth) {
    // Works in two passes: the first places every cell, the second paints. The sheet's size is
    // known only when the last cell has been placed.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(14);
    const QFontMetrics metrics(font);
    const int gap = 12, captionHeight = metrics.height() + 4;

    // Points into the caller's list, which outlives the cells, so no image is copied.
    struct Cell {
        QPoint at;
        const NamedImage* image;
    };
    std::vector<Cell> cells;
    int x = gap, y = gap, rowHeight = 0, width = 0;
    for (const NamedImage& named : images) {
        const QSize size = named.second.size();
        // A name wider than its picture widens the cell, which keeps the next picture clear of the
        // text.
        const int cellWidth =
            std::max(size.width(), metrics.horizontalAdvance(QString::fromStdString(named.first)));
        // The test x > gap keeps the first cell of a row from wrapping, so an image wider than the
        // sheet gets a row to itself and widens the sheet. With a sheet width of 1800 and cells
        // 300 wide, x runs 12, 324, 636, 948, 1260; at 1572 the sum 1572 + 300 + 12 is 1884, so
        // the sixth cell starts a new row.
        if (x > gap && x + cellWidth + gap > sheetWidth) {
            x = gap;
            y += rowHeight + gap;
            rowHeight = 0;
        }
        cells.push_back({QPoint(x, y), &named});
        x += cellWidth + gap;
        // x already includes the gap after the cell, so the widest row brings its right margin
        // with it.
        width = std::max(width, x);
        rowHeight = std::max(rowHeight, size.height() + captionHeight);
    }
    QImage sheet(width, y + rowHeight + gap, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter painter(&sheet);
    painter.setFont(font);
    for (const Cell& cell : cells) {
        const QImage& image = cell.image->second;
        painter.drawImage(cell.at, image);
        painter.setPen(QColor(170, 170, 170));
        // Grown by one pixel to the left and top; as drawRect's outline extends one pixel beyond
        // the rectangle's size, the frame surrounds the picture without covering its edge.
        painter.drawRect(QRect(cell.at, image.size()).adjusted(-1, -1, 0, 0));
        painter.setPen(Qt::black);
        const QRect caption(cell.at.x(), cell.at.y() + image.height() + 2,
                            std::max(image.width(), 1), captionHeight);
        // TextDontClip lets a name wider than its picture be drawn in full.
        painter.drawText(caption, Qt::AlignHCenter | Qt::AlignTop | Qt::TextDontClip,
                         QString::fromStdString(cell.image->first));
    }
    return sheet;
}

// The picture as the formula list shows it: scaled down, never up, to fit the icon.
QImage asIcon(const QImage& picture) {
    QImage icon(kFormulaIconSize, QImage::Format_RGB32);
    icon.fill(Qt::white);
    // A picture that fits both ways keeps its pixels; otherwise the tighter side sets the scale.
    // For an icon of 100 x 50, a picture of 200 x 50 becomes 100 x 25 and is drawn at (0, 12).
    const QImage scaled =
        picture.width() <= icon.width() && picture.height() <= icon.height()
            ? picture
            : picture.scaled(kFormulaIconSize, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QPainter painter(&icon);
    painter.drawImage((icon.width() - scaled.width()) / 2, (icon.height() - scaled.height()) / 2,
                      scaled);
    return icon;
}

void save(const QImage& image, const QString& path) {
    if (!image.save(path, "PNG"))
        throw Failure("cannot write " + path.toStdString());
}

} // namespace

int PicturesVerb(const std::vector<std::string>& arguments, std::ostream& out) {
    Args args(arguments, {}, {});
    if (args.positionals().size() != 1)
        throw UsageError("give one output directory");
    const QString directory = QString::fromStdString(args.positionals().front());
    // mkpath also creates missing parents and succeeds when the directory is already there.
    if (!QDir().mkpath(directory))
        throw Failure("cannot create the directory " + directory.toStdString());
    const QDir outDir(directory);

    std::vector<NamedImage> pictures, icons;
    for (const std::string& name : FormulaPictureNames()) {
        QImage picture = FormulaPicture(name);
        // Stops at the first name without a picture, before either sheet is written; the PNG files
        // saved so far stay.
        if (picture.isNull())
            throw Failure("no picture for " + name);
        save(picture, outDir.filePath(QString::fromStdString(name) + ".png"));
        // The icon is made first, because the next line moves the picture away.
        icons.emplace_back(name, asIcon(picture));
        pictures.emplace_back(name, std::move(picture));
    }
    save(contactSheet(pictures, 1800), outDir.filePath("contact-sheet.png"));
    save(contactSheet(icons, 1800), outDir.filePath("icon-sheet.png"));
    out << "wrote " << pictures.size() << " pictures, contact-sheet.png and icon-sheet.png to "
        << directory.toStdString() << "\n";
    return 0;
}

} // namespace velquor::cli

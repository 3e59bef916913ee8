/*
 * Serves an icon from a list of image files, reading a file when a pixmap first needs it and
 * keeping the result. paint asks pixmap for a picture in device pixels; pixmap chooses a file
 * through fileFor, fetches it through loaded, then shrinks or restyles it. files_ and read_ are
 * parallel, one slot per file in the same order. The size queries answer from the listed sides and
 * read nothing.
 */
#include "app/windows/SizedIconEngine.h"

#include <QApplication>
#include <QImageReader>
#include <QPainter>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>

namespace velquor {

// read_ takes its length from files_, which works because files_ is declared before it in the
// class.
SizedIconEngine::SizedIconEngine(std::vector<SizedFile> files, int largestOffered)
    : files_(std::move(files)), read_(files_.size()), largestOffered_(largestOffered) {}

// With sides 16, 32 and 64, a request for 20 picks 32 and one for 100 picks 64. The list must not
// be empty, or size() - 1 wraps round; callers check first.
std::size_t SizedIconEngine::fileFor(int side) const {
    for (std::size_t i = 0; i < files_.size(); ++i)
        if (files_[i].side >= side)
            return i;
    return files_.size() - 1;
}

const QPixmap& SizedIconEngine::loaded(std::size_t index) {
    if (read_[index].isNull()) {
        // Read as the PNG it is: left to guess, the reader first loads every
        // image format plugin to ask whether one of them knows the file.
        QImageReader reader(files_[index].path, "png");
        reader.setAutoDetectImageFormat(false);
        read_[index] = QPixmap::fromImage(reader.read());
    }
    return read_[index];
}

QPixmap SizedIconEngine::pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) {
    if (files_.empty() || size.isEmpty())
        return {};
    QPixmap picture = loaded(fileFor(std::max(size.width(), size.height())));
    // Only ever shrunk: a request beyond the largest file returns that file at its own size.
    if (picture.width() > size.width() || picture.height() > size.height())
        picture = picture.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    // Style and palette belong to QApplication; without one the picture keeps its normal look.
    if (mode != QIcon::Normal && mode != QIcon::Active && qobject_cast<QApplication*>(qApp)) {
        QStyleOption option;
        option.palette = QApplication::palette();
        picture = QApplication::style()->generatedIconPixmap(mode, picture, &option);
    }
    return picture;
}

void SizedIconEngine::paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
                            QIcon::State state) {
    // At ratio 2 a rect 32 wide asks for 64 pixels, shown again as 32. The ratio is set on a copy,
    // so the kept pixmap is unchanged.
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    QPixmap picture = pixmap(rect.size() * ratio, mode, state);
    picture.setDevicePixelRatio(ratio);
    const QSize shown = picture.deviceIndependentSize().toSize();
    painter->drawPixmap(QRect(rect.topLeft() + QPoint((rect.width() - shown.width()) / 2,
                                                      (rect.height() - shown.height()) / 2),
                              shown),
                        picture);
}

QSize SizedIconEngine::actualSize(const QSize& size, QIcon::Mode, QIcon::State) {
    if (files_.empty())
        return {};
    const int side = files_[fileFor(std::max(size.width(), size.height()))].side;
    return QSize(side, side).boundedTo(size);
}

QList<QSize> SizedIconEngine::availableSizes(QIcon::Mode, QIcon::State) {
    QList<QSize> sizes;
    for (const SizedFile& file : files_)
        if (file.side <= largestOffered_)
            sizes << QSize(file.side, file.side);
    return sizes;
}

// The copy takes along the pixmaps already read, so it does not read those files again.
QIconEngine* SizedIconEngine::clone() const {
    return new SizedIconEngine(*this);
}

int SizedIconEngine::filesRead() const {
    return static_cast<int>(
        std::count_if(read_.begin(), read_.end(), [](const QPixmap& p) { return !p.isNull(); }));
}

} // namespace velquor

#pragma once

#include <QIconEngine>
#include <QPixmap>

#include <vector>

namespace velquor {

// An icon drawn by hand in several square sizes, one file each, of which a
// size is read only when something asks for it. Qt's own icon reads every
// file as it is added; the program's icon is set before the splash shows, and
// reading its largest sizes then was a sixth of the whole start.
class SizedIconEngine : public QIconEngine {
public:
    struct SizedFile {
        int side;     // pixels
        QString path; // e.g. ":/icons/velquor-64.png"
    };
    // `files` from the smallest side to the largest. Window managers are
    // offered the sides up to `largestOffered`; larger ones serve only
    // pixmaps asked for at that size.
    SizedIconEngine(std::vector<SizedFile> files, int largestOffered);

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override;
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override;
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override;
    QIconEngine* clone() const override;
    QString key() const override { return QStringLiteral("velquor-sized"); }

    // How many files have been read so far (for tests).
    int filesRead() const;

private:
    // The smallest file at least `side` across, else the largest.
    std::size_t fileFor(int side) const;
    const QPixmap& loaded(std::size_t index);

    std::vector<SizedFile> files_;
    std::vector<QPixmap> read_; // null until read
    int largestOffered_;
};

} // namespace velquor

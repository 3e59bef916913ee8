/*
 * Answers two of the style's icon requests with icons drawn by code and passes the others to the
 * base style. standardIcon picks a drawing function and wraps it in a LineIconEngine, which the
 * returned QIcon owns. When the icon is shown, the engine prepares the pen and a centred square,
 * and the drawing function only adds lines inside that square. The engine keeps no picture and
 * looks up the palette at each paint, so a changed text colour shows at the next one.
 */
#include "app/windows/ProgramStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

#include <algorithm>
#include <functional>
#include <utility>

namespace velquor {

namespace {

// An icon drawn as lines in the palette's text colour, sharp at any size and
// pixel ratio; the disabled mode uses the disabled text colour.
class LineIconEngine : public QIconEngine {
public:
    using Drawing = std::function<void(QPainter&, const QRectF&)>;

    explicit LineIconEngine(Drawing draw) : draw_(std::move(draw)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override {
        const QPalette palette = QApplication::palette();
        const QColor colour = palette.color(
            mode == QIcon::Disabled ? QPalette::Disabled : QPalette::Active, QPalette::Text);
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const qreal side = std::min(rect.width(), rect.height());
        // A tenth of the side, but at least 1: a side of 16 gets a pen 1.6 wide, a side of 8 gets
        // 1.0 rather than 0.8.
        const QPen pen(colour, std::max(1.0, side / 10.0), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        // Centred along the longer direction: a rect of 30 by 20 gives a side of 20, moved 5 to
        // the right.
        const QRectF square(rect.x() + (rect.width() - side) / 2,
                            rect.y() + (rect.height() - side) / 2, side, side);
        draw_(*painter, square);
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        QPixmap picture(size);
        // A new QPixmap's contents are undefined, and the drawing covers only its lines, so the
        // ground is cleared first.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return picture;
    }

    QIconEngine* clone() const override { return new LineIconEngine(draw_); }

private:
    Drawing draw_;
};

// A cross in a ring: "clear this field".
void drawClear(QPainter& painter, const QRectF& square) {
    const QRectF ring = square.adjusted(square.width() * 0.12, square.height() * 0.12,
                                        -square.width() * 0.12, -square.height() * 0.12);
    painter.drawEllipse(ring);
    const qreal inset = ring.width() * 0.32;
    // In a square of 100 the ring spans 12 to 88 and the cross about 36 to 64, so its ends stay
    // clear of the ring.
    const QRectF cross = ring.adjusted(inset, inset, -inset, -inset);
    painter.drawLine(cross.topLeft(), cross.bottomRight());
    painter.drawLine(cross.topRight(), cross.bottomLeft());
}

// Two chevrons pointing on: "more menus than fit".
void drawMore(QPainter& painter, const QRectF& square) {
    const qreal w = square.width();
    const qreal h = square.height();
    // The first chevron spans 0.22 to 0.47 of the width, the second 0.5 to 0.75.
    for (const qreal start : {0.22, 0.5}) {
        QPainterPath chevron;
        chevron.moveTo(square.left() + w * start, square.top() + h * 0.25);
        chevron.lineTo(square.left() + w * (start + 0.25), square.top() + h * 0.5);
        chevron.lineTo(square.left() + w * start, square.top() + h * 0.75);
        painter.drawPath(chevron);
    }
}

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                 const QWidget* widget) const {
    switch (icon) {
    case SP_LineEditClearButton:
        return QIcon(new LineIconEngine(drawClear));
    case SP_ToolBarHorizontalExtensionButton:
        return QIcon(new LineIconEngine(drawMore));
    default:
        return QProxyStyle::standardIcon(icon, option, widget);
    }
}

} // namespace velquor

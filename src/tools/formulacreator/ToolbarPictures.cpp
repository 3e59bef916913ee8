/*
 * Paints the tool bar's icons with QPainter, so no image files are needed. ToolbarPicture() looks
 * its key up in a table of drawing functions, and render() runs the function found on a
 * transparent pixmap scaled from the 16 x 16 grid. A drawing sets the pens and brushes it needs
 * and starts from a fresh painter, so no settings carry over between pictures.
 */
#include "tools/formulacreator/ToolbarPictures.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <map>

namespace velquor::formulacreator {

namespace {

// Every picture is drawn on a 16 x 16 grid and rendered at several sizes so
// that it stays sharp on high-density screens.
using Drawing = void (*)(QPainter&);

const QColor kOutline(40, 40, 40);
const QColor kOperatorRed(200, 0, 0); // the operators show red in the formula too

// Coordinates end in .5 so that a pen one unit wide fills whole pixels at size 16: a line at x =
// 3.5 covers 3 to 4.
void drawPage(QPainter& p) {
    QPainterPath page;
    page.moveTo(3.5, 1.5);
    page.lineTo(9.5, 1.5);
    page.lineTo(12.5, 4.5);
    page.lineTo(12.5, 14.5);
    page.lineTo(3.5, 14.5);
    page.closeSubpath();
    p.setPen(QPen(kOutline, 1));
    p.setBrush(Qt::white);
    p.drawPath(page);
    // The folded corner, drawn over the filled page.
    p.drawPolyline(QPolygonF({{9.5, 1.5}, {9.5, 4.5}, {12.5, 4.5}}));
    p.setPen(QPen(QColor(120, 120, 120), 1));
    for (double y : {7.5, 9.5, 11.5})
        p.drawLine(QPointF(5.5, y), QPointF(10.5, y));
}

void drawFolder(QPainter& p) {
    p.setPen(QPen(QColor(120, 90, 20), 1));
    p.setBrush(QColor(230, 190, 80));
    p.drawPolygon(
        QPolygonF({{1.5, 3.5}, {6.5, 3.5}, {7.5, 5.0}, {13.5, 5.0}, {13.5, 13.5}, {1.5, 13.5}}));
    // The front flap is painted last and covers part of the folder's back.
    p.setBrush(QColor(250, 215, 110));
    p.drawPolygon(QPolygonF({{3.5, 7.5}, {15.0, 7.5}, {13.5, 13.5}, {1.5, 13.5}}));
}

void drawDisk(QPainter& p) {
    p.setPen(QPen(QColor(20, 40, 90), 1));
    p.setBrush(QColor(60, 100, 180));
    p.drawPolygon(QPolygonF({{1.5, 1.5}, {12.5, 1.5}, {14.5, 3.5}, {14.5, 14.5}, {1.5, 14.5}}));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(4.5, 1.5, 7, 5));
    p.setBrush(QColor(210, 210, 210));
    p.drawRect(QRectF(3.5, 9.5, 9, 5));
    // With a pen, the outline would make this 1.5-wide slot wider.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 100, 180));
    p.drawRect(QRectF(9, 2.5, 1.5, 3));
}

QPen operatorPen() {
    return QPen(kOperatorRed, 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void drawPlus(QPainter& p) {
    p.setPen(operatorPen());
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    p.drawLine(QPointF(8, 3), QPointF(8, 13));
}

void drawMinus(QPainter& p) {
    p.setPen(operatorPen());
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
}

void drawMultiply(QPainter& p) {
    p.setPen(operatorPen());
    p.drawLine(QPointF(4, 4), QPointF(12, 12));
    p.drawLine(QPointF(12, 4), QPointF(4, 12));
}

void drawDivide(QPainter& p) {
    p.setPen(operatorPen());
    p.drawLine(QPointF(3, 8), QPointF(13, 8));
    // Without the bar's thick pen the dots keep their radius of 1.5.
    p.setPen(Qt::NoPen);
    p.setBrush(kOperatorRed);
    p.drawEllipse(QPointF(8, 4), 1.5, 1.5);
    p.drawEllipse(QPointF(8, 12), 1.5, 1.5);
}

// x to the power n: a black x with a red raised n.
void drawPower(QPainter& p) {
    p.setPen(QPen(kOutline, 1.8, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(2, 7), QPointF(8, 14));
    p.drawLine(QPointF(8, 7), QPointF(2, 14));
    p.setPen(QPen(kOperatorRed, 1.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    QPainterPath n;
    n.moveTo(10, 7);
    n.lineTo(10, 2.5);
    n.cubicTo(10.5, 1.5, 14, 1.2, 14, 3.5);
    n.lineTo(14, 7);
    // Filling would close the open path and turn the n into a solid shape.
    p.setBrush(Qt::NoBrush);
    p.drawPath(n);
}

// The radical sign of a root.
void drawRoot(QPainter& p) {
    p.setPen(QPen(kOperatorRed, 1.8, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({{1.5, 9}, {3.5, 8}, {6, 14}, {9, 2.5}, {15, 2.5}}));
    p.setPen(QPen(kOutline, 1.5, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(9.5, 6), QPointF(14, 13));
    p.drawLine(QPointF(14, 6), QPointF(9.5, 13));
}

// Built on the first call and shared afterwards. The reference matters: ToolbarPicture() compares
// find() with end(), and both must come from the same map.
const std::map<std::string, Drawing>& drawings() {
    static const std::map<std::string, Drawing> table = {
        {"New", drawPage},      {"Open", drawFolder}, {"Save", drawDisk},
        {"Plus", drawPlus},     {"Minus", drawMinus}, {"Multiply", drawMultiply},
        {"Divide", drawDivide}, {"Power", drawPower}, {"Square", drawRoot},
    };
    return table;
}

QPixmap render(Drawing drawing, int size) {
    QPixmap pixmap(size, size);
    // A new pixmap has undefined content, so it is cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    // Size 24 scales by 1.5, so grid point 8 lands on pixel 12, the middle.
    painter.scale(size / 16.0, size / 16.0);
    drawing(painter);
    return pixmap;
}

} // namespace

QIcon ToolbarPicture(const std::string& key) {
    auto found = drawings().find(key);
    // An unknown key gives a null icon, not an error.
    if (found == drawings().end())
        return {};
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addPixmap(render(found->second, size));
    return icon;
}

} // namespace velquor::formulacreator

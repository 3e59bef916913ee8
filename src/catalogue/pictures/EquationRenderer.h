#pragma once

#include "catalogue/pictures/EquationMarkup.h"

#include <QFont>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPointF>
#include <QString>

#include <vector>

namespace velquor {

// One mark of a laid-out equation, in pixels, y growing downwards.
struct DrawnMark {
    enum class Kind { Text, Stroke, Fill };
    Kind kind = Kind::Text;
    QPointF at;          // Text: the start of its baseline
    QString text;        // Text
    QFont font;          // Text
    QPainterPath path;   // Stroke, Fill
    double penWidth = 0; // Stroke
};

// A laid-out piece of an equation: its extent around its baseline (y = 0,
// ascent upwards, descent downwards) and the marks that draw it.
struct EquationBox {
    double width = 0;
    double ascent = 0;
    double descent = 0;
    double italicCorrection = 0; // how far a leaning last letter overhangs its advance
    std::vector<DrawnMark> marks;

    // Draws `child` here with its baseline origin moved to (dx, dy).
    void place(const EquationBox& child, double dx, double dy);
    double height() const { return ascent + descent; }
};

// The size of the body text of a picture, in pixels. Scripts are smaller.
constexpr int kEquationPixelSize = 26;

// Lays the equation out; the whole drawing's baseline origin is the first
// line's baseline at x = 0.
EquationBox LayOutEquation(const Equation& equation, int pixelSize = kEquationPixelSize);

// Black on white, with a margin all round.
QImage RenderEquation(const Equation& equation, int pixelSize = kEquationPixelSize);

// Paints a laid-out equation in black with its baseline at the painter's
// origin: into a bitmap above, or as vectors into a PDF page.
void PaintEquationMarks(QPainter& painter, const EquationBox& box);

} // namespace velquor

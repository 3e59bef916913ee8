/*
 * Lays out a parsed equation and draws it in black. Layouter walks the node tree and returns for
 * each node an EquationBox, which holds its size around the baseline and a flat list of marks; a
 * parent places its children's boxes inside its own. PaintEquationMarks then draws the finished
 * list, and RenderEquation wraps both steps into an image. As usual in Qt, y grows downwards, so
 * marks above the baseline have negative y while ascent and descent are kept as distances from it.
 */
#include "catalogue/pictures/EquationRenderer.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace velquor {

// Copies the child's marks, moved by the offset, and leaves this box's width, ascent and descent
// alone, so callers must update those themselves. Offsets add up at each nesting, which leaves the
// marks relative to the outermost box.
void EquationBox::place(const EquationBox& child, double dx, double dy) {
    for (DrawnMark mark : child.marks) {
        mark.at += QPointF(dx, dy);
        mark.path.translate(dx, dy);
        marks.push_back(std::move(mark));
    }
}

namespace {

// How an item of a row behaves towards its neighbours when spacing them.
enum class SpacingClass {
    Ordinary, // a letter or symbol
    Compound, // a fraction, root or bracketed group
    Number,
    Function,
    Binary,
    Sign,
    Slash, // the inline "/" of a short quotient, e/100
    Punctuation,
    Space,
};

// Each layout method returns a box whose origin is the left end of its baseline. The level counts
// script depth: 0 for body text, one more for each script inside a script.
class Layouter {
public:
    explicit Layouter(int pixelSize) : base_(pixelSize) {}

    EquationBox equation(const Equation& eq) {
        std::vector<std::pair<EquationBox, EquationBox>> lines;
        double column = 0;
        for (const MarkupLine& line : eq.lines) {
            // All lines are measured before the first is placed, because the common column is as
            // far right as the widest left part.
            lines.emplace_back(row(line.left, 0), row(line.right, 0));
            column = std::max(column, lines.back().first.width);
        }
        EquationBox all;
        const double lineGap = em(0) * 0.45;
        double y = 0;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            const auto& [left, right] = lines[i];
            if (i > 0)
                y += lines[i - 1].first.descent + lines[i - 1].second.descent + lineGap +
                     std::max(left.ascent, right.ascent);
            // Left parts end at the column and right parts start there. With left widths of 10 and
            // 25 the column is 25, so the first left part begins at 15.
            all.place(left, column - left.width, y);
            all.place(right, column, y);
            all.width = std::max(all.width, column + right.width);
            all.descent = y + std::max(left.descent, right.descent);
        }
        // Needs at least one line, which ParseEquation guarantees. The origin of the whole is the
        // first line's baseline, so later lines count as descent.
        all.ascent = std::max(lines.front().first.ascent, lines.front().second.ascent);
        return all;
    }

private:
    // Body text, scripts, scripts of scripts.
    int pixelSize(int level) const {
        // A base of 20 gives 20, 14 and 11 pixels, and deeper levels stay at 11. The floor of 6
        // keeps scripts of small equations legible: 8 * 0.68 would round to 5.
        static const double kScale[] = {1.0, 0.68, 0.54};
        return std::max(6, static_cast<int>(std::lround(base_ * kScale[std::min(level, 2)])));
    }
    double em(int level) const { return pixelSize(level); }

    QFont font(TextStyle style, int level, double scale = 1.0) const {
        QFont f(QStringLiteral("DejaVu Serif"));
        f.setStyleHint(QFont::Serif);
        f.setPixelSize(std::max(6, static_cast<int>(std::lround(pixelSize(level) * scale))));
        f.setItalic(style == TextStyle::Variable);
        return f;
    }

    // Height of the fraction bar and of the middle of + and −.
    double axis(int level) const {
        // strikeOutPos() is a distance above the baseline, so the axis lies at y = -axis(level).
        return QFontMetricsF(font(TextStyle::Number, level)).strikeOutPos();
    }
    // At least one pixel, so that bars do not fade at small sizes: an em of 20 gives 1.1, an em of
    // 10 gives 1.
    double rule(int level) const { return std::max(1.0, em(level) * 0.055); }

    // Children keep the level they are given; scripted() is the one place that raises it.
    EquationBox layout(const MarkupNode& node, int level) {
        switch (node.kind) {
        case NodeKind::Row:
            return row(node, level);
        case NodeKind::Text:
            return text(node.text, font(node.style, level));
        case NodeKind::Operator:
            return text(node.text, font(TextStyle::Number, level));
        case NodeKind::Space: {
            EquationBox box;
            box.width = node.space * em(level);
            return box;
        }
        case NodeKind::Fraction:
            return fraction(node, level);
        case NodeKind::Root:
            return root(node, level);
        case NodeKind::Scripted:
            return scripted(node, level);
        case NodeKind::Fenced:
            return fenced(node, level);
        case NodeKind::BigSymbol:
            return bigSymbol(node, level);
        }
        return {};
    }

    // A text run measured by its ink, so that bars and radicals hug it, but
    // never lower than an x so that rows of short letters keep one height.
    EquationBox text(const std::string& content, const QFont& f) const {
        const QString s = QString::fromStdString(content);
        QFontMetricsF metrics(f);
        const QRectF ink = metrics.tightBoundingRect(s);
        // Italic letters lean out of their advance; keep them clear of what follows.
        const double lead = std::max(0.0, -ink.left());
        EquationBox box;
        const double advance = metrics.horizontalAdvance(s);
        box.width = lead + std::max(advance, ink.right() + 1);
        // How far the ink, with one pixel to spare, passes the advance. An advance of 12 with ink
        // up to 13 gives a correction of 2, which scripted() takes back to tuck a subscript in.
        box.italicCorrection = box.width - lead - advance;
        box.ascent = std::max(-ink.top(), metrics.xHeight());
        box.descent = std::max(0.0, ink.bottom());
        DrawnMark mark;
        mark.kind = DrawnMark::Kind::Text;
        mark.at = QPointF(lead, 0);
        mark.text = s;
        mark.font = f;
        box.marks.push_back(std::move(mark));
        return box;
    }

    static SpacingClass classOf(const MarkupNode& node) {
        switch (node.kind) {
        case NodeKind::Text:
            // Δ binds to what follows: ΔP, ΔV₁.
            if (node.text == "Δ")
                return SpacingClass::Sign;
            if (node.style == TextStyle::Number)
                return SpacingClass::Number;
            return node.style == TextStyle::Function ? SpacingClass::Function
                                                     : SpacingClass::Ordinary;
        case NodeKind::Operator:
            if (node.text == "/")
                return SpacingClass::Slash;
            return node.text == "," ? SpacingClass::Punctuation : SpacingClass::Binary;
        case NodeKind::Space:
            return SpacingClass::Space;
        case NodeKind::Scripted:
            // Scripts do not change the spacing: V_i is spaced like V, and an integral with limits
            // like a bare one.
            return classOf(node.children.front());
        case NodeKind::BigSymbol:
            return SpacingClass::Function;
        case NodeKind::Fraction:
        case NodeKind::Root:
        case NodeKind::Fenced:
        case NodeKind::Row:
            return SpacingClass::Compound;
        }
        return SpacingClass::Ordinary;
    }

    // The blank between two neighbours, in ems of the row's level.
    static double gap(SpacingClass before, SpacingClass after, int level) {
        // Operators stand closer together inside scripts. The tests below run in order of
        // precedence and the first match wins: between 2 and + the operator rule applies before
        // the one for numbers.
        const double binary = level == 0 ? 0.2 : 0.1;
        // Next to an explicit space nothing is added, so the blank is as wide as the markup asked
        // for.
        if (before == SpacingClass::Space || after == SpacingClass::Space)
            return 0;
        if (before == SpacingClass::Slash || after == SpacingClass::Slash)
            return 0.02;
        if (before == SpacingClass::Binary || after == SpacingClass::Binary)
            return binary;
        if (before == SpacingClass::Sign || after == SpacingClass::Punctuation)
            return 0;
        if (before == SpacingClass::Punctuation)
            return 0.3;
        if (before == SpacingClass::Function || after == SpacingClass::Function)
            return 0.16;
        // A coefficient sits right against what it multiplies: 2d, 8M, 3.6(…).
        if (before == SpacingClass::Number)
            return after == SpacingClass::Number     ? 0.16
                   : after == SpacingClass::Compound ? 0.08
                                                     : 0.02;
        return level == 0 ? 0.13 : 0.08;
    }

    EquationBox row(const MarkupNode& node, int level) {
        EquationBox box;
        // Matches none of the classes that turn an operator into a sign, so at a line start the
        // first operator stays binary.
        SpacingClass previous = SpacingClass::Space;
        bool first = true;
        for (const MarkupNode& child : node.children) {
            SpacingClass cls = classOf(child);
            // A minus at the start of a group or after an operator is a sign.
            if (cls == SpacingClass::Binary &&
                ((first && !node.lineStart) || previous == SpacingClass::Binary ||
                 previous == SpacingClass::Sign || previous == SpacingClass::Punctuation))
                cls = SpacingClass::Sign;
            // Reached at a line start, as elsewhere a leading operator has become a sign. It gets
            // the blank it would have after a letter, 0.2 em in body text, so an = after an &
            // stands clear of the column.
            if (first && cls == SpacingClass::Binary) {
                box.width += gap(SpacingClass::Ordinary, cls, level) * em(level);
            } else if (!first) {
                // In "a = -b" the minus follows an operator and counts as a sign: it keeps 0.2 em
                // from the = but none to the b.
                box.width += gap(previous, cls, level) * em(level);
            }
            EquationBox item = layout(child, level);
            box.place(item, box.width, 0);
            box.width += item.width;
            box.ascent = std::max(box.ascent, item.ascent);
            box.descent = std::max(box.descent, item.descent);
            previous = cls;
            first = false;
        }
        return box;
    }

    EquationBox fraction(const MarkupNode& node, int level) {
        // Both parts keep the level of the fraction, so they are not shrunk.
        const EquationBox top = layout(node.children[0], level);
        const EquationBox bottom = layout(node.children[1], level);
        const double t = rule(level), a = axis(level);
        const double clearance = em(level) * 0.16, overhang = em(level) * 0.1;
        EquationBox box;
        box.width = std::max(top.width, bottom.width) + 2 * overhang;
        // Distance between the baselines, built up from the axis: half the bar, the clearance,
        // then the part's own descent or ascent. With an em of 20, an axis of 6 and a bar of 1.1,
        // a numerator of descent 4 goes up by 6 + 0.55 + 3.2 + 4 = 13.75, and a denominator of
        // ascent 14 goes down by 11.75.
        const double topShift = a + t / 2 + clearance + top.descent;
        const double bottomShift = -a + t / 2 + clearance + bottom.ascent;
        box.place(top, (box.width - top.width) / 2, -topShift);
        box.place(bottom, (box.width - bottom.width) / 2, bottomShift);
        box.ascent = topShift + top.ascent;
        box.descent = bottomShift + bottom.descent;
        QPainterPath bar;
        // The bar stops short of both box edges, which leaves a blank between the bars of
        // neighbouring fractions.
        bar.addRect(QRectF(overhang * 0.3, -a - t / 2, box.width - overhang * 0.6, t));
        box.marks.push_back({DrawnMark::Kind::Fill, {}, {}, {}, bar, 0});
        return box;
    }

    EquationBox root(const MarkupNode& node, int level) {
        const EquationBox radicand = layout(node.children[0], level);
        const double e = em(level), t = rule(level);
        // The middle of the bar's stroke: half its thickness is added so that the full 0.14 em
        // stays free above the radicand.
        const double top = -(radicand.ascent + e * 0.14 + t / 2);
        const double bottom = radicand.descent + e * 0.04;
        const double height = bottom - top;
        // The hook keeps its size; only the long stroke grows with the radicand.
        const QPointF tickStart(e * 0.04, bottom - e * 0.36);
        const QPointF tickTop(e * 0.17, bottom - e * 0.44);
        const QPointF foot(e * 0.4, bottom);
        // The long stroke leans further as the sign grows, up to a limit. With an em of 20 a
        // height of 30 gives 8 + 3.6 = 11.6, while a height of 60 is capped at 8 + 6 = 14.
        const double signWidth = e * 0.4 + std::min(e * 0.3, height * 0.12);
        const double pad = e * 0.08;
        const QPointF corner(signWidth, top);
        const QPointF barEnd(signWidth + pad + radicand.width + pad, top);

        EquationBox box;
        box.width = barEnd.x();
        box.ascent = -top + t;
        box.descent = bottom + t;
        box.place(radicand, signWidth + pad, 0);
        QPainterPath sign(tickStart);
        sign.lineTo(tickTop);
        sign.lineTo(foot);
        sign.lineTo(corner);
        sign.lineTo(barEnd);
        box.marks.push_back({DrawnMark::Kind::Stroke, {}, {}, {}, sign, t});
        // A second stroke of double width over the short downstroke makes it heavier than the rest
        // of the sign.
        QPainterPath heavy(tickTop);
        heavy.lineTo(foot);
        box.marks.push_back({DrawnMark::Kind::Stroke, {}, {}, {}, heavy, t * 2});
        return box;
    }

    EquationBox scripted(const MarkupNode& node, int level) {
        const EquationBox base = layout(node.children[0], level);
        // The parser marks a missing script by an empty row and refuses an empty group as a
        // script, so the two cannot be confused.
        const bool hasSub =
            !node.children[1].children.empty() || node.children[1].kind != NodeKind::Row;
        const bool hasSup =
            !node.children[2].children.empty() || node.children[2].kind != NodeKind::Row;
        // A missing script is laid out too; its empty row adds no marks, and the flags below keep
        // it out of the box.
        const EquationBox sub = layout(node.children[1], level + 1);
        const EquationBox sup = layout(node.children[2], level + 1);
        const double e = em(level);
        // A superscript rises at least 0.42 em, and on a tall base until half of it stands above
        // the top: a base ascent of 25 and a script ascent of 10 give a shift of 20. Subscripts
        // follow the base's descent in the same way.
        double supShift = std::max(e * 0.42, base.ascent - sup.ascent * 0.5);
        double subShift = std::max(e * 0.2, base.descent - sub.ascent * 0.4);
        if (hasSub && hasSup) {
            // The blank between the two scripts. If it is under 0.12 em the subscript alone moves
            // down: with an em of 20 and a blank of -0.6 it drops by 3, which leaves 2.4.
            const double clearance = (supShift - sup.descent) - (sub.ascent - subShift);
            if (clearance < e * 0.12)
                subShift += e * 0.12 - clearance;
        }
        EquationBox box = base;
        const double x = base.width + e * 0.03;
        // Without a superscript the room kept for the letter's lean is given back, so that the
        // subscript's right edge can set the width.
        box.width = hasSup ? x : x - base.italicCorrection;
        if (hasSup) {
            box.place(sup, x, -supShift);
            box.ascent = std::max(box.ascent, supShift + sup.ascent);
            box.width = std::max(box.width, x + sup.width);
        }
        if (hasSub) {
            // A subscript tucks in under a leaning letter: V with i.
            const double subX = x - base.italicCorrection;
            box.place(sub, subX, subShift);
            box.descent = std::max(box.descent, subShift + sub.descent);
            box.width = std::max(box.width, subX + sub.width);
        }
        box.width += e * 0.03;
        // The box began as a copy of the base, whose correction has now been used and must not be
        // applied again.
        box.italicCorrection = 0;
        return box;
    }

    EquationBox fenced(const MarkupNode& node, int level) {
        const EquationBox content = layout(node.children[0], level);
        const bool round = node.text == "(";
        const QString open = round ? "(" : "[", close = round ? ")" : "]";
        const QFont f = font(TextStyle::Number, level);
        // The font's bracket sets the limit for using it. If it reaches 15 above the baseline and
        // 4 below, content may reach 18.75 above and 6 below; beyond either, brackets are drawn to
        // size.
        const QRectF glyph = QFontMetricsF(f).tightBoundingRect(open);
        // Plain text keeps the font's own brackets; anything taller gets drawn ones.
        if (content.ascent <= -glyph.top() * 1.25 && content.descent <= glyph.bottom() * 1.5) {
            EquationBox box = text(open.toStdString(), f);
            const double inner = em(level) * 0.03;
            box.width += inner;
            box.place(content, box.width, 0);
            box.width += content.width + inner;
            EquationBox closing = text(close.toStdString(), f);
            box.place(closing, box.width, 0);
            box.width += closing.width;
            box.ascent = std::max(box.ascent, content.ascent);
            box.descent = std::max(box.descent, content.descent);
            return box;
        }
        const double e = em(level), a = axis(level);
        // Symmetric about the axis, as fractions are.
        const double extent = std::max(content.ascent - a, content.descent + a) + e * 0.1;
        const double top = -a - extent, bottom = -a + extent;
        const double width = e * 0.36 + (bottom - top) * 0.04;
        EquationBox box;
        box.width = width + e * 0.04;
        box.ascent = -top;
        box.descent = bottom;
        addDelimiter(box, round, 0, width, top, bottom, e, false);
        box.place(content, box.width, 0);
        box.width += content.width + e * 0.04;
        // The closing bracket starts where the content ends, so this has to come after the width
        // has grown by the content and before it grows by the bracket.
        addDelimiter(box, round, box.width, width, top, bottom, e, true);
        box.width += width;
        return box;
    }

    // A drawn bracket in the strip [x, x + width]; `mirrored` for the closing one.
    void addDelimiter(EquationBox& box, bool round, double x, double width, double top,
                      double bottom, double e, bool mirrored) const {
        // Here u runs from the outer side of the bracket inwards. Mirroring flips it within the
        // strip, so one path serves both: with x at 100 and a width of 8, u = 1 lands at 101 or at
        // 107.
        auto at = [&](double u, double y) { return QPointF(mirrored ? x + width - u : x + u, y); };
        const double thick = e * 0.1;
        QPainterPath path;
        if (round) {
            // A crescent: full in the middle, tapering but not vanishing at the ends.
            const double outer = e * 0.05, end = width - e * 0.02, endThick = thick * 0.8;
            // A cubic curve whose two control points share an x gets three quarters of the way to
            // them at its middle, so dividing by 0.75 turns a wanted thickness there into an
            // offset of the control points.
            const double bend = (bottom - top) * 0.3, inner = outer + thick / 0.75;
            path.moveTo(at(end, top));
            path.cubicTo(at(outer, top + bend), at(outer, bottom - bend), at(end, bottom));
            path.lineTo(at(end - endThick, bottom));
            // Runs back along the inner edge from bottom to top, so the two curves enclose an area
            // that can be filled.
            path.cubicTo(at(inner, bottom - bend), at(inner, top + bend), at(end - endThick, top));
            path.closeSubpath();
            box.marks.push_back({DrawnMark::Kind::Fill, {}, {}, {}, path, 0});
            return;
        }
        const double stem = e * 0.1;
        path.moveTo(at(width - e * 0.04, top));
        path.lineTo(at(stem, top));
        path.lineTo(at(stem, bottom));
        path.lineTo(at(width - e * 0.04, bottom));
        box.marks.push_back({DrawnMark::Kind::Stroke, {}, {}, {}, path, rule(0)});
    }

    // The integral sign: a larger glyph centred on the axis.
    EquationBox bigSymbol(const MarkupNode& node, int level) {
        const QFont f = font(TextStyle::Upright, level, 1.7);
        EquationBox box = text(node.text, f);
        // The glyph's middle as a y value, negative above the baseline. For an ascent of 30 and a
        // descent of 6 it is -12; with an axis of 6 the glyph moves down by 6, and the new ascent
        // of 24 and descent of 12 lie evenly around the axis.
        const double middle = (box.descent - box.ascent) / 2;
        const double shift = -axis(level) - middle;
        EquationBox moved;
        moved.place(box, 0, shift);
        moved.width = box.width;
        moved.ascent = box.ascent - shift;
        moved.descent = box.descent + shift;
        return moved;
    }

    int base_;
};

} // namespace

EquationBox LayOutEquation(const Equation& equation, int pixelSize) {
    return Layouter(pixelSize).equation(equation);
}

// Draws relative to the painter's origin, which the caller must have moved to the left end of the
// first baseline. The painter keeps its pen and brush between marks, so each kind sets those it
// depends on.
void PaintEquationMarks(QPainter& painter, const EquationBox& box) {
    for (const DrawnMark& mark : box.marks) {
        switch (mark.kind) {
        case DrawnMark::Kind::Text:
            painter.setPen(Qt::black);
            painter.setFont(mark.font);
            painter.drawText(mark.at, mark.text);
            break;
        case DrawnMark::Kind::Stroke:
            painter.setPen(
                QPen(Qt::black, mark.penWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
            painter.setBrush(Qt::NoBrush);
            painter.drawPath(mark.path);
            break;
        case DrawnMark::Kind::Fill:
            // Without this an outline in the pen of an earlier mark would thicken the shape.
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::black);
            painter.drawPath(mark.path);
            break;
        }
    }
}

QImage RenderEquation(const Equation& equation, int pixelSize) {
    const EquationBox box = LayOutEquation(equation, pixelSize);
    const double margin = pixelSize * 0.4;
    // Rounded up so that a fraction of a pixel is not cut off: at size 20 the margin is 8, and a
    // box 100.3 wide gives 117 pixels.
    QImage image(static_cast<int>(std::ceil(box.width + 2 * margin)),
                 static_cast<int>(std::ceil(box.height() + 2 * margin)), QImage::Format_RGB32);
    // A new QImage has undefined contents, so the background must be filled before painting.
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
    // Puts the origin on the first baseline, inside the margin; the ascent is added because marks
    // above the baseline have negative y.
    painter.translate(margin, margin + box.ascent);
    PaintEquationMarks(painter, box);
    return image;
}

} // namespace velquor

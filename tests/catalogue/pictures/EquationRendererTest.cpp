/*
 * Checks the layout of parsed equations by comparing the marks in an EquationBox, and the final
 * image by its pixels. Coordinates have the baseline at y = 0 with y growing downwards, so a mark
 * above the baseline has a negative y. Limits are mostly ratios or fractions of
 * kEquationPixelSize, so they do not depend on the exact metrics of a font.
 */
#include "catalogue/pictures/EquationRenderer.h"

#include <QFontMetricsF>

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>

namespace velquor {
namespace {

EquationBox layOut(const char* markup) {
    return LayOutEquation(ParseEquation(markup));
}

// Returns the first match, or null if there is none. The pointer leads into box.marks, so the box
// must outlive it.
const DrawnMark* findText(const EquationBox& box, const QString& text) {
    for (const DrawnMark& mark : box.marks)
        if (mark.kind == DrawnMark::Kind::Text && mark.text == text)
            return &mark;
    return nullptr;
}

// The horizontal extent of all the text of a box.
std::pair<double, double> textSpan(const EquationBox& box) {
    // Starting from reversed extremes lets the first text mark set both ends. A box without text
    // returns them unchanged, with left greater than right.
    double left = std::numeric_limits<double>::max(), right = -left;
    for (const DrawnMark& mark : box.marks) {
        if (mark.kind != DrawnMark::Kind::Text)
            continue;
        left = std::min(left, mark.at.x());
        right =
            std::max(right, mark.at.x() + QFontMetricsF(mark.font).horizontalAdvance(mark.text));
    }
    return {left, right};
}

TEST(EquationRenderer, FractionIsTallerThanItsNumeratorAlone) {
    const EquationBox numerator = layOut("a + b");
    const EquationBox fraction = layOut("{a + b}/c");
    EXPECT_GT(fraction.ascent, numerator.ascent + 0.3 * kEquationPixelSize);
    EXPECT_GT(fraction.height(), numerator.height() * 1.8);
    // The numerator stands above the bar, the denominator below the baseline's axis.
    EXPECT_LT(findText(fraction, "a")->at.y(), -0.3 * kEquationPixelSize);
    EXPECT_GT(findText(fraction, "c")->at.y(), 0.3 * kEquationPixelSize);
}

TEST(EquationRenderer, RadicalSpansItsWholeRadicand) {
    const EquationBox root = layOut("sqrt{a + b + c}");
    const auto [left, right] = textSpan(root);
    // Takes the widest stroke as the radical, since that one has to reach across the radicand
    // whatever other strokes the box holds.
    const DrawnMark* sign = nullptr;
    for (const DrawnMark& mark : root.marks)
        if (mark.kind == DrawnMark::Kind::Stroke &&
            (!sign || mark.path.boundingRect().width() > sign->path.boundingRect().width()))
            sign = &mark;
    ASSERT_NE(sign, nullptr);
    const QRectF extent = sign->path.boundingRect();
    EXPECT_LT(extent.left(), left);
    EXPECT_GE(extent.right(), right);
    // The bar runs above the tallest letter of the radicand.
    const double tallest = QFontMetricsF(findText(root, "b")->font).tightBoundingRect("b").top();
    EXPECT_LT(extent.top(), tallest);
}

TEST(EquationRenderer, ScriptsSitAboveAndBelowTheBaseline) {
    const EquationBox power = layOut("t^2");
    const DrawnMark* two = findText(power, "2");
    ASSERT_NE(two, nullptr);
    EXPECT_LT(two->at.y(), -0.3 * kEquationPixelSize);
    EXPECT_LT(two->font.pixelSize(), findText(power, "t")->font.pixelSize());
    EXPECT_GT(two->at.x(), findText(power, "t")->at.x());

    const EquationBox index = layOut("V_i");
    EXPECT_GT(findText(index, "i")->at.y(), 0.1 * kEquationPixelSize);
}

TEST(EquationRenderer, BracketsGrowWithTheirContent) {
    const EquationBox plain = layOut("(a + b)");
    const EquationBox tall = layOut("({a}/{b})");
    const EquationBox fraction = layOut("{a}/{b}");
    // The bare fraction sets the least size: the brackets may reach beyond their content in either
    // direction but must not fall short of it.
    EXPECT_GE(tall.ascent, fraction.ascent);
    EXPECT_GE(tall.descent, fraction.descent);
    EXPECT_GT(tall.height(), plain.height() * 1.5);
}

TEST(EquationRenderer, DrawsBlackOnWhiteWithAMargin) {
    const QImage image = RenderEquation(ParseEquation("a = g * f"));
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(image.width() - 1, image.height() - 1), QColor(Qt::white));
    int dark = 0;
    // Counts pixels darker than a quarter of the grey scale, so pale edge smoothing does not count
    // as ink and a blank image fails.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            dark += qGray(image.pixel(x, y)) < 64;
    EXPECT_GT(dark, 50);
}

} // namespace
} // namespace velquor

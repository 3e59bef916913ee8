#pragma once

#include <QRectF>
#include <QSizeF>

#include <vector>

// Where the texts that name lines of a chart go, so that no two of them
// print over each other however close their lines are: plain geometry that a
// table of cases can check without painting anything.
namespace velquor::plots {

// Which way a label turns from the line it names.
enum class LabelSide {
    Centred, // centred on the line
    Before,  // ending a gap before the line (its left)
    After,   // starting a gap after the line (its right)
};

struct LabelWish {
    double x;    // the line the label names
    QSizeF size; // of its text
    LabelSide side;
};

// The band the labels share: left..right across, rows of `rowHeight` from
// `top` down; a label `gap` from the line it turns away from, and at least
// `spacing` between two labels in one row (enough that two short labels side
// by side do not read as one).
struct LabelBand {
    double left = 0, right = 0;
    double top = 0;
    double rowHeight = 0;
    double gap = 0;
    double spacing = 0;
};

struct PlacedLabels {
    std::vector<QRectF> boxes; // one per wish, in the order given
    int rows = 0;              // rows used, each band.rowHeight tall
};

// Places the labels in the order given, so that the first have the first
// choice: each goes where it wants in the first row with room for it near
// its line (moved sideways by half its own width at most, and kept inside
// the band where it fits), else into a new row below. No two boxes
// intersect; a label wider than the band starts at its left edge.
PlacedLabels PlaceLabels(const std::vector<LabelWish>& wishes, const LabelBand& band);

} // namespace velquor::plots

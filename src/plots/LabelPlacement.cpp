#include "plots/LabelPlacement.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace velquor::plots {

namespace {

// How far a label may move sideways from where it wants to be, in parts of
// its own width, before a row further down serves it better: further, and it
// would read as the label of a neighbouring line.
constexpr double kMostShift = 0.5;

double wantedLeft(const LabelWish& wish, double gap) {
    switch (wish.side) {
    case LabelSide::Centred:
        return wish.x - wish.size.width() / 2;
    case LabelSide::Before:
        return wish.x - gap - wish.size.width();
    case LabelSide::After:
        return wish.x + gap;
    }
    return wish.x;
}

// Inside the band where the label fits; at its left edge where it does not.
double keptInside(double x, double width, const LabelBand& band) {
    return std::clamp(x, band.left, std::max(band.left, band.right - width));
}

bool fitsBeside(double x, double width, const std::vector<QRectF>& row, double spacing) {
    for (const QRectF& other : row)
        if (!(x + width + spacing <= other.left() || x >= other.right() + spacing))
            return false;
    return true;
}

// The left end nearest to `wanted` at which the label clears every label of
// the row: where it wants to be, or just beside one of them.
std::optional<double> nearestFree(double wanted, double width, const std::vector<QRectF>& row,
                                  const LabelBand& band) {
    std::vector<double> candidates = {wanted};
    for (const QRectF& other : row) {
        candidates.push_back(keptInside(other.left() - band.spacing - width, width, band));
        candidates.push_back(keptInside(other.right() + band.spacing, width, band));
    }
    std::optional<double> best;
    for (double x : candidates)
        if (fitsBeside(x, width, row, band.spacing) &&
            (!best || std::fabs(x - wanted) < std::fabs(*best - wanted)))
            best = x;
    return best;
}

} // namespace

PlacedLabels PlaceLabels(const std::vector<LabelWish>& wishes, const LabelBand& band) {
    double pitch = band.rowHeight;
    for (const LabelWish& wish : wishes)
        pitch = std::max(pitch, wish.size.height());

    std::vector<std::vector<QRectF>> rows;
    // Each top is the one above plus the pitch, so that a box (no taller than
    // the pitch) ends at or above the next row's top in floating point too.
    std::vector<double> tops;
    PlacedLabels placed;
    for (const LabelWish& wish : wishes) {
        const double width = wish.size.width();
        const double wanted = keptInside(wantedLeft(wish, band.gap), width, band);
        std::size_t r = 0;
        std::optional<double> x;
        for (; r < rows.size(); ++r) {
            x = nearestFree(wanted, width, rows[r], band);
            if (x && std::fabs(*x - wanted) <= width * kMostShift)
                break;
        }
        if (r == rows.size()) {
            tops.push_back(tops.empty() ? band.top : tops.back() + pitch);
            rows.emplace_back();
            x = wanted;
        }
        const QRectF box(*x, tops[r], width, wish.size.height());
        rows[r].push_back(box);
        placed.boxes.push_back(box);
    }
    placed.rows = static_cast<int>(rows.size());
    return placed;
}

} // namespace velquor::plots

#pragma once

#include "uncertainty/Program.h"

#include <array>
#include <optional>
#include <vector>

namespace velquor::uncertainty {

// A formula over a box of its varied inputs.
struct RangeProblem {
    const Program* program = nullptr;
    std::array<double, kSlots> fixed{}; // every slot's value; varied slots are overwritten
    std::vector<int> variedSlots;
    std::vector<Interval> box; // low..high of each varied input
};

// A point of the box: one value per varied input.
using InputPoint = std::vector<double>;

struct FoundEnd {
    bool found = false;  // some point of the box has an answer
    double value = 0;    // the lowest (highest) value reached
    InputPoint at;       // where it is reached
    bool proven = false; // no point of the box goes beyond value by more than the tolerance
    double bound = 0;    // what is proven: no value below (above) this
    long boxes = 0;      // boxes examined
    // Towards a pole inside the box the result passes any value on this
    // side: value and at are then the farthest point the probe reached, and
    // bound is infinite.
    bool unbounded = false;
    bool stopped = false; // the search reached its limit of boxes
};

struct FailingPoint {
    InputPoint at;
    PointOutcome outcome;
};

// Exact ends of a range by branch and bound: the box is split in halves,
// each half is bounded by interval evaluation (the better of the natural and
// the mean-value enclosure, and an input along which the result is proven
// monotonic is fixed at its better end), halves that cannot beat the best
// value reached so far are dropped, and the search ends when what is left
// cannot beat it by more than the relative tolerance.
class RangeSearch {
public:
    static constexpr double kRelativeTolerance = 1e-7; // well inside the 1E-6 promised
    static constexpr long kBoxBudget = 20000;

    explicit RangeSearch(const RangeProblem& problem);

    FoundEnd lowest(int output) { return search(output, +1); }
    FoundEnd highest(int output) { return search(output, -1); }
    // A point without an answer, if the box has one that the search can find.
    const std::optional<FailingPoint>& failingPoint();

    PointOutcome evaluate(const InputPoint& at, std::vector<double>& outputs);

private:
    struct Pole {
        InputPoint near; // the last point with an answer towards the pole
        double value;
    };
    struct Node {
        std::vector<Interval> box;
        double bound; // lower bound of the objective (sign × output)
    };
    FoundEnd search(int output, int sign);
    bool bound(Node& node, int output, int sign);
    void tryPoint(const InputPoint& at, int output, int sign, FoundEnd& end);
    void polish(FoundEnd& end, int output, int sign);
    double slopeAt(const InputPoint& at, int output, int k);
    void searchForFailure();
    void probePoles();
    void probe(const InputPoint& p, const InputPoint& q, int site);
    InputPoint along(const InputPoint& p, const InputPoint& q, double t) const;

    RangeProblem problem_;
    int n_;
    PointEvaluator points_;
    BoxEvaluator boxes_;
    std::vector<double> outputs_;
    std::optional<FailingPoint> failing_;
    bool failureSearched_ = false;
    std::vector<InputPoint> corners_;
    bool polesProbed_ = false;
    // Per output: a pole towards −∞ [0] and towards +∞ [1].
    std::vector<std::array<std::optional<Pole>, 2>> poles_;
};

} // namespace velquor::uncertainty

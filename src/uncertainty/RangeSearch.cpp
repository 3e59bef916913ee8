#include "uncertainty/RangeSearch.h"

#include <cmath>
#include <limits>
#include <queue>

namespace velquor::uncertainty {

namespace {

constexpr double kInfinity = std::numeric_limits<double>::infinity();
constexpr int kMaxCornerInputs = 11; // 2^11 corners at most
constexpr long kFailureSearchBudget = 4000;

InputPoint middle(const std::vector<Interval>& box) {
    InputPoint at;
    for (const Interval& i : box)
        at.push_back(i.mid());
    return at;
}

std::vector<Interval> pointBox(const InputPoint& at) {
    std::vector<Interval> box;
    for (double x : at)
        box.push_back(Interval::point(x));
    return box;
}

} // namespace

RangeSearch::RangeSearch(const RangeProblem& problem)
    : problem_(problem), n_(static_cast<int>(problem.variedSlots.size())),
      points_(*problem.program), boxes_(*problem.program, problem.variedSlots),
      outputs_(problem.program->outputSlots.size()) {
    if (n_ <= kMaxCornerInputs) {
        for (unsigned mask = 0; mask < (1u << n_); ++mask) {
            InputPoint corner;
            for (int k = 0; k < n_; ++k)
                corner.push_back(mask & (1u << k) ? problem.box[k].hi : problem.box[k].lo);
            corners_.push_back(corner);
        }
    }
    corners_.push_back(middle(problem.box));
}

PointOutcome RangeSearch::evaluate(const InputPoint& at, std::vector<double>& outputs) {
    std::array<double, kSlots> slots = problem_.fixed;
    for (int k = 0; k < n_; ++k)
        slots[problem_.variedSlots[k]] = at[k];
    PointOutcome outcome = points_.run(slots);
    if (outcome.ok()) {
        for (std::size_t i = 0; i < outputs.size(); ++i)
            outputs[i] = points_.output(static_cast<int>(i));
    } else if (!failing_) {
        failing_ = FailingPoint{at, outcome};
    }
    return outcome;
}

void RangeSearch::tryPoint(const InputPoint& at, int output, int sign, FoundEnd& end) {
    if (!evaluate(at, outputs_).ok())
        return;
    double value = outputs_[output];
    if (!end.found || sign * value < sign * end.value) {
        end.found = true;
        end.value = value;
        end.at = at;
    }
}

// Bounds the objective (sign × output) over the node's box from below;
// false when no point of the box has an answer.
bool RangeSearch::bound(Node& node, int output, int sign) {
    for (int pass = 0; pass <= n_; ++pass) {
        BoxOutcome outcome = boxes_.run(problem_.fixed, node.box);
        if (outcome.mustFail) {
            InputPoint at = middle(node.box);
            evaluate(at, outputs_);
            return false;
        }
        Enclosure e = boxes_.output(output);
        Interval objective = sign > 0 ? e.value : -e.value;
        if (!outcome.mayFail) {
            bool fixedOne = false;
            for (int k = 0; k < n_; ++k) {
                Interval& x = node.box[k];
                if (x.width() == 0)
                    continue;
                Interval slope = sign > 0 ? e.slope[k] : -e.slope[k];
                if (slope.lo >= 0)
                    x.hi = x.lo, fixedOne = true;
                else if (slope.hi <= 0)
                    x.lo = x.hi, fixedOne = true;
            }
            if (fixedOne)
                continue;
            // Mean-value form: f(box) ⊆ f(c) + Σ ∂f/∂x_k (box) · (x_k − c_k).
            InputPoint c = middle(node.box);
            boxes_.run(problem_.fixed, pointBox(c));
            Interval centre = boxes_.output(output).value;
            Interval meanValue = sign > 0 ? centre : -centre;
            for (int k = 0; k < n_; ++k) {
                Interval slope = sign > 0 ? e.slope[k] : -e.slope[k];
                meanValue = meanValue + slope * (node.box[k] - Interval::point(c[k]));
            }
            if (!std::isnan(meanValue.lo) && !std::isnan(meanValue.hi))
                objective = intersect(objective, meanValue);
        }
        node.bound = std::isnan(objective.lo) ? -kInfinity : objective.lo;
        return true;
    }
    node.bound = -kInfinity;
    return true;
}

FoundEnd RangeSearch::search(int output, int sign) {
    FoundEnd end;
    for (const InputPoint& corner : corners_)
        tryPoint(corner, output, sign, end);
    auto best = [&] { return end.found ? sign * end.value : kInfinity; };
    // Relative to the end; an end at or near 0 is held to a part in 1E12 of
    // the largest value seen at the corners instead.
    double scale = 0;
    for (const InputPoint& corner : corners_)
        if (evaluate(corner, outputs_).ok())
            scale = std::max(scale, std::fabs(outputs_[output]));
    auto tolerance = [&] {
        return end.found ? kRelativeTolerance * std::max(std::fabs(end.value), 1e-5 * scale) : 0.0;
    };
    auto later = [](const Node& a, const Node& b) { return a.bound > b.bound; };
    std::priority_queue<Node, std::vector<Node>, decltype(later)> queue(later);

    Node root{problem_.box, 0};
    ++end.boxes;
    if (bound(root, output, sign)) {
        tryPoint(middle(root.box), output, sign, end);
        queue.push(root);
    }
    bool stoppedEarly = false;
    long nextPolish = 64;
    while (!queue.empty()) {
        if (end.found && end.boxes >= nextPolish) {
            polish(end, output, sign);
            nextPolish *= 4;
        }
        if (queue.top().bound >= best() - tolerance())
            break; // nothing left can beat the best value by more than the tolerance
        if (end.boxes >= kBoxBudget) {
            stoppedEarly = true;
            break;
        }
        Node node = queue.top();
        queue.pop();
        int widest = -1;
        double widestShare = 0;
        for (int k = 0; k < n_; ++k) {
            double full = problem_.box[k].width();
            double share = full > 0 ? node.box[k].width() / full : 0;
            if (share > widestShare)
                widest = k, widestShare = share;
        }
        if (widest < 0)
            continue; // a single point, already evaluated
        double cut = node.box[widest].mid();
        for (int half = 0; half < 2; ++half) {
            Node child{node.box, 0};
            (half == 0 ? child.box[widest].hi : child.box[widest].lo) = cut;
            ++end.boxes;
            if (!bound(child, output, sign))
                continue;
            tryPoint(middle(child.box), output, sign, end);
            if (child.bound < best() - tolerance())
                queue.push(child);
        }
    }
    double provenObjective = queue.empty() ? best() : std::min(best(), queue.top().bound);
    if (end.found)
        polish(end, output, sign); // the place; the value can only get better
    end.proven = end.found && !stoppedEarly;
    end.bound = sign * provenObjective;
    return end;
}

double RangeSearch::slopeAt(const InputPoint& at, int output, int k) {
    boxes_.run(problem_.fixed, pointBox(at));
    return boxes_.output(output).slope[k].mid();
}

// The value at an interior end is flat, so the search pins the value long
// before it pins the place. Along each input that is not at a bound, the
// place is moved to where the derivative changes sign (bracketed by steps
// growing eightfold, then bisected), and kept only where the value is at
// least as good. Run now and then during the search, it also finds ends that
// bisection alone never lands on exactly (a closing speed of 0 at an angle of 0).
void RangeSearch::polish(FoundEnd& end, int output, int sign) {
    constexpr int kRounds = 2;
    constexpr int kBisections = 60;
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < n_; ++k) {
            const Interval full = problem_.box[k];
            InputPoint at = end.at;
            if (!(full.lo < at[k] && at[k] < full.hi))
                continue;
            // Objective slope: negative below the best place, positive above it.
            auto slope = [&](double x) {
                InputPoint p = at;
                p[k] = x;
                return sign * slopeAt(p, output, k);
            };
            double lo = at[k], hi = at[k];
            for (double step = full.width() * 1e-6; lo > full.lo && !(slope(lo) < 0); step *= 8)
                lo = std::max(full.lo, at[k] - step);
            for (double step = full.width() * 1e-6; hi < full.hi && !(slope(hi) > 0); step *= 8)
                hi = std::min(full.hi, at[k] + step);
            if (slope(lo) < 0 && slope(hi) > 0) {
                for (int i = 0; i < kBisections && lo < hi; ++i) {
                    double mid = lo + (hi - lo) / 2;
                    (slope(mid) < 0 ? lo : hi) = mid;
                }
                at[k] = lo + (hi - lo) / 2;
            } else {
                at[k] = slope(lo) >= 0 ? lo : hi; // falls all the way to a bound
            }
            if (!evaluate(at, outputs_).ok())
                continue;
            if (sign * outputs_[output] < sign * end.value) {
                end.value = outputs_[output];
                end.at = at;
            }
        }
    }
}

const std::optional<FailingPoint>& RangeSearch::failingPoint() {
    if (!failureSearched_) {
        failureSearched_ = true;
        searchForFailure();
    }
    return failing_;
}

// Looks into the parts of the box that may have no answer until a point
// without one turns up, or the parts are proven to have answers everywhere.
void RangeSearch::searchForFailure() {
    for (const InputPoint& corner : corners_) {
        if (failing_)
            return;
        evaluate(corner, outputs_);
    }
    std::vector<std::vector<Interval>> open{problem_.box};
    for (long examined = 0; !open.empty() && !failing_ && examined < kFailureSearchBudget;
         ++examined) {
        std::vector<Interval> box = std::move(open.back());
        open.pop_back();
        BoxOutcome outcome = boxes_.run(problem_.fixed, box);
        if (!outcome.mayFail)
            continue;
        evaluate(middle(box), outputs_);
        int widest = -1;
        double widestShare = 0;
        for (int k = 0; k < n_; ++k) {
            double full = problem_.box[k].width();
            double share = full > 0 ? box[k].width() / full : 0;
            if (share > widestShare)
                widest = k, widestShare = share;
        }
        if (widest < 0)
            continue;
        double cut = box[widest].mid();
        std::vector<Interval> upper = box;
        box[widest].hi = cut;
        upper[widest].lo = cut;
        open.push_back(std::move(upper));
        open.push_back(std::move(box));
    }
}

} // namespace velquor::uncertainty

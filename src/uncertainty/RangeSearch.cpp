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
    probePoles();
    if (const auto& pole = poles_[output][sign > 0 ? 0 : 1]) {
        // No search can bound this side: say so at once.
        end.found = true;
        end.value = pole->value;
        end.at = pole->near;
        end.unbounded = true;
        end.bound = -sign * kInfinity;
        return end;
    }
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
    // The least bound of the parts dropped because they could not beat the
    // best value by more than the tolerance: the proof covers them too.
    double dropped = kInfinity;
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
            else
                dropped = std::min(dropped, child.bound);
        }
    }
    double provenObjective = std::min(best(), dropped);
    if (!queue.empty())
        provenObjective = std::min(provenObjective, queue.top().bound);
    if (end.found)
        polish(end, output, sign); // the place; the value can only get better
    end.proven = end.found && !stoppedEarly;
    end.stopped = stoppedEarly;
    // Never on the inner side of the value reached.
    end.bound = sign * std::min(provenObjective, end.found ? sign * end.value : kInfinity);
    return end;
}

double RangeSearch::slopeAt(const InputPoint& at, int output, int k) {
    boxes_.run(problem_.fixed, pointBox(at));
    return boxes_.output(output).slope[k].mid();
}

// The value at an interior end is flat, so the search pins the value long
// before it pins the place. Along each input, the place is moved to where the
// derivative changes sign (bracketed by steps growing eightfold, then
// bisected), and kept only where the value is at least as good. An input at a
// bound moves inwards when the value gets better that way: an end in a valley
// that starts from a corner (two speeds equal at their common bound, the
// angles free) is reached too. Run now and then during the search, it also
// finds ends that bisection alone never lands on exactly (a closing speed of
// 0 at an angle of 0).
void RangeSearch::polish(FoundEnd& end, int output, int sign) {
    constexpr int kRounds = 2;
    constexpr int kBisections = 60;
    for (int round = 0; round < kRounds; ++round) {
        for (int k = 0; k < n_; ++k) {
            const Interval full = problem_.box[k];
            InputPoint at = end.at;
            if (!(full.lo < full.hi))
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

InputPoint RangeSearch::along(const InputPoint& p, const InputPoint& q, double t) const {
    InputPoint at(p.size());
    for (std::size_t k = 0; k < p.size(); ++k)
        at[k] = t == 1 ? q[k] : p[k] + t * (q[k] - p[k]);
    return at;
}

// A pole inside the box: where an operand that divides (or that Calculate
// refuses near 0) changes sign or the answer ends, with the result growing
// without bound on the way there. Looked for only where the box's interval
// of such an operand holds 0, between the corners: from a corner with an
// answer towards one where the operand has the other sign (or there is no
// answer), the segment is bisected down to its last point with an answer.
// That point is a pole when the operand has vanished there (a thousandth of
// its size at the start) and each output grows steadily towards it by more
// than a thousandfold; the side it grows to is then unbounded.
void RangeSearch::probePoles() {
    if (polesProbed_)
        return;
    polesProbed_ = true;
    poles_.assign(problem_.program->outputSlots.size(), {});
    if (!boxes_.run(problem_.fixed, problem_.box).mayPole)
        return;
    std::vector<int> sites;
    for (int s = 0; s < problem_.program->poleSites; ++s)
        if (boxes_.poleSiteOpen(s))
            sites.push_back(s);
    struct Sample {
        bool ok;
        std::vector<double> operand;
    };
    std::vector<Sample> samples;
    for (const InputPoint& corner : corners_) {
        Sample sample{evaluate(corner, outputs_).ok(), {}};
        for (int s : sites)
            sample.operand.push_back(points_.poleOperand(s));
        samples.push_back(std::move(sample));
    }
    for (std::size_t i = 0; i < sites.size(); ++i) {
        for (int side : {+1, -1}) {
            // The corner with an answer whose operand is largest on this side,
            // and a corner on the other side, or without an answer.
            int p = -1, q = -1, failing = -1;
            for (std::size_t c = 0; c < samples.size(); ++c) {
                const double x = samples[c].operand[i];
                if (samples[c].ok && side * x > 0 &&
                    (p < 0 || std::fabs(x) > std::fabs(samples[p].operand[i])))
                    p = static_cast<int>(c);
                if (side * x < 0 && (q < 0 || std::fabs(x) > std::fabs(samples[q].operand[i])))
                    q = static_cast<int>(c);
                if (!samples[c].ok && failing < 0)
                    failing = static_cast<int>(c);
            }
            if (q < 0)
                q = failing;
            if (p >= 0 && q >= 0)
                probe(corners_[p], corners_[q], sites[i]);
        }
    }
}

void RangeSearch::probe(const InputPoint& p, const InputPoint& q, int site) {
    constexpr int kBisections = 80;
    constexpr double kVanished = 1e-3; // the operand's share of its size at the start
    constexpr double kGrowth = 1e3;    // how much the output must grow towards the pole
    std::vector<double> start(outputs_.size());
    if (!evaluate(p, start).ok())
        return;
    const double operandStart = points_.poleOperand(site);
    auto good = [&](double t) {
        if (!evaluate(along(p, q, t), outputs_).ok())
            return false;
        const double x = points_.poleOperand(site);
        return x != 0 && (x > 0) == (operandStart > 0);
    };
    double lo = 0, hi = 1;
    for (int i = 0; i < kBisections; ++i) {
        const double mid = lo + (hi - lo) / 2;
        if (mid <= lo || mid >= hi)
            break;
        (good(mid) ? lo : hi) = mid;
    }
    if (lo == 0 || !good(lo))
        return;
    const InputPoint near = along(p, q, lo);
    if (!(std::fabs(points_.poleOperand(site)) <= kVanished * std::fabs(operandStart)))
        return; // the answer ends for another reason
    const std::vector<double> atNear = outputs_;
    evaluate(along(p, q, hi), outputs_); // remembers a point without an answer
    for (std::size_t j = 0; j < atNear.size(); ++j) {
        const double v = atNear[j];
        if (!(std::fabs(v) >= kGrowth * std::fabs(start[j])) || v == 0)
            continue;
        // Steadily growing, with one sign, on the way in.
        bool steady = true;
        double previous = 0;
        for (int k = 1; k <= 8 && steady; ++k) {
            const double t = lo * (1 - std::pow(10.0, -k));
            if (!evaluate(along(p, q, t), outputs_).ok()) {
                steady = false;
                break;
            }
            const double x = outputs_[j];
            steady = (x > 0) == (v > 0) && std::fabs(x) >= previous && std::fabs(x) <= std::fabs(v);
            previous = std::fabs(x);
        }
        if (!steady)
            continue;
        std::optional<Pole>& pole = poles_[j][v > 0 ? 1 : 0];
        if (!pole || std::fabs(v) > std::fabs(pole->value))
            pole = Pole{near, v};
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

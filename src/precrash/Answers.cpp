#include "precrash/Answers.h"

#include "base/LocaleFreeNumber.h"
#include "base/Units.h"

#include <algorithm>
#include <cmath>
#include <iterator>

namespace velquor::precrash {

namespace {

// Index of the segment [time[k], time[k + 1]] that holds t, for t strictly
// inside the samples' span.
std::size_t SegmentOf(const std::vector<double>& time, double t) {
    const auto above = std::upper_bound(time.begin(), time.end(), t);
    return static_cast<std::size_t>(std::distance(time.begin(), above)) - 1;
}

// Distance from the first sample's time to t (negative before it).
double DistanceFromStart(const std::vector<double>& time, const std::vector<double>& speed,
                         const std::vector<double>& cumulative, double t) {
    if (t <= time.front())
        return (t - time.front()) * speed.front();
    if (t >= time.back())
        return cumulative.back() + (t - time.back()) * speed.back();
    const std::size_t k = SegmentOf(time, t);
    return cumulative[k] + (t - time[k]) * (speed[k] + SpeedAt(time, speed, t)) / 2;
}

// A speed series with its running trapezoid sums, so that each distance is
// found in logarithmic time (a position history asks one per sample).
class Series {
public:
    Series(const std::vector<double>& time, const std::vector<double>& speed)
        : time_(time), speed_(speed), cumulative_(time.size(), 0.0) {
        for (std::size_t i = 1; i < time.size(); ++i)
            cumulative_[i] =
                cumulative_[i - 1] + (time[i] - time[i - 1]) * (speed[i] + speed[i - 1]) / 2;
    }
    double at(double t) const { return SpeedAt(time_, speed_, t); }
    double distance(double a, double b) const {
        return DistanceFromStart(time_, speed_, cumulative_, b) -
               DistanceFromStart(time_, speed_, cumulative_, a);
    }

private:
    const std::vector<double>& time_;
    const std::vector<double>& speed_;
    std::vector<double> cumulative_;
};

// The shifts within [shift.earliest, shift.latest] at which one of the given
// record times meets a sample time, with both ends: between two neighbours
// of this list, every speed looked up at those record times plus the shift
// moves along one straight segment.
std::vector<double> Breakpoints(const std::vector<double>& time, const TimeShift& shift,
                                std::initializer_list<double> at) {
    std::vector<double> shifts{shift.earliest, shift.latest};
    for (double t : at) {
        auto first = std::upper_bound(time.begin(), time.end(), t + shift.earliest);
        for (auto i = first; i != time.end() && *i < t + shift.latest; ++i)
            shifts.push_back(*i - t);
    }
    std::sort(shifts.begin(), shifts.end());
    shifts.erase(std::unique(shifts.begin(), shifts.end()), shifts.end());
    return shifts;
}

double ToMetresPerSecond(const Tolerances& tolerances, double recorded) {
    if (tolerances.speedKind == Tolerances::SpeedKind::Percent)
        return recorded * tolerances.speedValue / 100;
    return tolerances.speedValue * MetresPerSecondPer(tolerances.speedUnit);
}

} // namespace

std::optional<std::string> ToleranceFault(const Tolerances& t) {
    if (!(t.speedValue >= 0) || !std::isfinite(t.speedValue))
        return "the speed tolerance must be 0 or more";
    if (t.speedKind == Tolerances::SpeedKind::Percent && t.speedValue >= 100)
        return "a speed tolerance in percent must be below 100";
    if (!(t.lagIntervals >= 0) || t.lagIntervals > 10)
        return "the recording lag must lie within 0 .. 10 sample intervals";
    if (!(t.triggerOffsetSeconds >= 0) || t.triggerOffsetSeconds > 10)
        return "the trigger offset must lie within 0 .. 10 s";
    if (!(t.slipPercent >= 0) || t.slipPercent >= 100)
        return "the wheel-slip allowance must lie within 0 .. below 100 %";
    return std::nullopt;
}

std::string SpeedToleranceText(const Tolerances& t) {
    return "±" + ShortestText(t.speedValue) +
           (t.speedKind == Tolerances::SpeedKind::Percent
                ? std::string(" %")
                : " " + std::string(SpeedUnitName(t.speedUnit)));
}

double SpeedAt(const std::vector<double>& time, const std::vector<double>& speed, double t) {
    if (t <= time.front())
        return speed.front();
    if (t >= time.back())
        return speed.back();
    const std::size_t k = SegmentOf(time, t);
    const double share = (t - time[k]) / (time[k + 1] - time[k]);
    return speed[k] + share * (speed[k + 1] - speed[k]);
}

double DistanceOf(const std::vector<double>& time, const std::vector<double>& speed, double a,
                  double b) {
    return Series(time, speed).distance(a, b);
}

TimeShift ShiftOf(const PrecrashTable& table, const Tolerances& tolerances) {
    double interval = table.sampleInterval.value_or(0);
    if (!table.sampleInterval) // irregular: the widest gap is the longest a value can lag
        for (std::size_t i = 1; i < table.size(); ++i)
            interval = std::max(interval, table.time[i] - table.time[i - 1]);
    return {0.0 - tolerances.triggerOffsetSeconds, // 0, not -0, without an offset
            tolerances.lagIntervals * interval + tolerances.triggerOffsetSeconds};
}

SpeedBand BandOf(const PrecrashTable& table, const Tolerances& tolerances) {
    SpeedBand band;
    if (table.speed.empty())
        return band;
    band.time = table.time;
    const double slipFactor = 1 / (1 - tolerances.slipPercent / 100);
    for (std::size_t i = 0; i < table.size(); ++i) {
        const double v = table.speedMetresPerSecond(i);
        const double off = ToMetresPerSecond(tolerances, v);
        band.value.push_back(v);
        band.low.push_back(std::max(0.0, v - off)); // a speed is never below 0
        band.high.push_back((v + off) * (table.braking(i) ? slipFactor : 1.0));
    }
    return band;
}

// The bounds are exact for the model (speeds straight between samples, held
// beyond them). For a fixed shift the distance is a sum of every sample's
// speed times a weight that is never negative (trapezoid weights, and the
// held ends), so it grows with each sample's speed: the lowest distance uses
// every sample at its lowest, the highest every sample at its highest. Over
// the shift d, the distance D(d) = ∫ v from t1 + d to t2 + d has the slope
// v(t2 + d) − v(t1 + d); between two breakpoints (where t1 + d or t2 + d
// meets a sample time) both speeds move along straight segments, so the
// slope is linear and D quadratic. A quadratic's extremes on a closed piece
// lie at its ends or where its slope is 0: those are the candidates below.
Bounded DistanceBetween(const SpeedBand& band, const TimeShift& shift, double t1, double t2) {
    const Series value(band.time, band.value), low(band.time, band.low), high(band.time, band.high);
    Bounded result{value.distance(t1, t2), value.distance(t1, t2), value.distance(t1, t2)};
    const std::vector<double> pieces = Breakpoints(band.time, shift, {t1, t2});
    auto consider = [&](double d) {
        result.low = std::min(result.low, low.distance(t1 + d, t2 + d));
        result.high = std::max(result.high, high.distance(t1 + d, t2 + d));
    };
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        consider(pieces[k]);
        if (k + 1 == pieces.size())
            break;
        for (const Series* series : {&low, &high}) {
            const double a = pieces[k], b = pieces[k + 1];
            const double slopeA = series->at(t2 + a) - series->at(t1 + a);
            const double slopeB = series->at(t2 + b) - series->at(t1 + b);
            if ((slopeA < 0 && slopeB > 0) || (slopeA > 0 && slopeB < 0))
                consider(a + (b - a) * slopeA / (slopeA - slopeB));
        }
    }
    return result;
}

Bounded DistanceOverRecord(const SpeedBand& band) {
    const double from = band.time.front(), to = band.time.back();
    return {DistanceOf(band.time, band.value, from, to), DistanceOf(band.time, band.low, from, to),
            DistanceOf(band.time, band.high, from, to)};
}

// The speed at true time t was recorded at t + d for a shift d in the
// allowed range; along d the series is straight between sample times, so its
// extremes lie at the range's ends or at a sample time inside it.
Bounded SpeedAtTime(const SpeedBand& band, const TimeShift& shift, double t) {
    const double value = SpeedAt(band.time, band.value, t);
    Bounded result{value, value, value};
    for (double d : Breakpoints(band.time, shift, {t})) {
        result.low = std::min(result.low, SpeedAt(band.time, band.low, t + d));
        result.high = std::max(result.high, SpeedAt(band.time, band.high, t + d));
    }
    return result;
}

// The mean deceleration over a run is (v_first − v_last) / duration: it grows
// with the first speed and falls with the last, so its ends pair the first
// sample's highest with the last's lowest and the other way round. A common
// shift of the timing leaves the duration as it is.
std::vector<BrakingInterval> BrakingIntervals(const PrecrashTable& table, const SpeedBand& band) {
    std::vector<BrakingInterval> intervals;
    if (band.value.empty())
        return intervals;
    const double g = Gravity(Units::Metric);
    for (std::size_t first = 0; first < table.size();) {
        if (!table.braking(first)) {
            ++first;
            continue;
        }
        std::size_t last = first;
        while (last + 1 < table.size() && table.braking(last + 1))
            ++last;
        if (last > first) {
            const double duration = table.time[last] - table.time[first];
            const Bounded deceleration{(band.value[first] - band.value[last]) / duration,
                                       (band.low[first] - band.high[last]) / duration,
                                       (band.high[first] - band.low[last]) / duration};
            intervals.push_back(
                {table.time[first],
                 table.time[last],
                 deceleration,
                 {deceleration.value / g, deceleration.low / g, deceleration.high / g}});
        }
        first = last + 1;
    }
    return intervals;
}

std::optional<BrakeOnset> BrakeOnsetOf(const PrecrashTable& table, const TimeShift& shift) {
    if (table.serviceBrake.empty())
        return std::nullopt;
    const auto on = std::find_if(table.serviceBrake.begin(), table.serviceBrake.end(),
                                 [](double v) { return v != 0; });
    if (on == table.serviceBrake.end())
        return std::nullopt;
    const auto k = static_cast<std::size_t>(std::distance(table.serviceBrake.begin(), on));
    BrakeOnset onset;
    onset.firstOnSample = table.time[k];
    // The switch was seen on at sample k and off at the one before: it came
    // on in between, in record time; true time is record time minus the shift.
    const double earliestRecord = k > 0 ? table.time[k - 1] : table.time[k];
    if (k > 0)
        onset.lastOffSample = table.time[k - 1];
    onset.earliest = earliestRecord - shift.latest;
    onset.latest = table.time[k] - shift.earliest;
    return onset;
}

std::vector<PositionPoint> PositionHistory(const SpeedBand& band, const TimeShift& shift) {
    std::vector<PositionPoint> points;
    for (double t : band.time) {
        // Before the trigger the position is minus the distance still to go.
        const Bounded d =
            t < 0 ? DistanceBetween(band, shift, t, 0) : DistanceBetween(band, shift, 0, t);
        points.push_back({t, t < 0 ? Bounded{-d.value, -d.high, -d.low} : d});
    }
    return points;
}

Answers Analyse(const PrecrashTable& table, const Tolerances& tolerances,
                const Questions& questions) {
    Answers answers;
    answers.tolerances = tolerances;
    answers.shift = ShiftOf(table, tolerances);
    answers.band = BandOf(table, tolerances);
    answers.brakeOnset = BrakeOnsetOf(table, answers.shift);
    const bool braked =
        std::any_of(table.time.begin(), table.time.end(),
                    [&, i = std::size_t{0}](double) mutable { return table.braking(i++); });
    if (braked && tolerances.slipPercent == 0)
        answers.notes.push_back("braking was recorded and the wheel-slip allowance is 0 %: under "
                                "hard braking the recorded speed may read low");
    if (answers.band.value.empty()) {
        answers.notes.push_back("the table holds no speed: no distance, speed or deceleration");
        return answers;
    }
    answers.distanceOverRecord = DistanceOverRecord(answers.band);
    if (questions.between) {
        answers.betweenFrom = questions.between->first;
        answers.betweenTo = questions.between->second;
        answers.distanceBetween =
            DistanceBetween(answers.band, answers.shift, answers.betweenFrom, answers.betweenTo);
    }
    answers.speedTime = questions.speedAt;
    answers.speed = SpeedAtTime(answers.band, answers.shift, questions.speedAt);
    answers.braking = BrakingIntervals(table, answers.band);
    answers.positions = PositionHistory(answers.band, answers.shift);
    if (answers.shift.latest > 0 || answers.shift.earliest < 0)
        answers.notes.push_back(
            "where the timing allowance reaches beyond the first or last sample, the speed is "
            "taken as that sample's band held: a vehicle still slowing there would be slower");
    return answers;
}

} // namespace velquor::precrash

#pragma once

#include "precrash/PrecrashTable.h"
#include "precrash/Tolerances.h"

#include <optional>
#include <string>
#include <vector>

namespace velquor::precrash {

// A value with the lowest and highest the tolerances allow.
struct Bounded {
    double value = 0, low = 0, high = 0;
};

// The true time of a sample is its record time minus a shift within
// earliest .. latest (s): the recording's lag and the trigger's offset.
struct TimeShift {
    double earliest = 0, latest = 0;
};

// Each sample's speed (m/s) as recorded and the lowest and highest the
// tolerances allow.
struct SpeedBand {
    std::vector<double> time, value, low, high;
};

TimeShift ShiftOf(const PrecrashTable& table, const Tolerances& tolerances);
SpeedBand BandOf(const PrecrashTable& table, const Tolerances& tolerances);

// A speed series read as straight lines between its samples, held at the end
// samples' values beyond them.
double SpeedAt(const std::vector<double>& time, const std::vector<double>& speed, double t);
// Its exact integral from a to b (the trapezoid rule over the samples).
double DistanceOf(const std::vector<double>& time, const std::vector<double>& speed, double a,
                  double b);

// Distance (m) travelled between true times t1 and t2.
Bounded DistanceBetween(const SpeedBand& band, const TimeShift& shift, double t1, double t2);
// Distance (m) over the samples' own span: shifting the record's timing moves
// the span but not the motion inside it, so only the speed band counts.
Bounded DistanceOverRecord(const SpeedBand& band);
// Speed (m/s) at true time t.
Bounded SpeedAtTime(const SpeedBand& band, const TimeShift& shift, double t);

// A run of samples with the service brake on or ABS active.
struct BrakingInterval {
    double start = 0, end = 0; // record times of its first and last sample
    Bounded deceleration;      // m/s², positive when slowing
    Bounded dragFactor;        // deceleration / g
};
// Every run of two samples or more.
std::vector<BrakingInterval> BrakingIntervals(const PrecrashTable& table, const SpeedBand& band);

// When the service brake came on: between the last sample with it off and
// the first with it on, widened by the timing shift; relative to the trigger.
struct BrakeOnset {
    double firstOnSample = 0;            // record time
    std::optional<double> lastOffSample; // none: on from the first sample
    double earliest = 0, latest = 0;     // true time range of the onset (s)
};
std::optional<BrakeOnset> BrakeOnsetOf(const PrecrashTable& table, const TimeShift& shift);

// Position along the path at each sample's time, 0 at the trigger, negative
// before it; the band from DistanceBetween.
struct PositionPoint {
    double time = 0;
    Bounded position; // m
};
std::vector<PositionPoint> PositionHistory(const SpeedBand& band, const TimeShift& shift);

// Everything the analysis answers about one table.
struct Answers {
    Tolerances tolerances;
    TimeShift shift;
    SpeedBand band;
    std::optional<Bounded> distanceOverRecord;
    std::optional<Bounded> distanceBetween; // with --between
    double betweenFrom = 0, betweenTo = 0;
    double speedTime = 0;         // the trigger, or the chosen time
    std::optional<Bounded> speed; // m/s
    std::vector<BrakingInterval> braking;
    std::optional<BrakeOnset> brakeOnset;
    std::vector<PositionPoint> positions;
    std::vector<std::string> notes;
};

struct Questions {
    std::optional<std::pair<double, double>> between;
    double speedAt = 0; // the trigger unless chosen
};

Answers Analyse(const PrecrashTable& table, const Tolerances& tolerances,
                const Questions& questions);

} // namespace velquor::precrash

#pragma once

#include <string>
#include <vector>

class QPainter;
class QRectF;

namespace velquor::precrash {
struct Answers;
struct PrecrashTable;
} // namespace velquor::precrash

// The two charts of a recorded pre-crash table, painted as vectors into any
// QPainter (a window, a PDF page, a picture), inside the rectangle given.
namespace velquor::plots {

// A series over the samples' times with its band, in the unit it is shown in.
struct BandedSeries {
    std::vector<double> time, value, low, high;
    std::string title; // the value axis's, with its unit: "speed (km/h)"
};

struct SpeedTimePlot {
    BandedSeries speed;
    std::vector<double> brake;       // 1 on, 0 off per sample; empty: not recorded
    std::vector<double> accelerator; // percent per sample; empty: not recorded
};

// Speed in the table's unit with the speed tolerance band (and any wheel-slip
// allowance); the brake and accelerator as they were recorded.
SpeedTimePlot SpeedTimeOf(const precrash::PrecrashTable& table, const precrash::Answers& answers);
// Position, 0 at the trigger, with the band of every tolerance the timing included.
BandedSeries DistanceTimeOf(const precrash::Answers& answers);

// The speed over time with its band shaded, the samples marked, and beneath
// it, on the same time axis, a track for the brake (a bar where it was on)
// and one for the accelerator (0..100 %).
void PaintSpeedTime(QPainter& painter, const SpeedTimePlot& plot, const QRectF& area);
// The position over time with its band shaded.
void PaintDistanceTime(QPainter& painter, const BandedSeries& plot, const QRectF& area);

} // namespace velquor::plots

#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace velquor::precrash {

// The units a recorder's vehicle speed is printed in.
enum class SpeedUnit { KilometresPerHour, MilesPerHour, MetresPerSecond, FeetPerSecond };

// "km/h", "mph", "m/s", "ft/s".
const char* SpeedUnitName(SpeedUnit unit);
// Metres per second in one of the unit.
double MetresPerSecondPer(SpeedUnit unit);
// The unit a text names ("kph", "KM/H", "mph", "m/s", "fps", ...), if any.
std::optional<SpeedUnit> SpeedUnitNamed(const std::string& text);

// What a column of the table holds.
enum class Channel {
    Time,         // seconds, negative before the trigger
    SampleNumber, // sample numbers, read as time through the stated rate
    Speed,        // vehicle speed, in the table's speed unit
    ServiceBrake, // on (1) or off (0)
    Accelerator,  // pedal, percent of full travel
    EngineRpm,    // revolutions per minute
    Steering,     // steering wheel angle, degrees
    Abs,          // ABS activity, on (1) or off (0)
};

const char* ChannelName(Channel channel);

// A column as its header named it, and what it was read as.
struct ColumnRead {
    std::string header;
    std::optional<Channel> channel; // none: a column this reader does not use
};

// A pre-crash table as read, every value checked. A channel the table did
// not hold is an empty vector; every other one has a value per sample.
struct PrecrashTable {
    std::vector<ColumnRead> columns;
    std::vector<double> time; // seconds, 0 at the trigger, strictly rising
    // The spacing every sample keeps; none when an irregular spacing was stated.
    std::optional<double> sampleInterval;
    SpeedUnit speedUnit = SpeedUnit::KilometresPerHour;
    bool speedUnitFromHeader = false; // else the user stated it
    std::vector<double> speed;        // as printed, in speedUnit
    std::vector<double> serviceBrake; // 1 on, 0 off
    std::vector<double> accelerator;
    std::vector<double> engineRpm;
    std::vector<double> steering;
    std::vector<double> abs; // 1 on, 0 off

    std::size_t size() const { return time.size(); }
    // Speed of sample i in m/s.
    double speedMetresPerSecond(std::size_t i) const {
        return speed[i] * MetresPerSecondPer(speedUnit);
    }
    bool braking(std::size_t i) const {
        return (!serviceBrake.empty() && serviceBrake[i] != 0) || (!abs.empty() && abs[i] != 0);
    }
    std::vector<double>& values(Channel channel);
    const std::vector<double>& values(Channel channel) const;
};

} // namespace velquor::precrash

/*
 * Turns speed units and channels into their printed names, finds a unit inside free text, and maps
 * a channel to the vector that holds its samples. The two unit-name functions work as a pair: what
 * SpeedUnitName prints, SpeedUnitNamed finds again, so a stored header or settings line can
 * restore the unit. MetresPerSecondPer supplies the factor that brings a printed speed to m/s.
 */
#include "precrash/PrecrashTable.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace velquor::precrash {

const char* SpeedUnitName(SpeedUnit unit) {
    switch (unit) {
    case SpeedUnit::KilometresPerHour:
        return "km/h";
    case SpeedUnit::MilesPerHour:
        return "mph";
    case SpeedUnit::MetresPerSecond:
        return "m/s";
    case SpeedUnit::FeetPerSecond:
        return "ft/s";
    }
    return "";
}

double MetresPerSecondPer(SpeedUnit unit) {
    // The mile and the foot are the international ones: exactly 1609.344 m
    // and 0.3048 m.
    switch (unit) {
    case SpeedUnit::KilometresPerHour:
        return 1000.0 / 3600.0;
    case SpeedUnit::MilesPerHour:
        return 1609.344 / 3600.0;
    case SpeedUnit::MetresPerSecond:
        return 1.0;
    case SpeedUnit::FeetPerSecond:
        return 0.3048;
    }
    return 1.0;
}

// Takes the first spelling, in table order, that occurs anywhere in the lower-cased text, so the
// unit may sit inside a whole header: "Speed (MPH)" becomes "speed (mph)", passes the first five
// spellings and matches "mph".
std::optional<SpeedUnit> SpeedUnitNamed(const std::string& text) {
    std::string lower(text);
    // tolower is undefined for a negative char, hence the unsigned char parameter.
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    // Longer names first, so that "ft/s" is not taken for "m/s"-like endings.
    static const std::pair<const char*, SpeedUnit> kNames[] = {
        {"ft/s", SpeedUnit::FeetPerSecond},     {"fps", SpeedUnit::FeetPerSecond},
        {"km/h", SpeedUnit::KilometresPerHour}, {"kmh", SpeedUnit::KilometresPerHour},
        {"kph", SpeedUnit::KilometresPerHour},  {"mph", SpeedUnit::MilesPerHour},
        {"mi/h", SpeedUnit::MilesPerHour},      {"m/s", SpeedUnit::MetresPerSecond},
    };
    for (const auto& [name, unit] : kNames)
        if (lower.find(name) != std::string::npos)
            return unit;
    return std::nullopt;
}

const char* ChannelName(Channel channel) {
    switch (channel) {
    case Channel::Time:
        return "time";
    case Channel::SampleNumber:
        return "sample number";
    case Channel::Speed:
        return "speed";
    case Channel::ServiceBrake:
        return "service brake";
    case Channel::Accelerator:
        return "accelerator";
    case Channel::EngineRpm:
        return "engine speed";
    case Channel::Steering:
        return "steering";
    case Channel::Abs:
        return "ABS";
    }
    return "";
}

std::vector<double>& PrecrashTable::values(Channel channel) {
    // Reuses the const overload's switch. The object itself is not const here, so writing through
    // the result is defined.
    return const_cast<std::vector<double>&>(std::as_const(*this).values(channel));
}

const std::vector<double>& PrecrashTable::values(Channel channel) const {
    switch (channel) {
    case Channel::Speed:
        return speed;
    case Channel::ServiceBrake:
        return serviceBrake;
    case Channel::Accelerator:
        return accelerator;
    case Channel::EngineRpm:
        return engineRpm;
    case Channel::Steering:
        return steering;
    case Channel::Abs:
        return abs;
    // Both share the time vector: sample numbers are turned into seconds before they are stored.
    case Channel::Time:
    case Channel::SampleNumber:
        break;
    }
    return time;
}

} // namespace velquor::precrash

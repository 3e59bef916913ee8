#pragma once

#include <optional>
#include <stdexcept>
#include <string>

namespace velquor::uncertainty {

// How an input is uncertain. Its range (the box that exact ranges cover) is
// low..high; Monte Carlo draws from the shape.
struct Distribution {
    enum class Shape { Uniform, Triangular, Normal };
    Shape shape = Shape::Uniform;
    double low = 0;
    double high = 0;
    double mode = 0;  // Triangular
    double mean = 0;  // Normal
    double sd = 0;    // Normal
    std::string text; // as the user wrote it

    // The value an empty box stands for: the middle, the mode or the mean.
    double naturalNominal() const;
    std::string describe() const; // "20..24 (uniform)"
};

// A SCENARIO that cannot be read; the message names what is wrong.
struct RangeTextError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// Reads LOW..HIGH, ±T (also +-T), tri:LOW,MODE,HIGH or normal:MEAN,SD.
// ±T needs the nominal value (the box's number); nullopt when the box is empty.
// The range of normal:MEAN,SD is MEAN ± 3·SD.
Distribution ParseDistribution(const std::string& spec, std::optional<double> nominal);

} // namespace velquor::uncertainty

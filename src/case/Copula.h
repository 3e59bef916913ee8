#pragma once

#include <stdexcept>
#include <string>
#include <vector>

namespace velquor::cases {

// Correlations that cannot hold together (the matrix they make is not
// positive semi-definite); the message names the variables.
struct CorrelationError : std::invalid_argument {
    using std::invalid_argument::invalid_argument;
};

// The lower-triangular factor L of a correlation matrix R = L·Lᵀ, for
// drawing correlated standard normals as L·z. A semi-definite R (ρ = ±1, or
// one variable a combination of others) is taken: the dependent variable's
// column is left at 0. `names` word the refusal.
class CorrelationFactor {
public:
    CorrelationFactor(const std::vector<std::vector<double>>& correlation,
                      const std::vector<std::string>& names);

    std::size_t size() const { return n_; }
    // y = L·z; z and y may not be the same vector.
    void apply(const std::vector<double>& z, std::vector<double>& y) const;
    double at(std::size_t row, std::size_t column) const { return l_[row * n_ + column]; }

private:
    std::size_t n_;
    std::vector<double> l_;
};

} // namespace velquor::cases

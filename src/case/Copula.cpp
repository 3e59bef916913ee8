#include "case/Copula.h"

#include <cmath>

namespace velquor::cases {

namespace {

// Rounding in the factorisation leaves a semi-definite matrix's pivots a
// little off 0 on either side; beyond this they are the matrix's own.
constexpr double kPivotTolerance = 1e-10;

std::string listed(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
    return text;
}

} // namespace

CorrelationFactor::CorrelationFactor(const std::vector<std::vector<double>>& r,
                                     const std::vector<std::string>& names)
    : n_(r.size()), l_(n_ * n_, 0.0) {
    for (std::size_t j = 0; j < n_; ++j) {
        double pivot = r[j][j];
        for (std::size_t k = 0; k < j; ++k)
            pivot -= at(j, k) * at(j, k);
        if (pivot < -kPivotTolerance)
            throw CorrelationError("the correlations of " + listed(names) +
                                   " cannot hold together: the matrix they make is not "
                                   "positive semi-definite");
        const double diagonal = pivot > kPivotTolerance ? std::sqrt(pivot) : 0.0;
        l_[j * n_ + j] = diagonal;
        for (std::size_t i = j + 1; i < n_; ++i) {
            double sum = r[i][j];
            for (std::size_t k = 0; k < j; ++k)
                sum -= at(i, k) * at(j, k);
            if (diagonal > 0) {
                l_[i * n_ + j] = sum / diagonal;
            } else if (std::fabs(sum) > kPivotTolerance) {
                // Variable j is fixed by those before it, yet i correlates
                // with it beyond what they carry: no matrix L·Lᵀ gives that.
                throw CorrelationError("the correlations of " + listed(names) +
                                       " cannot hold together: the matrix they make is not "
                                       "positive semi-definite");
            }
        }
    }
}

void CorrelationFactor::apply(const std::vector<double>& z, std::vector<double>& y) const {
    for (std::size_t i = 0; i < n_; ++i) {
        double sum = 0;
        for (std::size_t k = 0; k <= i; ++k)
            sum += l_[i * n_ + k] * z[k];
        y[i] = sum;
    }
}

} // namespace velquor::cases

#pragma once

#include "base/AppError.h"

namespace velquor {

// Geometry is kept in int twips (2^31 twips is some 37 km of paper), but it is
// computed in 64 bits and converted with a check: sizes that come from a
// damaged file are reported instead of wrapping round into a drawing that
// looks right and is not.
AppError GeometryOverflow();

// The value as int; GeometryOverflow when it does not fit.
int CheckedTwips(long long twips);

// a + b as int twips, checked.
inline int AddTwips(long long a, long long b) {
    return CheckedTwips(a + b);
}

} // namespace velquor

/*
 * Narrows 64-bit lengths to int and throws the overflow error for a value outside the range of
 * int.
 */
#include "viewer/Twips.h"

#include <limits>

namespace velquor {

AppError GeometryOverflow() {
    return {errors::Overflow, "Overflow: the drawing is too large to lay out"};
}

int CheckedTwips(long long twips) {
    if (twips < std::numeric_limits<int>::min() || twips > std::numeric_limits<int>::max())
        throw GeometryOverflow();
    return static_cast<int>(twips);
}

} // namespace velquor

#pragma once

#include <algorithm>
#include <cmath>
#include <limits>

// trunc(value) as an int, held within the int's range, NaN as 0: a float that may hold
// any value (a received block, a design sheet's engine) becomes an int only so, as one
// beyond the int's range turned into an int is undefined.
inline int TruncToInt(float value)
{
    constexpr float LOW = static_cast<float>(std::numeric_limits<int>::min());
    constexpr float HIGH = 2147483520.0f;  // the largest float below 2^31
    if (!(value > LOW)) {
        return std::isnan(value) ? 0 : std::numeric_limits<int>::min();
    }
    return static_cast<int>(std::min(value, HIGH));
}

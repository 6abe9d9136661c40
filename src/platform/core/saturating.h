#pragma once

#include <limits>

namespace platform {

// a + b held at the ends of int's range: a balance or a counter at the top stays there
// instead of wrapping to a negative value.
constexpr int SaturatingAdd(int a, int b) {
    int sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<int>::max() : std::numeric_limits<int>::min();
}

}  // namespace platform

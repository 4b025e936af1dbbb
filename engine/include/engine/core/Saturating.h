#pragma once

#include <climits>

namespace eng {

/// a + b, held at INT_MAX or INT_MIN instead of wrapping. Counters that a
/// player or a host can drive without bound (balances, games played) use it,
/// so that the largest count stays the largest rather than turning negative.
[[nodiscard]] constexpr int saturatingAdd(int a, int b) {
    const long long sum = static_cast<long long>(a) + b;
    if (sum > INT_MAX) return INT_MAX;
    if (sum < INT_MIN) return INT_MIN;
    return static_cast<int>(sum);
}

/// a * b, held at INT_MAX or INT_MIN instead of wrapping.
[[nodiscard]] constexpr int saturatingMultiply(int a, int b) {
    const long long product = static_cast<long long>(a) * b;
    if (product > INT_MAX) return INT_MAX;
    if (product < INT_MIN) return INT_MIN;
    return static_cast<int>(product);
}

}  // namespace eng

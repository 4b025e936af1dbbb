/*
 * Finds a quantile by sorting a copy, so the recorded order stays untouched.
 */
#include "platform/desktop/server/StepTimes.h"

#include <algorithm>
#include <cmath>

namespace desktop {

double StepTimes::quantile(double fraction) const {
    if (m_times.empty()) return 0.0;
    std::vector<double> sorted = m_times;
    std::sort(sorted.begin(), sorted.end());
    // For 60 times, 0.5 gives rank 30 (index 29) and 0.99 gives ceil(59.4) = 60, the largest.
    const double rank = std::ceil(std::clamp(fraction, 0.0, 1.0) * static_cast<double>(sorted.size()));
    // Fraction 0 gives rank 0, raised to 1 so that the subtraction cannot wrap.
    const auto index = static_cast<std::size_t>(std::max(rank, 1.0)) - 1;
    return sorted[std::min(index, sorted.size() - 1)];
}

}  // namespace desktop

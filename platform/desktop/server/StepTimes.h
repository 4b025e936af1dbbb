#pragma once

#include <vector>

namespace desktop {

/// The durations of the steps of the last status period, for its median and
/// 99th percentile.
class StepTimes {
public:
    void add(double milliseconds) { m_times.push_back(milliseconds); }
    /// The `fraction` quantile (0 to 1) of what was added, nearest rank; 0
    /// when nothing was.
    [[nodiscard]] double quantile(double fraction) const;
    [[nodiscard]] std::size_t count() const { return m_times.size(); }
    void clear() { m_times.clear(); }

private:
    std::vector<double> m_times;
};

}  // namespace desktop

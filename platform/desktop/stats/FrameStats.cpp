#include "platform/desktop/stats/FrameStats.h"

namespace desktop {

void FrameStats::add(const FrameRecord& record) {
    m_recent.push_back(record);
    while (!m_recent.empty() && m_recent.front().time <= record.time - kWindowSeconds) m_recent.pop_front();
}

FrameStats::Summary FrameStats::summary() const {
    Summary summary;
    if (m_recent.empty()) return summary;
    int steps = 0;
    double stepSeconds = 0.0;
    double drawSeconds = 0.0;
    for (const FrameRecord& record : m_recent) {
        steps += record.steps;
        stepSeconds += record.stepSeconds;
        drawSeconds += record.drawSeconds;
    }
    // Rates count the intervals between frames, so the first frame's steps
    // belong to the time before it. Until enough has been seen they stay 0.
    const double span = m_recent.back().time - m_recent.front().time;
    if (m_recent.size() > 1 && span >= kWindowSeconds / 4.0) {
        summary.framesPerSecond = static_cast<double>(m_recent.size() - 1) / span;
        summary.stepsPerSecond = static_cast<double>(steps - m_recent.front().steps) / span;
    }
    if (steps > 0) summary.stepMilliseconds = stepSeconds * 1000.0 / steps;
    summary.drawMilliseconds = drawSeconds * 1000.0 / static_cast<double>(m_recent.size());
    return summary;
}

}  // namespace desktop

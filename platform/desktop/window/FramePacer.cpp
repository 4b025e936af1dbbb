#include "platform/desktop/window/FramePacer.h"

#include <algorithm>
#include <utility>

namespace desktop {

FramePacer::FramePacer(double framesPerSecond, TimeSource now, SleepUntil sleepUntil)
    : m_framesPerSecond(std::max(framesPerSecond, 1e-3)),
      m_interval(std::chrono::duration_cast<std::chrono::steady_clock::duration>(
          std::chrono::duration<double>(1.0 / m_framesPerSecond))),
      m_now(std::move(now)),
      m_sleepUntil(std::move(sleepUntil)) {}

void FramePacer::frameShown() {
    const TimePoint now = m_now();
    if (!m_started) {
        m_started = true;
        m_deadline = now;
    }
    m_deadline += m_interval;
    if (now > m_deadline) {
        // Behind by a whole interval or more: the frames that were missed stay missed.
        m_deadline = now;
        return;
    }
    m_sleepUntil(m_deadline);
}

}  // namespace desktop

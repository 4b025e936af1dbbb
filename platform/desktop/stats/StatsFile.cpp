/*
 * Writes the frame statistics as text lines through one C file handle. A failed write does not
 * stop the run: it is remembered in m_failed, and close reports it. With no file open, the writes
 * do nothing.
 */
#include "platform/desktop/stats/StatsFile.h"

namespace desktop {

StatsFile::~StatsFile() { (void)close(); }

bool StatsFile::open(const std::string& path) {
    (void)close();
    // Reset after the close above, so an earlier file's failure or start-up time does not carry
    // over.
    m_failed = false;
    m_launchSeconds = -1.0;
    m_file = std::fopen(path.c_str(), "w");
    if (m_file == nullptr) return false;
    // A failed header still leaves the file open; close gives the failure.
    if (std::fputs(kHeader, m_file) < 0) m_failed = true;
    return true;
}

std::string StatsFile::line(const FrameRecord& record) {
    char text[160];
    std::snprintf(text, sizeof text, "%.6f %d %.3f %.3f %llu %llu %.0f\n", record.time, record.steps,
                  record.stepSeconds * 1000.0, record.drawSeconds * 1000.0,
                  static_cast<unsigned long long>(record.drawCalls),
                  static_cast<unsigned long long>(record.triangles), record.pixels);
    return text;
}

std::string StatsFile::launchLine(double secondsSinceLaunch) {
    char text[64];
    std::snprintf(text, sizeof text, "# launch_to_first_frame_ms %.3f\n", secondsSinceLaunch * 1000.0);
    return text;
}

void StatsFile::firstFrameAfter(double secondsSinceLaunch) {
    // A negative value means that no first frame has been noted yet.
    if (m_launchSeconds < 0.0) m_launchSeconds = secondsSinceLaunch;
}

void StatsFile::write(const FrameRecord& record) {
    if (m_file == nullptr) return;
    if (std::fputs(line(record).c_str(), m_file) < 0) m_failed = true;
}

void StatsFile::writeLink(const std::string& figures) {
    if (m_file == nullptr) return;
    if (std::fputs(("# online " + figures + "\n").c_str(), m_file) < 0) m_failed = true;
}

bool StatsFile::close() {
    // A repeated close returns the same result as the first.
    if (m_file == nullptr) return !m_failed;
    // After the frames, so that a reader of the frame lines stops at it.
    if (m_launchSeconds >= 0.0 && std::fputs(launchLine(m_launchSeconds).c_str(), m_file) < 0) {
        m_failed = true;
    }
    // fclose writes out what is still buffered, so a full disk may show only here.
    if (std::fclose(m_file) != 0) m_failed = true;
    m_file = nullptr;
    return !m_failed;
}

}  // namespace desktop

#pragma once

#include <cstdio>
#include <string>

#include "platform/desktop/stats/FrameStats.h"

namespace desktop {

/// `--stats-out FILE`: one line per displayed frame of a window run, after a
/// header line that starts with '#':
///
///     # arena frame stats: time_s steps step_ms draw_ms calls triangles pixels
///     0.000000 1 0.412 3.106 41 2210 1183104
///
/// time_s: seconds since the first frame; steps: game steps taken for the
/// frame; step_ms: the time those steps took; draw_ms: the time the frame
/// took to draw, up to handing it to the display; calls, triangles: the
/// geometry calls and triangles the frame sent to the renderer; pixels: the
/// pixels those triangles cover inside their clip (painted twice, counted
/// twice; the frame's clear and the copy to the window not counted).
///
/// Last, once the run has a first frame, a comment line with the time from
/// the program's start to that frame (shown in a window, stepped headless,
/// where the file holds only the header and this line):
///
///     # launch_to_first_frame_ms 48.210
///
/// A run joined to a server adds, about once a second, a comment line of the
/// link's figures over the last second:
///
///     # online ping_ms 23 snapshot_rate 30.0 interpolation_ms 100 underruns 0 bytes_in_per_s 4100
///     bytes_out_per_s 620
class StatsFile {
public:
    static constexpr const char* kHeader =
        "# arena frame stats: time_s steps step_ms draw_ms calls triangles pixels\n";

    StatsFile() = default;
    ~StatsFile();
    StatsFile(const StatsFile&) = delete;
    StatsFile& operator=(const StatsFile&) = delete;

    /// Truncates `path` and writes the header; false when it cannot be opened.
    [[nodiscard]] bool open(const std::string& path);
    void write(const FrameRecord& record);
    /// "# online " and `figures` as a line of its own.
    void writeLink(const std::string& figures);
    /// The start-up figure written at close; the first call counts.
    void firstFrameAfter(double secondsSinceLaunch);
    /// False when any write failed.
    [[nodiscard]] bool close();

    [[nodiscard]] static std::string line(const FrameRecord& record);
    [[nodiscard]] static std::string launchLine(double secondsSinceLaunch);

private:
    std::FILE* m_file = nullptr;
    bool m_failed = false;
    double m_launchSeconds = -1.0;
};

}  // namespace desktop

#pragma once

#include <cstdint>
#include <deque>

namespace desktop {

/// What one displayed frame of a window run cost.
struct FrameRecord {
    /// Seconds since the window's first frame, on the host's pacing clock.
    double time = 0.0;
    /// Game steps taken for the frame (0 when the display runs ahead of the game).
    int steps = 0;
    /// Time spent in those steps.
    double stepSeconds = 0.0;
    /// Time spent drawing the frame, up to handing it to the display.
    double drawSeconds = 0.0;
    /// What drawing it asked of the renderer: geometry calls, triangles and
    /// the pixels they cover (a pixel painted twice counts twice).
    std::uint64_t drawCalls = 0;
    std::uint64_t triangles = 0;
    double pixels = 0.0;
};

/// The figures the frame statistics panel shows: over the last second of
/// displayed frames, the frames shown, the mean time of a game step and the
/// mean time to draw a frame.
class FrameStats {
public:
    static constexpr double kWindowSeconds = 1.0;

    struct Summary {
        double framesPerSecond = 0.0;
        double stepsPerSecond = 0.0;
        double stepMilliseconds = 0.0;
        double drawMilliseconds = 0.0;
    };

    /// Records arrive in time order.
    void add(const FrameRecord& record);
    [[nodiscard]] Summary summary() const;

private:
    std::deque<FrameRecord> m_recent;
};

}  // namespace desktop

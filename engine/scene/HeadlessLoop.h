#pragma once

#include <cstdint>
#include <functional>

namespace eng {

/// Steps the director without a window and without drawing, at a fixed dt.
class HeadlessLoop {
public:
    static constexpr float kFrameSeconds = 1.0f / 60.0f;

    /// Runs `frames` frame steps, advancing the virtual clock (if in use) by dt after each. `beforeFrame`, if
    /// given, is called before each with the frame's index (0-based within this run), e.g. to inject input.
    static void run(std::uint64_t frames, const std::function<void(std::uint64_t)>& beforeFrame = {},
                    float dt = kFrameSeconds);
    /// Runs until `done` returns true (checked before each frame) or
    /// `maxFrames` have run; returns the frames run.
    static std::uint64_t runUntil(const std::function<bool()>& done, std::uint64_t maxFrames,
                                  float dt = kFrameSeconds);
};

}  // namespace eng

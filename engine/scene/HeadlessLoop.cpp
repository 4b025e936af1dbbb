/*
 * Both loops step the director first and then advance the clock, so code inside a step still reads
 * the time at which that step began.
 */
#include "engine/scene/HeadlessLoop.h"

#include "engine/core/Clock.h"
#include "engine/scene/Director.h"

namespace eng {

void HeadlessLoop::run(std::uint64_t frames, const std::function<void(std::uint64_t)>& beforeFrame,
                       float dt) {
    Director* director = Director::getInstance();
    for (std::uint64_t i = 0; i < frames; ++i) {
        if (beforeFrame) beforeFrame(i);
        director->mainLoop(dt);
        Clock::advance(static_cast<double>(dt));
    }
}

std::uint64_t HeadlessLoop::runUntil(const std::function<bool()>& done, std::uint64_t maxFrames, float dt) {
    Director* director = Director::getInstance();
    std::uint64_t frames = 0;
    // The limit is tested first, so `done` is not asked again after the last allowed frame; an
    // empty `done` runs all of maxFrames.
    while (frames < maxFrames && !(done && done())) {
        director->mainLoop(dt);
        Clock::advance(static_cast<double>(dt));
        ++frames;
    }
    return frames;
}

}  // namespace eng

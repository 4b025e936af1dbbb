// Frames paced by sleeping to exact deadlines on the pacing clock.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/desktop/window/FramePacer.h"

namespace {

using desktop::FramePacer;
using std::chrono::duration;
using std::chrono::duration_cast;
using std::chrono::nanoseconds;

/// A pacing clock that sleeping moves, and that the frames' own work moves.
struct FakeTime {
    FramePacer::TimePoint now{};
    std::vector<FramePacer::TimePoint> wakes;

    // Both callbacks capture this object, so it has to stay in place and outlive the pacer it
    // makes.
    FramePacer make(double fps) {
        return FramePacer(
            fps, [this] { return now; },
            [this](FramePacer::TimePoint deadline) {
                // Sleeping lands exactly on the deadline, and a deadline already past leaves the
                // clock alone, so time never runs backwards here.
                if (deadline > now) now = deadline;
                wakes.push_back(now);
            });
    }
};

nanoseconds milliseconds(double value) {
    return duration_cast<nanoseconds>(duration<double, std::milli>(value));
}

TEST(FramePacerTest, FramesThatTakeLessThanTheIntervalComeAtTheRateExactly) {
    struct Case {
        double fps;
        double workMilliseconds;
    };
    // Each work time fits inside its interval: at 144 fps a frame has about 6.94 ms, so even 6.5
    // ms of work leaves a short sleep.
    for (const Case c :
         {Case{144.0, 1.0}, Case{144.0, 6.5}, Case{30.0, 20.0}, Case{1.0, 300.0}, Case{1000.0, 0.2}}) {
        FakeTime time;
        FramePacer pacer = time.make(c.fps);
        const FramePacer::TimePoint start = time.now;
        int frames = 0;
        while (time.now - start < std::chrono::seconds(10)) {
            time.now += milliseconds(c.workMilliseconds);
            pacer.frameShown();
            ++frames;
        }
        // One frame of slack covers the frame that straddles the end of the ten seconds; 144 fps
        // must give 1440, give or take one.
        EXPECT_NEAR(frames, c.fps * 10.0, 1.0) << c.fps << " fps, " << c.workMilliseconds << " ms";
    }
}

TEST(FramePacerTest, ALateFrameStartsTheScheduleAfreshInsteadOfHurryingTheNextOnes) {
    FakeTime time;
    FramePacer pacer = time.make(100.0);
    // Punctual frames first, so that the pacer has a running schedule to fall behind.
    for (int i = 0; i < 3; ++i) {
        time.now += milliseconds(1.0);
        pacer.frameShown();
    }
    const FramePacer::TimePoint beforeStall = time.now;
    time.now += milliseconds(95.0);  // a frame that took nearly ten intervals
    const std::size_t wakesBefore = time.wakes.size();
    pacer.frameShown();
    EXPECT_EQ(time.wakes.size(), wakesBefore) << "no sleep after a late frame";
    const FramePacer::TimePoint afterStall = time.now;
    EXPECT_EQ(afterStall - beforeStall, milliseconds(95.0));
    // The next frames keep whole intervals from the late one.
    for (int i = 1; i <= 3; ++i) {
        // Frames must end 10, 20 and 30 ms after the late one. Catching up on deadlines missed
        // during the stall would bring them only 1 ms apart, the length of their work.
        time.now += milliseconds(1.0);
        pacer.frameShown();
        EXPECT_EQ(time.now - afterStall, milliseconds(10.0 * i)) << i;
    }
}

}  // namespace

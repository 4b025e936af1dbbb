#pragma once

#include "engine/app/Application.h"
#include "engine/core/Geometry.h"

namespace desktop {

/// What the host runs while the game library provides no application (and
/// with --demo): the view set up the way the game sets it up, and one scene
/// that exercises sprites, a batch, labels, a colour layer, actions, a touch
/// target, the back key, sounds and a host callback.
class DemoApplication final : public eng::Application {
public:
    /// The four effects, preloaded at launch.
    static constexpr const char* kEffects[] = {"enemy.wav", "eat.wav", "point.wav", "bounce.wav"};

    DemoApplication() = default;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    /// The design size for a frame: at least 284.4 x 406.6 design units, with
    /// the frame's aspect so that the show-all policy needs no bars.
    [[nodiscard]] static eng::Size2 designSizeForFrame(eng::Size2 frame);
};

}  // namespace desktop

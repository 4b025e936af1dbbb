#pragma once

#include <string>

#include "engine/core/RefPtr.h"
#include "engine/scene/Scene.h"

namespace eng {
class Label;
class Sprite;
class SpriteBatchNode;
class Touch;
}  // namespace eng

namespace desktop {

/// The host's demo: a tiled ground under a colour bar with two labels, a
/// turning ring of tinted balls in one sprite batch with pulsing actions, a
/// bobbing diamond, a text field, a button that counts taps, and a marker that
/// follows touches elsewhere. The back key and the host's "orientationChanged"
/// callback show up in the status line; taps, touches and the back key play
/// sounds.
class DemoScene final : public eng::Scene {
public:
    static constexpr const char* kCallbackGroup = "DemoSelectors";
    static constexpr int kRingSize = 12;
    static constexpr int kSparkles = 24;

    static DemoScene* create();

    [[nodiscard]] int getTapCount() const { return m_taps; }

    bool init();
    void update(float dt) override;
    void onEnter() override;
    void onExit() override;

    DemoScene() = default;
    ~DemoScene() override;

private:
    void buildBackground();
    void buildRing();
    void buildButton();
    void buildInput();
    void setStatus(const std::string& text);
    [[nodiscard]] bool buttonContains(const eng::Touch* touch) const;

    eng::Size2 m_size;
    eng::RefPtr<eng::SpriteBatchNode> m_ring;
    eng::RefPtr<eng::Sprite> m_button;
    eng::RefPtr<eng::Label> m_tapLabel;
    eng::RefPtr<eng::Label> m_status;
    eng::RefPtr<eng::Sprite> m_marker;
    int m_taps = 0;
};

}  // namespace desktop

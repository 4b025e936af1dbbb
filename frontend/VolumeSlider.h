#pragma once

#include <functional>

#include "engine/core/Geometry.h"
#include "engine/core/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng {
class RoundedRect;
}  // namespace eng

/// A volume from 0 to 1 as a track with a filled part and a round knob. A
/// press anywhere on it puts the knob there and dragging moves it; the
/// value is told while it moves and once more when the press ends (wherever
/// the finger is let go), which is when a caller stores it.
class VolumeSlider : public eng::ui::Widget {
public:
    using Listener = std::function<void(float value, bool done)>;

    static constexpr float kTrackHeight = 4.0f;
    static constexpr float kKnobSize = 14.0f;
    /// The band that takes touches, taller than the track.
    static constexpr float kTouchHeight = 24.0f;

    /// `length` in design units; `tint` colours the filled part and the knob's rim.
    static VolumeSlider* create(float length, eng::RGB8 tint);

    void setValue(float value);
    [[nodiscard]] float getValue() const { return m_value; }
    void setListener(Listener listener) { m_listener = std::move(listener); }
    void setTint(eng::RGB8 tint);

    bool init(float length, eng::RGB8 tint);

    VolumeSlider();
    ~VolumeSlider() override;

private:
    void pressedAt(eng::Point2 worldPoint, bool done);
    void place();

    eng::RefPtr<eng::RoundedRect> m_track;
    eng::RefPtr<eng::RoundedRect> m_fill;
    eng::RefPtr<eng::RoundedRect> m_knob;
    Listener m_listener;
    float m_value = 1.0f;
};

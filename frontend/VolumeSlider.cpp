/*
 * Draws a volume control from three rounded rectangles and turns touches into a value between 0
 * and 1. Presses and drags go through pressedAt(), which converts the point to a fraction of the
 * width, stores it with setValue() and then tells the listener. place() derives the fill's width
 * and the knob's position from m_value.
 */
#include "frontend/VolumeSlider.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/RoundedRect.h"

namespace {

constexpr eng::RGBA8 kTrackColor{255, 255, 255, 70};
constexpr eng::RGBA8 kKnobFill{250, 251, 252, 255};
constexpr float kKnobRim = 2.0f;

eng::RGBA8 opaque(eng::RGB8 color) { return {color.r, color.g, color.b, 255}; }

}  // namespace

VolumeSlider* VolumeSlider::create(float length, eng::RGB8 tint) {
    return eng::createAutoreleased<VolumeSlider>(length, tint);
}

VolumeSlider::VolumeSlider() = default;

VolumeSlider::~VolumeSlider() = default;

bool VolumeSlider::init(float length, eng::RGB8 tint) {
    if (!Widget::init()) return false;
    setContentSize({length, kTouchHeight});
    m_track = eng::RoundedRect::create(kTrackColor, kTrackColor, kTrackHeight / 2.0f, 0.0f);
    m_fill = eng::RoundedRect::create(opaque(tint), opaque(tint), kTrackHeight / 2.0f, 0.0f);
    m_knob = eng::RoundedRect::create(kKnobFill, opaque(tint), kKnobSize / 2.0f, kKnobRim);
    if (!m_track || !m_fill || !m_knob) return false;
    m_track->setContentSize({length, kTrackHeight});
    m_track->setPosition(0.0f, (kTouchHeight - kTrackHeight) / 2.0f);
    m_fill->setPosition(0.0f, (kTouchHeight - kTrackHeight) / 2.0f);
    m_knob->setContentSize({kKnobSize, kKnobSize});
    for (eng::Node* part : {m_track.get(), m_fill.get(), m_knob.get()}) addChild(part);
    setTouchEnabled(true);
    addTouchEventListener([this](eng::Ref* /*sender*/, eng::ui::TouchEventType type) {
        switch (type) {
            case eng::ui::TouchEventType::Began:
                pressedAt(getTouchBeganPosition(), false);
                break;
            case eng::ui::TouchEventType::Moved:
                pressedAt(getTouchMovePosition(), false);
                break;
            case eng::ui::TouchEventType::Ended:
                pressedAt(getTouchEndPosition(), true);
                break;
            case eng::ui::TouchEventType::Canceled:
                // Let go beside the track: the knob stays where it was dragged to.
                if (m_listener) m_listener(m_value, true);
                break;
        }
    });
    // Sizes the fill and positions the knob for the first time; m_value starts at 1, so a new
    // slider shows full.
    place();
    return true;
}

void VolumeSlider::setValue(float value) {
    // The finite test is needed because clamp would let NaN through. NaN and infinities become 1,
    // and -0.2 becomes 0.
    m_value = std::isfinite(value) ? std::clamp(value, 0.0f, 1.0f) : 1.0f;
    place();
}

void VolumeSlider::setTint(eng::RGB8 tint) {
    if (m_fill) {
        m_fill->setFill(opaque(tint));
        m_fill->setRim(opaque(tint));
    }
    if (m_knob) m_knob->setRim(opaque(tint));
}

void VolumeSlider::pressedAt(eng::Point2 worldPoint, bool done) {
    const float length = getContentSize().width;
    // With a length of 200, a press at x = 50 gives 0.25. Without a width the division is skipped
    // and the listener gets the unchanged value.
    if (length > 0.0f) setValue(convertToNodeSpace(worldPoint).x / length);
    if (m_listener) m_listener(m_value, done);
}

void VolumeSlider::place() {
    if (!m_fill || !m_knob) return;
    const float length = getContentSize().width;
    m_fill->setContentSize({length * m_value, kTrackHeight});
    m_fill->setVisible(m_value > 0.0f);
    // Taking off half the knob centres it on the value: at 0.25 of 200 its left edge is at 43.
    m_knob->setPosition(length * m_value - kKnobSize / 2.0f, (kTouchHeight - kKnobSize) / 2.0f);
}

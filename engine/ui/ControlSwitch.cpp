/*
 * Moves a thumb and the two track pictures as one unit, with the value `m_on` kept apart from the
 * thumb's position. `placeThumb` is the only writer of `m_thumbX`; drags call it directly, while
 * value changes reach it through `slideTo`, at once or step by step. A drag leaves the value alone
 * until release, when `setOn` takes the side, starts the slide and then calls the listener.
 * Cancelling or disabling in mid-drag sends the thumb back to the side of the stored value.
 */
#include "engine/ui/ControlSwitch.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/input/Touch.h"
#include "engine/scene/ClippingNode.h"
#include "engine/scene/Label.h"
#include "engine/scene/Sprite.h"

namespace eng::ui {
namespace {

const char* const kSlideKey = "controlSwitchSlide";
constexpr int kTrackZ = -2;
constexpr int kThumbZ = -1;

}  // namespace

ControlSwitch* ControlSwitch::create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                     Label* onLabel, Label* offLabel) {
    return createAutoreleased<ControlSwitch>(mask, onSprite, offSprite, thumbSprite, onLabel, offLabel);
}

bool ControlSwitch::init(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                         Label* onLabel, Label* offLabel) {
    if (!mask || !onSprite || !offSprite || !thumbSprite || !Widget::init()) return false;
    // The mask is held but not added as a child; only its size is used.
    m_mask = mask;
    m_onSprite = onSprite;
    m_offSprite = offSprite;
    m_thumb = thumbSprite;
    m_onLabel = onLabel;
    m_offLabel = offLabel;

    const Size2 size = mask->getContentSize();
    setContentSize(size);
    m_clip = ClippingNode::create();
    if (!m_clip) return false;
    m_clip->setClippingRect(Rect({0.0f, 0.0f}, size));
    m_clip->setCascadeOpacityEnabled(true);
    m_clip->setCascadeColorEnabled(true);
    addChild(m_clip, kTrackZ);

    // The on picture's right edge and the off picture's left edge both sit at the thumb's centre,
    // so the seam between them travels under the thumb.
    m_onSprite->setAnchorPoint({1.0f, 0.5f});
    m_offSprite->setAnchorPoint({0.0f, 0.5f});
    m_clip->addChild(m_onSprite);
    m_clip->addChild(m_offSprite);
    for (Label* label : {onLabel, offLabel}) {
        if (!label) continue;
        label->setAnchorPoint({0.5f, 0.5f});
        m_clip->addChild(label);
    }
    m_thumb->setAnchorPoint({0.5f, 0.5f});
    addChild(m_thumb, kThumbZ);

    // Matches the initial value of `m_on`; no listener runs for it.
    placeThumb(onX());
    setTouchEnabled(true);
    return true;
}

// In a switch 100 wide with a thumb 30 wide, on is at 85 and off at 15, so the thumb's edge meets
// the end of the track.
float ControlSwitch::onX() const { return getContentSize().width - m_thumb->getContentSize().width * 0.5f; }

float ControlSwitch::offX() const { return m_thumb->getContentSize().width * 0.5f; }

void ControlSwitch::setOn(bool on, bool animated) {
    const bool changed = on != m_on;
    m_on = on;
    // Runs even when the value is unchanged, which brings a thumb dragged a short way back to its
    // end. It comes before the listener, so the listener finds the new state in place.
    slideTo(on ? onX() : offX(), animated);
    if (changed && m_valueChanged) {
        // The listener may release the last outside reference to the switch.
        RefPtr<ControlSwitch> keepAlive(this);
        m_valueChanged(this, m_on);
    }
}

void ControlSwitch::setEnabled(bool enabled) {
    Widget::setEnabled(enabled);
    // The value stays the same here, so the listener is not called.
    if (!enabled) endTouch(true);
}

void ControlSwitch::onExit() {
    // The slide has to stop before the thumb is placed, or its next step would move the thumb off
    // again.
    stopSlide();
    if (m_touchDown || m_dragging) {
        m_touchDown = false;
        m_dragging = false;
    }
    placeThumb(m_on ? onX() : offX());
    Widget::onExit();
}

void ControlSwitch::placeThumb(float x) {
    m_thumbX = x;
    const float midY = getContentSize().height * 0.5f;
    const float width = getContentSize().width;
    m_thumb->setPosition(x, midY);
    m_onSprite->setPosition(x, midY);
    m_offSprite->setPosition(x, midY);
    // Each caption stays centred on the part of the track its side shows
    // when the thumb is at the far end.
    if (m_onLabel) m_onLabel->setPosition(x - width * 0.5f, midY);
    // With width 100 and thumb 30, the on caption is at 35 when the thumb is at 85, the middle of
    // the visible 0 to 70; the off caption is at 65 when the thumb is at 15, the middle of 30 to
    // 100.
    if (m_offLabel) m_offLabel->setPosition(x + width * 0.5f, midY);
}

void ControlSwitch::slideTo(float x, bool animated) {
    stopSlide();
    const float travel = std::fabs(onX() - offX());
    // A thumb already at `x` would give a duration of zero, and equal ends a travel of zero; both
    // would be divided by below.
    if (!animated || !isRunning() || travel <= 0.0f || x == m_thumbX) {
        placeThumb(x);
        return;
    }
    // From 50 to 85 with a travel of 70, the slide takes half of `kSlideSeconds`, 0.1 s.
    m_slideFrom = m_thumbX;
    m_slideTo = x;
    m_slideElapsed = 0.0f;
    // Always the same speed: a thumb dragged most of the way has little left to go.
    m_slideDuration = kSlideSeconds * std::fabs(x - m_thumbX) / travel;
    schedule(
        [this](float dt) {
            m_slideElapsed += dt;
            // Capped so that a long last frame lands on the target instead of past it.
            const float t = std::min(1.0f, m_slideElapsed / m_slideDuration);
            placeThumb(m_slideFrom + (m_slideTo - m_slideFrom) * t);
            if (t >= 1.0f) stopSlide();
        },
        kSlideKey);
}

void ControlSwitch::stopSlide() {
    if (isScheduled(kSlideKey)) unschedule(kSlideKey);
}

void ControlSwitch::endTouch(bool settle) {
    if (!m_touchDown) return;
    m_touchDown = false;
    m_touchId = -1;
    const bool wasDragging = std::exchange(m_dragging, false);
    if (settle && wasDragging) slideTo(m_on ? onX() : offX(), true);
}

bool ControlSwitch::onTouchBegan(Touch* touch, Event* /*event*/) {
    if (m_touchDown || !acceptsTouchAt(touch->getLocation())) return false;
    m_touchDown = true;
    m_dragging = false;
    m_touchId = touch->getId();
    m_touchStartX = convertToNodeSpace(touch->getLocation()).x;
    // Drags are measured from here, so the thumb does not jump to the finger. It may be a point in
    // mid-slide, where the touch caught the thumb.
    m_thumbStartX = m_thumbX;
    stopSlide();
    return true;
}

void ControlSwitch::onTouchMoved(Touch* touch, Event* /*event*/) {
    if (!m_touchDown || touch->getId() != m_touchId) return;
    const float dx = convertToNodeSpace(touch->getLocation()).x - m_touchStartX;
    // A travel of exactly 4 is still a tap. Once dragging has begun, moving back near the start
    // does not turn it into a tap again.
    if (!m_dragging && std::fabs(dx) <= kDragThreshold) return;
    m_dragging = true;
    // Sorted because a thumb wider than the switch puts `onX` left of `offX`, and `std::clamp`
    // needs its bounds in order.
    const float low = std::min(offX(), onX());
    const float high = std::max(offX(), onX());
    placeThumb(std::clamp(m_thumbStartX + dx, low, high));
}

void ControlSwitch::onTouchEnded(Touch* touch, Event* /*event*/) {
    if (!m_touchDown || touch->getId() != m_touchId) return;
    RefPtr<ControlSwitch> keepAlive(this);
    const bool dragged = m_dragging;
    // The touch state is cleared before `setOn`, so the listener sees a switch that is no longer
    // being dragged.
    m_touchDown = false;
    m_dragging = false;
    m_touchId = -1;
    if (dragged) {
        // With ends at 15 and 85 the border is 50, and a thumb exactly there counts as on.
        setOn(m_thumbX >= (onX() + offX()) * 0.5f, true);
    } else {
        setOn(!m_on, true);
    }
}

void ControlSwitch::onTouchCancelled(Touch* touch, Event* /*event*/) {
    if (!m_touchDown || touch->getId() != m_touchId) return;
    endTouch(true);
}

}  // namespace eng::ui

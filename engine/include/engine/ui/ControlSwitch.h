#pragma once

#include <functional>

#include "engine/core/RefPtr.h"
#include "engine/ui/Widget.h"

namespace eng {
class ClippingNode;
class Label;
class Sprite;
}  // namespace eng

namespace eng::ui {

/// A two-state slide switch: a thumb that slides over a track made of the
/// "on" picture (left of the thumb) and the "off" picture (right of it),
/// each with an optional caption, seen through the mask's rectangle.
///
/// On puts the thumb at the right end, so the on side fills the track; off
/// puts it at the left end. The switch's content size is the mask's size; the
/// mask picture itself only gives the shape and is not drawn. The track is
/// clipped to the mask's rectangle; the thumb is drawn over it unclipped, and
/// children the game adds draw above both.
///
/// A tap toggles; a drag moves the thumb with the finger and, on release,
/// settles on the side the thumb is nearer. The value-changed listener runs
/// once for every change of the value, whether by the user or by `setOn`; a
/// setting to the current value is not a change.
class ControlSwitch : public Widget {
public:
    using ValueChangedCallback = std::function<void(ControlSwitch*, bool)>;

    /// Seconds an animated change takes to slide the thumb across.
    static constexpr float kSlideSeconds = 0.2f;
    /// Design units a touch must travel before it drags rather than taps.
    static constexpr float kDragThreshold = 4.0f;

    /// Labels may be null; null sprites give a null switch. The switch starts on.
    static ControlSwitch* create(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite,
                                 Label* onLabel = nullptr, Label* offLabel = nullptr);

    void setOn(bool on, bool animated = false);
    [[nodiscard]] bool isOn() const { return m_on; }
    /// Replaces the value-changed listener.
    void addValueChangedListener(ValueChangedCallback callback) { m_valueChanged = std::move(callback); }

    [[nodiscard]] Sprite* getThumbSprite() const { return m_thumb.get(); }
    [[nodiscard]] Sprite* getOnSprite() const { return m_onSprite.get(); }
    [[nodiscard]] Sprite* getOffSprite() const { return m_offSprite.get(); }
    [[nodiscard]] Label* getOnLabel() const { return m_onLabel.get(); }
    [[nodiscard]] Label* getOffLabel() const { return m_offLabel.get(); }
    /// The thumb's centre, in the switch's space.
    [[nodiscard]] float getThumbPositionX() const { return m_thumbX; }
    /// True while a touch is dragging the thumb.
    [[nodiscard]] bool isDragging() const { return m_dragging; }

    void setEnabled(bool enabled) override;
    void onExit() override;

    bool init(Sprite* mask, Sprite* onSprite, Sprite* offSprite, Sprite* thumbSprite, Label* onLabel,
              Label* offLabel);

    ControlSwitch() = default;
    ~ControlSwitch() override = default;

protected:
    bool onTouchBegan(Touch* touch, Event* event) override;
    void onTouchMoved(Touch* touch, Event* event) override;
    void onTouchEnded(Touch* touch, Event* event) override;
    void onTouchCancelled(Touch* touch, Event* event) override;

private:
    [[nodiscard]] float onX() const;
    [[nodiscard]] float offX() const;
    void placeThumb(float x);
    void slideTo(float x, bool animated);
    void stopSlide();
    void endTouch(bool settle);

    RefPtr<Sprite> m_mask;
    RefPtr<ClippingNode> m_clip;
    RefPtr<Sprite> m_onSprite;
    RefPtr<Sprite> m_offSprite;
    RefPtr<Sprite> m_thumb;
    RefPtr<Label> m_onLabel;
    RefPtr<Label> m_offLabel;
    ValueChangedCallback m_valueChanged;

    bool m_on = true;
    float m_thumbX = 0.0f;

    bool m_touchDown = false;
    bool m_dragging = false;
    int m_touchId = -1;
    float m_touchStartX = 0.0f;
    float m_thumbStartX = 0.0f;

    float m_slideFrom = 0.0f;
    float m_slideTo = 0.0f;
    float m_slideElapsed = 0.0f;
    float m_slideDuration = 0.0f;
};

}  // namespace eng::ui

#pragma once

#include "engine/core/RefPtr.h"
#include "engine/scene/Node.h"
#include "engine/scene/Sprite.h"

/// The optional on-screen joystick: a ring placed where a touch began and a
/// knob that follows the finger up to 28 design units from the centre.
class JoypadNode : public eng::Node {
public:
    static constexpr float kMaxKnobTravel = 28.0f;

    /// Added to `parent`; the displays pass the game layer, so
    /// positions are touch locations.
    static JoypadNode* createWithNode(eng::Node* parent);

    [[nodiscard]] bool isActive() const { return isVisible(); }
    void activateWithPosition(eng::Point2 position);
    void touchMovedWithPosition(eng::Point2 position);
    [[nodiscard]] eng::Point2 getPadPosition() const;
    void setPadPosition(eng::Point2 offset);
    /// Knob offset / 28: length at most 1, (0, 0) when centred.
    [[nodiscard]] eng::Point2 getDirection() const;
    void deactivate();

    [[nodiscard]] eng::Point2 getCenter() const { return m_center; }

    bool init(eng::Node* parent);

    JoypadNode() = default;
    ~JoypadNode() override = default;

private:
    eng::RefPtr<eng::Sprite> m_ring;
    eng::RefPtr<eng::Sprite> m_knob;
    eng::Point2 m_center;
};

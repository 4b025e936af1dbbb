/*
 * Turns a touch drag into a direction. Activation fixes the centre, each move offsets the knob
 * from it, and deactivation recentres the knob and hides the node. The knob's position is the only
 * record of the drag, so the getters read it back.
 */
#include "framework/JoypadNode.h"

JoypadNode* JoypadNode::createWithNode(eng::Node* parent) {
    return eng::createAutoreleased<JoypadNode>(parent);
}

bool JoypadNode::init(eng::Node* parent) {
    m_ring = eng::Sprite::create("joypad_circle.png");
    m_knob = eng::Sprite::create("joypad_dot.png");
    // An empty sprite stands in, since later calls use the knob without a null check.
    if (!m_ring) m_ring = eng::Sprite::create();
    if (!m_knob) m_knob = eng::Sprite::create();
    addChild(m_ring.get());
    addChild(m_knob.get());
    if (parent) parent->addChild(this);
    return true;
}

void JoypadNode::activateWithPosition(eng::Point2 position) {
    m_center = position;
    setPosition(position);
    setVisible(true);
}

void JoypadNode::touchMovedWithPosition(eng::Point2 position) {
    eng::Point2 offset = position - m_center;
    // A drag of (30, 40) is 50 long, so the knob stops at (16.8, 22.4).
    if (offset.length() > kMaxKnobTravel) offset = offset.normalized() * kMaxKnobTravel;
    m_knob->setPosition(offset);
}

eng::Point2 JoypadNode::getPadPosition() const { return m_knob->getPosition(); }

void JoypadNode::setPadPosition(eng::Point2 offset) { m_knob->setPosition(offset); }

eng::Point2 JoypadNode::getDirection() const { return m_knob->getPosition() / kMaxKnobTravel; }

void JoypadNode::deactivate() {
    m_center = {};
    m_knob->setPosition({});
    setVisible(false);
}

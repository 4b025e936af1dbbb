/*
 * Grows a diamond into view and, once doRemoveAnimation has scheduled its updates, flies it into
 * its collector one step per update. The target is read afresh at each step, so it may move during
 * the flight. On arrival the node asks its parent DiamondSystem to remove it, and reuse can later
 * bring the same node back.
 */
#include "framework/DiamondNode.h"

#include "engine/actions/FadeIn.h"
#include "engine/actions/ScaleTo.h"
#include "engine/actions/Spawn.h"
#include "framework/DiamondSystem.h"

DiamondNode* DiamondNode::createWithPosition(eng::Point2 position) {
    return createWithPositionAndScale(position, 1.0f);
}

DiamondNode* DiamondNode::createWithPositionAndScale(eng::Point2 position, float scale) {
    return eng::createAutoreleased<DiamondNode>(position, scale);
}

bool DiamondNode::init(eng::Point2 position, float scale) {
    initWithFile("game_diamond.png");
    appear(position, scale);
    return true;
}

void DiamondNode::reuse(eng::Point2 position, float scale) {
    m_targetPoint = {};
    m_beingCollected = false;
    setVisible(true);
    appear(position, scale);
}

void DiamondNode::appear(eng::Point2 position, float scale) {
    setPosition(position);
    setScale(0.0f);
    setOpacity(0);
    // An appearance still attached somewhere, or to another size, is not
    // run again: a new one is made.
    if (!m_appear || m_appear->getTarget() != nullptr || m_appearScale != scale) {
        m_appear = eng::Spawn::create(
            {eng::FadeIn::create(kAppearSeconds), eng::ScaleTo::create(kAppearSeconds, scale)});
        m_appearScale = scale;
    }
    runAction(m_appear.get());
}

void DiamondNode::doRemoveAnimation() {
    m_beingCollected = true;
    scheduleUpdate();
}

void DiamondNode::update(float /*dt*/) {
    if (!m_beingCollected) return;
    const eng::Point2 p = getPosition();
    const eng::Point2 toTarget = m_targetPoint - p;
    const float distance = toTarget.length();
    // The step is shorter than the arrival distance, so a flight neither overshoots nor divides by
    // zero: from 30 away it goes to 22.5, 15 and 7.5, and the next update ends it.
    if (distance > kArrivalDistance) {
        setPosition(p + toTarget * (kFlightStep / distance));
        return;
    }
    // The state is settled before the removal, which may release the last hold on this node.
    unscheduleUpdate();
    m_beingCollected = false;
    if (auto* system = dynamic_cast<DiamondSystem*>(getParent())) system->removeDiamondByReference(this);
}

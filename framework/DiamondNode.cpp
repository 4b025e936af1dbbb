/*
 * Fades and grows a diamond into view, then, after doRemoveAnimation(), moves it one step per
 * frame towards its target point until it asks the parent DiamondSystem to remove it.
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
    setPosition(position);
    setScale(0.0f);
    setOpacity(0);
    runAction(eng::Spawn::create(
        {eng::FadeIn::create(kAppearSeconds), eng::ScaleTo::create(kAppearSeconds, scale)}));
    return true;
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
    if (distance > kArrivalDistance) {
        // The step is a fixed length per update, whatever the frame time. From 30 units away the
        // distance goes 22.5, 15, 7.5, and the next update counts as arrival. The arrival distance
        // exceeds the step, so a flight cannot jump past a resting target.
        setPosition(p + toTarget * (kFlightStep / distance));
        return;
    }
    unscheduleUpdate();
    m_beingCollected = false;
    // Comes last because removal may release the final reference to this diamond.
    if (auto* system = dynamic_cast<DiamondSystem*>(getParent())) system->removeDiamondByReference(this);
}

/*
 * Moves a node in a straight line from its position at start to a fixed end. Each update sets an
 * absolute position, so moves made by others meanwhile are overwritten, unlike with MoveBy.
 */
#include "engine/actions/MoveTo.h"

#include "engine/scene/Node.h"

namespace eng {

MoveTo* MoveTo::create(float duration, Point2 position) {
    return createAutoreleased<MoveTo>(duration, position);
}

bool MoveTo::init(float duration, Point2 position) {
    m_end = position;
    return initWithDuration(duration);
}

MoveTo* MoveTo::clone() const { return create(m_duration, m_end); }

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) m_start = target->getPosition();
}

void MoveTo::update(float t) {
    if (m_target == nullptr) return;
    if (t >= 1.0f) {
        m_target->setPosition(m_end);
        return;
    }
    // From x 10 to 30, t 0.25 gives 15.
    m_target->setPosition(m_start + (m_end - m_start) * t);
}

}  // namespace eng

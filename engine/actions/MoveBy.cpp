#include "engine/actions/MoveBy.h"

#include "engine/scene/Node.h"

namespace eng {

MoveBy* MoveBy::create(float duration, Point2 delta) { return createAutoreleased<MoveBy>(duration, delta); }

bool MoveBy::init(float duration, Point2 delta) {
    m_delta = delta;
    return initWithDuration(duration);
}

MoveBy* MoveBy::clone() const { return create(m_duration, m_delta); }

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (target != nullptr) {
        m_start = target->getPosition();
        m_previous = m_start;
    }
}

void MoveBy::update(float t) {
    if (m_target == nullptr) return;
    // Whatever moved the node since the last step shifts the path, so that
    // without outside moves the end is exactly start + delta.
    const Point2 current = m_target->getPosition();
    m_start += current - m_previous;
    const Point2 next = m_start + (t >= 1.0f ? m_delta : m_delta * t);
    m_target->setPosition(next);
    m_previous = next;
}

}  // namespace eng

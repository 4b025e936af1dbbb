/*
 * Keeps the target pointer, which is non-null exactly while an action is bound to a node.
 */
#include "engine/actions/Action.h"

namespace eng {

void Action::startWithTarget(Node* target) { m_target = target; }

void Action::stop() { m_target = nullptr; }

void Action::update(float /*t*/) {}

}  // namespace eng

/*
 * Clears the target's visible flag from update, leaving the timing to the ActionInstant base.
 */
#include "engine/actions/Hide.h"

#include "engine/scene/Node.h"

namespace eng {

Hide* Hide::create() { return createAutoreleased<Hide>(); }

Hide* Hide::clone() const { return create(); }

void Hide::update(float /*t*/) {
    if (m_target != nullptr) m_target->setVisible(false);
}

}  // namespace eng

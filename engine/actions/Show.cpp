/*
 * Makes the target visible on update, whatever the fraction, and does nothing without a target.
 */
#include "engine/actions/Show.h"

#include "engine/scene/Node.h"

namespace eng {

Show* Show::create() { return createAutoreleased<Show>(); }

Show* Show::clone() const { return create(); }

void Show::update(float /*t*/) {
    if (m_target != nullptr) m_target->setVisible(true);
}

}  // namespace eng

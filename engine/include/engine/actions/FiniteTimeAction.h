#pragma once

#include "engine/actions/Action.h"

namespace eng {

/// An action with a known duration, the kind that sequences, spawns and
/// repeats are built from.
class FiniteTimeAction : public Action {
public:
    [[nodiscard]] float getDuration() const { return m_duration; }
    [[nodiscard]] FiniteTimeAction* clone() const override = 0;

    /// Applies the state `elapsed` seconds after the start (clamped to the
    /// duration). Containers drive their parts through this so that time left
    /// over by one part is not lost to rounding of a progress fraction.
    virtual void advanceTo(double elapsed);

protected:
    float m_duration = 0.0f;
};

}  // namespace eng

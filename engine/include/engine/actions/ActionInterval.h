#pragma once

#include "engine/actions/FiniteTimeAction.h"

namespace eng {

/// An action spread over its duration. The first step after starting shows
/// progress 0, so an action started in frame n reaches its end state exactly
/// `duration` seconds of frame time later.
class ActionInterval : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;
    void step(float dt) override;
    [[nodiscard]] bool isDone() const override;
    [[nodiscard]] ActionInterval* clone() const override = 0;
    /// Seconds of frame time since the first step.
    [[nodiscard]] double getElapsed() const { return m_elapsed; }

protected:
    bool initWithDuration(float duration);

private:
    double m_elapsed = 0.0;
    bool m_firstTick = true;
};

}  // namespace eng
